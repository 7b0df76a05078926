"""Plays the tray host's part towards one StatusNotifierItem: clicks, properties, its menu."""

import time
from dataclasses import dataclass, field

from gi.repository import GLib

from dbus_call import gdbus_call, get_property

ITEM_INTERFACE = "org.kde.StatusNotifierItem"
MENU_INTERFACE = "com.canonical.dbusmenu"


@dataclass
class MenuEntry:
    """One node of a com.canonical.dbusmenu layout."""
    id: int
    properties: dict
    children: list = field(default_factory=list)

    @property
    def label(self):
        return self.properties.get("label", "")

    @property
    def is_separator(self):
        return self.properties.get("type") == "separator"


class TrayItem:
    def __init__(self, env, service, path):
        self.env = env
        self.service = service
        self.path = path

    def activate(self, x=0, y=0):
        """A left click on the icon."""
        gdbus_call(self.env, self.service, self.path, f"{ITEM_INTERFACE}.Activate", x, y)

    def property(self, name):
        """An item property (Id, ToolTip, Menu, Title, Status, ...) as Python values."""
        return get_property(self.env, self.service, self.path, ITEM_INTERFACE, name)

    def tooltip_title(self):
        # ToolTip is (icon name, icon pixmaps, title, description).
        return self.property("ToolTip")[2]

    def menu(self):
        """The item's whole menu as a tree of MenuEntry; the root's children are the entries."""
        _, layout = gdbus_call(self.env, self.service, self._menu_path(),
                               f"{MENU_INTERFACE}.GetLayout", 0, -1, GLib.Variant("as", []))
        return _entry(layout)

    def click_menu_entry(self, entry_id):
        """Chooses a menu entry, as a click on it does."""
        gdbus_call(self.env, self.service, self._menu_path(), f"{MENU_INTERFACE}.Event", entry_id,
                   "clicked", GLib.Variant("v", GLib.Variant("i", 0)), int(time.time()))

    def click_menu_label(self, label):
        matches = [entry for entry in self.menu().children if entry.label == label]
        if len(matches) != 1:
            raise AssertionError(f"menu has {len(matches)} entries labelled {label!r}")
        self.click_menu_entry(matches[0].id)

    def _menu_path(self):
        return self.property("Menu")


def _entry(layout):
    entry_id, properties, children = layout
    return MenuEntry(entry_id, properties, [_entry(child) for child in children])
