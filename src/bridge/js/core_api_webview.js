// Part of the core API script (see core_api_core.js): web views. Each window of this program
// holds one web view; its label is the window's.

class Webview {
  constructor(parentWindow, label) {
    Object.defineProperty(this, "window", { value: parentWindow, enumerable: true });
    Object.defineProperty(this, "label", { value: label, enumerable: true });
  }

  static create(parentWindow, label, options = {}) {
    const windowLabel = labelOf(parentWindow);
    return invoke("plugin:webview|create_webview", { windowLabel, options: { ...options, label } });
  }

  async position() {
    return physicalPosition(await invoke("plugin:webview|webview_position", { label: this.label }));
  }

  async size() {
    return physicalSize(await invoke("plugin:webview|webview_size", { label: this.label }));
  }

  listen(event, handler) {
    return internals.listen(event, { kind: "Webview", label: this.label }, handler);
  }

  once(event, handler) {
    return once(event, handler, { target: { kind: "Webview", label: this.label } });
  }

  emit(event, payload) {
    return emit(event, payload);
  }

  emitTo(target, event, payload) {
    return emitTo(target, event, payload);
  }
}

// Changes of one web view, refused by the shell like every change of a window.
for (const [method, command] of Object.entries({
  close: "webview_close",
  show: "webview_show",
  hide: "webview_hide",
  setPosition: "set_webview_position",
  setSize: "set_webview_size",
  setFocus: "set_webview_focus",
  setZoom: "set_webview_zoom",
  setBackgroundColor: "set_webview_background_color",
  setAutoResize: "set_webview_auto_resize",
  clearAllBrowsingData: "clear_all_browsing_data",
  print: "print",
  reparent: "reparent",
})) {
  Webview.prototype[method] = function (value) {
    const sent = method === "reparent" ? labelOf(value) : value;
    return invoke(`plugin:webview|${command}`, { label: this.label, value: sent });
  };
}

function getCurrentWebview() {
  const { windowLabel, label } = internals.metadata.currentWebview;
  return new Webview(new Window(windowLabel), label);
}

async function getAllWebviews() {
  const found = await invoke("plugin:webview|get_all_webviews");
  return found.map(({ label, windowLabel }) => new Webview(new Window(windowLabel), label));
}

const webview = Object.freeze({ Webview, getCurrentWebview, getAllWebviews });
