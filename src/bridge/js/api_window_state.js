// The window-state plug-in's page API: adds __SHELL__.windowState (read-only) when the core
// API is there.
//
// plugin:window-state|filename -> string; restore_state {label, flags};
// plugin:window-state|save_window_state {flags}
(function () {
  "use strict";
  const shell = window.__SHELL__;
  if (!shell) return;
  const { invoke } = shell.core;

  const StateFlags = Object.freeze({
    SIZE: 1,
    POSITION: 2,
    MAXIMIZED: 4,
    VISIBLE: 8,
    DECORATIONS: 16,
    FULLSCREEN: 32,
    ALL: 63,
  });

  const send = (command, args) => invoke(`plugin:window-state|${command}`, args);
  const windowState = Object.freeze({
    StateFlags,
    filename: () => send("filename"),
    saveWindowState: (flags = StateFlags.ALL) => send("save_window_state", { flags }),
    restoreState: (label, flags = StateFlags.ALL) => send("restore_state", { label, flags }),
    restoreStateCurrent: (flags = StateFlags.ALL) => {
      const label = window.__ZOLVA_INTERNALS__.metadata.currentWindow.label;
      return send("restore_state", { label, flags });
    },
  });

  Object.defineProperty(shell, "windowState", { value: windowState, enumerable: true });
})();
