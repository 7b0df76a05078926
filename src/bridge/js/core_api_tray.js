// Part of the core API script (see core_api_core.js): tray icons.

class TrayIcon extends Resource {
  constructor(rid, id) {
    super(rid);
    Object.defineProperty(this, "id", { value: id, enumerable: true });
  }

  // options.action, when given, receives every tray event.
  static async new(options = {}) {
    const handler = new internals.Channel((trayEvent) => options.action?.(trayEvent));
    const [rid, id] = await invoke("plugin:tray|new", { options, handler });
    return new TrayIcon(rid, id);
  }

  static async getById(id) {
    const rid = await invoke("plugin:tray|get_by_id", { id });
    return rid === null ? null : new TrayIcon(rid, id);
  }

  static removeById(id) {
    return invoke("plugin:tray|remove_by_id", { id });
  }

  setIconWithAsTemplate(icon, asTemplate) {
    return invoke("plugin:tray|set_icon_with_as_template", { rid: this.rid, icon, asTemplate });
  }
}

// Setters that send {rid, <argument>: value}.
for (const [method, argument] of Object.entries({
  setIcon: "icon",
  setMenu: "menu",
  setTooltip: "tooltip",
  setTitle: "title",
  setVisible: "visible",
  setTempDirPath: "path",
  setIconAsTemplate: "asTemplate",
  setShowMenuOnLeftClick: "onLeft",
})) {
  const command = `plugin:tray|${snakeCase(method)}`;
  TrayIcon.prototype[method] = function (value) {
    return invoke(command, { rid: this.rid, [argument]: value });
  };
}

const tray = Object.freeze({ TrayIcon });
