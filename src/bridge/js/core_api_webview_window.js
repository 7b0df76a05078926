// Part of the core API script (see core_api_core.js): a window and its web view as one
// object. Where both have a method of the same name, the window's wins.

class WebviewWindow extends Window {
  static create(label, options = {}) {
    return invoke("plugin:webview|create_webview_window", { options: { ...options, label } });
  }
}

for (const name of Object.getOwnPropertyNames(Webview.prototype)) {
  if (!(name in WebviewWindow.prototype)) {
    WebviewWindow.prototype[name] = Webview.prototype[name];
  }
}

const webviewWindow = Object.freeze({
  WebviewWindow,
  getCurrentWebviewWindow: () => new WebviewWindow(internals.metadata.currentWebview.label),
  getAllWebviewWindows: async () =>
    (await invoke("plugin:window|get_all_windows")).map((label) => new WebviewWindow(label)),
});
