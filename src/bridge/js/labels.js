// The labels of this web view's window and of the web view itself, fixed when the web view
// was made.
(function () {
  "use strict";
  const windowLabel = __ZOLVA_WINDOW_LABEL__;
  const webviewLabel = __ZOLVA_WEBVIEW_LABEL__;
  Object.defineProperty(window.__ZOLVA_INTERNALS__, "metadata", {
    value: Object.freeze({
      currentWindow: Object.freeze({ label: windowLabel }),
      currentWebview: Object.freeze({ windowLabel, label: webviewLabel }),
    }),
    // Configurable only so that the mocks can stand in for other labels.
    configurable: true,
  });
})();
