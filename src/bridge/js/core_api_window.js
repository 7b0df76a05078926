// Part of the core API script (see core_api_core.js): windows, monitors and the cursor.
// Queries answer physical sizes and positions; every other method sends {label, value}.

class Window {
  constructor(label) {
    Object.defineProperty(this, "label", { value: label, enumerable: true });
  }

  static create(label, options = {}) {
    return invoke("plugin:window|create", { options: { ...options, label } });
  }

  listen(event, handler) {
    return internals.listen(event, { kind: "Window", label: this.label }, handler);
  }

  once(event, handler) {
    return once(event, handler, { target: { kind: "Window", label: this.label } });
  }

  emit(event, payload) {
    return emit(event, payload);
  }

  emitTo(target, event, payload) {
    return emitTo(target, event, payload);
  }

  onResized(handler) {
    return this.listen(ShellEvent.WINDOW_RESIZED, (received) =>
      handler({ ...received, payload: physicalSize(received.payload) })
    );
  }

  onMoved(handler) {
    return this.listen(ShellEvent.WINDOW_MOVED, (received) =>
      handler({ ...received, payload: physicalPosition(received.payload) })
    );
  }

  // What closing does is the shell's decision; the handler is told about the request.
  onCloseRequested(handler) {
    return this.listen(ShellEvent.WINDOW_CLOSE_REQUESTED, handler);
  }

  async onFocusChanged(handler) {
    const unlistenFocus = await this.listen(ShellEvent.WINDOW_FOCUS, (received) =>
      handler({ ...received, payload: true })
    );
    const unlistenBlur = await this.listen(ShellEvent.WINDOW_BLUR, (received) =>
      handler({ ...received, payload: false })
    );
    return () => Promise.all([unlistenFocus(), unlistenBlur()]);
  }

  onScaleChanged(handler) {
    return this.listen(ShellEvent.WINDOW_SCALE_FACTOR_CHANGED, handler);
  }

  onThemeChanged(handler) {
    return this.listen(ShellEvent.WINDOW_THEME_CHANGED, handler);
  }
}

function monitorFrom(answer) {
  if (!answer) return null;
  const { name, scaleFactor, position, size, workArea } = answer;
  return {
    name,
    scaleFactor,
    position: physicalPosition(position),
    size: physicalSize(size),
    workArea: { position: physicalPosition(workArea.position), size: physicalSize(workArea.size) },
  };
}

// Queries of one window, with the conversion of their answers.
const windowQueries = {
  scaleFactor: null,
  innerPosition: physicalPosition,
  outerPosition: physicalPosition,
  innerSize: physicalSize,
  outerSize: physicalSize,
  isFullscreen: null,
  isMinimized: null,
  isMaximized: null,
  isFocused: null,
  isDecorated: null,
  isResizable: null,
  isMaximizable: null,
  isMinimizable: null,
  isClosable: null,
  isVisible: null,
  isEnabled: null,
  isAlwaysOnTop: null,
  title: null,
  theme: null,
  activityName: null,
  sceneIdentifier: null,
  currentMonitor: monitorFrom,
};

// Changes of one window. Pages may not change windows, so the shell refuses all of them.
const windowChanges = [
  "center", "close", "destroy", "hide", "maximize", "minimize", "requestUserAttention",
  "setAlwaysOnBottom", "setAlwaysOnTop", "setBackgroundColor", "setBadgeCount",
  "setBadgeLabel", "setClosable", "setContentProtected", "setCursorGrab", "setCursorIcon",
  "setCursorPosition", "setCursorVisible", "setDecorations", "setEffects", "setEnabled",
  "setFocus", "setFullscreen", "setIcon", "setIgnoreCursorEvents", "setMaxSize",
  "setMaximizable", "setMinSize", "setMinimizable", "setOverlayIcon", "setPosition",
  "setProgressBar", "setResizable", "setShadow", "setSize", "setSizeConstraints",
  "setSkipTaskbar", "setTheme", "setTitle", "setTitleBarStyle", "setVisibleOnAllWorkspaces",
  "show", "startDragging", "startResizeDragging", "toggleMaximize", "unmaximize", "unminimize",
];

for (const [method, convert] of Object.entries(windowQueries)) {
  const command = `plugin:window|${snakeCase(method)}`;
  Window.prototype[method] = async function () {
    const answer = await invoke(command, { label: this.label });
    return convert ? convert(answer) : answer;
  };
}
for (const method of windowChanges) {
  const command = `plugin:window|${snakeCase(method)}`;
  Window.prototype[method] = function (value) {
    return invoke(command, { label: this.label, value });
  };
}

const getCurrentWindow = () => new Window(internals.metadata.currentWindow.label);

const askWindows = (command, args) => invoke(`plugin:window|${command}`, args);

const windowGroup = Object.freeze({
  Window,
  getCurrentWindow,
  getAllWindows: async () => (await askWindows("get_all_windows")).map((l) => new Window(l)),
  primaryMonitor: async () => monitorFrom(await askWindows("primary_monitor")),
  availableMonitors: async () => (await askWindows("available_monitors")).map(monitorFrom),
  monitorFromPoint: async (x, y) => monitorFrom(await askWindows("monitor_from_point", { x, y })),
  currentMonitor: () => getCurrentWindow().currentMonitor(),
  cursorPosition: async () => physicalPosition(await askWindows("cursor_position")),
});
