// Part of the core API script (see core_api_core.js): events between the pages and the shell.

// The framework's own events.
const ShellEvent = Object.freeze({
  WINDOW_RESIZED: "zolva://resize",
  WINDOW_MOVED: "zolva://move",
  WINDOW_CLOSE_REQUESTED: "zolva://close-requested",
  WINDOW_DESTROYED: "zolva://destroyed",
  WINDOW_FOCUS: "zolva://focus",
  WINDOW_BLUR: "zolva://blur",
  WINDOW_SCALE_FACTOR_CHANGED: "zolva://scale-change",
  WINDOW_THEME_CHANGED: "zolva://theme-changed",
  WINDOW_CREATED: "zolva://window-created",
  WEBVIEW_CREATED: "zolva://webview-created",
  APP_SUSPENDED: "zolva://suspended",
  APP_RESUMED: "zolva://resumed",
  DRAG_ENTER: "zolva://drag-enter",
  DRAG_OVER: "zolva://drag-over",
  DRAG_DROP: "zolva://drag-drop",
  DRAG_LEAVE: "zolva://drag-leave",
});

// A label alone names every window and web view of that label.
function eventTarget(target) {
  if (target === undefined || target === null) return { kind: "Any" };
  return typeof target === "string" ? { kind: "AnyLabel", label: target } : target;
}

function listen(event, handler, options = {}) {
  return internals.listen(event, eventTarget(options.target), handler);
}

async function once(event, handler, options = {}) {
  let handled = false;
  let unlisten = null;
  const handleOnce = (received) => {
    if (handled) return;
    handled = true;
    if (unlisten) unlisten().catch(() => {});
    handler(received);
  };
  unlisten = await listen(event, handleOnce, options);
  // The event may have come before the shell answered with the listener's id.
  if (handled) unlisten().catch(() => {});
  return unlisten;
}

const emit = (event, payload) => invoke("plugin:event|emit", { event, payload });
const emitTo = (target, event, payload) =>
  invoke("plugin:event|emit_to", { target: eventTarget(target), event, payload });

const eventGroup = Object.freeze({ ShellEvent, listen, once, emit, emitTo });
