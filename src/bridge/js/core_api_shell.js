// Part of the core API script (see core_api_core.js): the page API object itself. The
// plug-ins' API scripts add their groups to it afterwards.

window.__SHELL__ = {
  core,
  app,
  event: eventGroup,
  image,
  menu,
  path: pathGroup,
  tray,
  dpi,
  webview,
  webviewWindow,
  window: windowGroup,
  mocks,
};
