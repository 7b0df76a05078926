// The opener plug-in's page API: adds __SHELL__.opener (read-only) when the core API is there.
(function () {
  "use strict";
  const shell = window.__SHELL__;
  if (!shell) return;
  const { invoke } = shell.core;

  // openWith names a program; leave it out for the system's default one.
  const send = (command, args) => invoke(`plugin:opener|${command}`, args);
  const opener = Object.freeze({
    openUrl: (url, openWith = null) => send("open_url", { url, with: openWith }),
    openPath: (path, openWith = null) => send("open_path", { path, with: openWith }),
    revealItemInDir: (path) => send("reveal_item_in_dir", { path }),
  });

  Object.defineProperty(shell, "opener", { value: opener, enumerable: true });
})();
