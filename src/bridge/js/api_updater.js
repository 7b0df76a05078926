// The updater plug-in's page API: adds __SHELL__.updater (read-only) when the core API is
// there.
//
// plugin:updater|check {headers, timeout, target} -> null or {rid, currentVersion, version,
//   date, body, rawJson}
// plugin:updater|download, download_and_install {rid, onEvent: Channel}; the channel carries
//   {event: "Started", data: {contentLength}}, {event: "Progress", data: {chunkLength}} and
//   {event: "Finished"}
// plugin:updater|install {rid}
(function () {
  "use strict";
  const shell = window.__SHELL__;
  if (!shell) return;
  const { invoke, Channel, Resource } = shell.core;

  class Update extends Resource {
    constructor(metadata) {
      super(metadata.rid);
      const { currentVersion, version, date, body, rawJson } = metadata;
      Object.assign(this, { currentVersion, version, date, body, rawJson });
    }

    download(onEvent) {
      return invoke("plugin:updater|download", { rid: this.rid, onEvent: new Channel(onEvent) });
    }

    install() {
      return invoke("plugin:updater|install", { rid: this.rid });
    }

    downloadAndInstall(onEvent) {
      const channel = new Channel(onEvent);
      return invoke("plugin:updater|download_and_install", { rid: this.rid, onEvent: channel });
    }
  }

  async function check(options = {}) {
    const metadata = await invoke("plugin:updater|check", { ...options });
    return metadata ? new Update(metadata) : null;
  }

  const updater = Object.freeze({ check, Update });
  Object.defineProperty(shell, "updater", { value: updater, enumerable: true });
})();
