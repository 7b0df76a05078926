// Part of the core API script (see core_api_core.js): menus, submenus and their items. Each
// kind of item gets the operations that make sense for it from one table of methods.

class MenuItemBase extends Resource {
  #id;
  #kind;

  constructor(rid, id, kind) {
    super(rid);
    this.#id = id;
    this.#kind = kind;
  }

  get id() {
    return this.#id;
  }

  get kind() {
    return this.#kind;
  }

  [hook]() {
    return [this.rid, this.#kind];
  }
}

class Menu extends MenuItemBase {
  static new(options) {
    return newMenuItem(Menu, "Menu", options);
  }

  static async default() {
    const [rid, id] = await invoke("plugin:menu|create_default");
    return new Menu(rid, id, "Menu");
  }
}

class Submenu extends MenuItemBase {
  static new(options) {
    return newMenuItem(Submenu, "Submenu", options);
  }
}

class MenuItem extends MenuItemBase {
  static new(options) {
    return newMenuItem(MenuItem, "MenuItem", options);
  }
}

class CheckMenuItem extends MenuItemBase {
  static new(options) {
    return newMenuItem(CheckMenuItem, "Check", options);
  }
}

class IconMenuItem extends MenuItemBase {
  static new(options) {
    return newMenuItem(IconMenuItem, "Icon", options);
  }
}

class PredefinedMenuItem extends MenuItemBase {
  static new(options) {
    return newMenuItem(PredefinedMenuItem, "Predefined", options);
  }
}

const menuClasses = {
  Menu,
  Submenu,
  MenuItem,
  Check: CheckMenuItem,
  Icon: IconMenuItem,
  Predefined: PredefinedMenuItem,
};

// options.action, when given, is called with the item's id on every click.
async function newMenuItem(type, kind, options = {}) {
  const handler = new internals.Channel((id) => options.action?.(id));
  const [rid, id] = await invoke("plugin:menu|new", { kind, options, handler });
  return new type(rid, id, kind);
}

// The shell names items as [rid, id, kind].
function menuItemFrom(tuple) {
  if (!tuple) return null;
  const [rid, id, kind] = tuple;
  return new menuClasses[kind](rid, id, kind);
}

function sendMenu(item, command, args = {}) {
  return invoke(`plugin:menu|${command}`, { rid: item.rid, kind: item.kind, ...args });
}

const menuMethods = {
  append(items) {
    return sendMenu(this, "append", { items: [].concat(items) });
  },
  prepend(items) {
    return sendMenu(this, "prepend", { items: [].concat(items) });
  },
  insert(items, position) {
    return sendMenu(this, "insert", { items: [].concat(items), position });
  },
  remove(item) {
    return sendMenu(this, "remove", { item });
  },
  async removeAt(position) {
    return menuItemFrom(await sendMenu(this, "remove_at", { position }));
  },
  async items() {
    return (await sendMenu(this, "items")).map(menuItemFrom);
  },
  async get(id) {
    return menuItemFrom(await sendMenu(this, "get", { id }));
  },
  popup(at = null, targetWindow = null) {
    const label = labelOf(targetWindow);
    return sendMenu(this, "popup", { window: label, at });
  },
  async setAsAppMenu() {
    return menuItemFrom(await invoke("plugin:menu|set_as_app_menu", { rid: this.rid }));
  },
  async setAsWindowMenu(targetWindow = null) {
    const label = labelOf(targetWindow);
    const args = { rid: this.rid, window: label };
    return menuItemFrom(await invoke("plugin:menu|set_as_window_menu", args));
  },
  setAsWindowsMenuForNSApp() {
    return invoke("plugin:menu|set_as_windows_menu_for_nsapp", { rid: this.rid });
  },
  setAsHelpMenuForNSApp() {
    return invoke("plugin:menu|set_as_help_menu_for_nsapp", { rid: this.rid });
  },
  text() {
    return sendMenu(this, "text");
  },
  setText(text) {
    return sendMenu(this, "set_text", { text });
  },
  isEnabled() {
    return sendMenu(this, "is_enabled");
  },
  setEnabled(enabled) {
    return sendMenu(this, "set_enabled", { enabled });
  },
  setAccelerator(accelerator) {
    return sendMenu(this, "set_accelerator", { accelerator });
  },
  isChecked() {
    return invoke("plugin:menu|is_checked", { rid: this.rid });
  },
  setChecked(checked) {
    return invoke("plugin:menu|set_checked", { rid: this.rid, checked });
  },
  setIcon(icon) {
    return sendMenu(this, "set_icon", { icon });
  },
};

const containerMethods = [
  "append", "prepend", "insert", "remove", "removeAt", "items", "get", "popup",
];
const textMethods = ["text", "setText", "isEnabled", "setEnabled"];
const appMenuMethods = ["setAsWindowsMenuForNSApp", "setAsHelpMenuForNSApp"];
for (const [type, names] of [
  [Menu, [...containerMethods, "setAsAppMenu", "setAsWindowMenu"]],
  [Submenu, [...containerMethods, ...textMethods, "setIcon", ...appMenuMethods]],
  [MenuItem, [...textMethods, "setAccelerator"]],
  [CheckMenuItem, [...textMethods, "setAccelerator", "isChecked", "setChecked"]],
  [IconMenuItem, [...textMethods, "setAccelerator", "setIcon"]],
  [PredefinedMenuItem, ["text", "setText"]],
]) {
  for (const name of names) type.prototype[name] = menuMethods[name];
}

const menu = Object.freeze({
  Menu,
  Submenu,
  MenuItem,
  CheckMenuItem,
  IconMenuItem,
  PredefinedMenuItem,
});
