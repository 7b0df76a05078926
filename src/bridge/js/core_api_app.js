// Part of the core API script (see core_api_core.js): the program as a whole.

const app = Object.freeze({
  getName: () => invoke("plugin:app|name"),
  getVersion: () => invoke("plugin:app|version"),
  getIdentifier: () => invoke("plugin:app|identifier"),
  getBundleType: () => invoke("plugin:app|bundle_type"),
  getFrameworkVersion: () => invoke("plugin:app|framework_version"),
  supportsMultipleWindows: () => invoke("plugin:app|supports_multiple_windows"),
  onBackButtonPress: (handler) => addPluginListener("app", "back-button", handler),
  show: () => invoke("plugin:app|app_show"),
  hide: () => invoke("plugin:app|app_hide"),
  exit: (code = 0) => invoke("plugin:app|exit", { code }),
  setTheme: (theme = null) => invoke("plugin:app|set_app_theme", { theme }),
  defaultWindowIcon: async () => {
    const rid = await invoke("plugin:app|default_window_icon");
    return rid === null ? null : new Image(rid);
  },
  fetchDataStoreIdentifiers: () => invoke("plugin:app|fetch_data_store_identifiers"),
  removeDataStore: (identifier) => invoke("plugin:app|remove_data_store", { identifier }),
  setDockVisibility: (visible) => invoke("plugin:app|set_dock_visibility", { visible }),
});
