"""A StatusNotifierWatcher for the test bus (run as its own process): the part of a tray host
that tray items talk to.

Keeps the registered items, forgets an item when its bus name leaves the bus, says a host is
present, and writes the current items as a JSON list of {"service", "path"} to the record file
after every change.

Usage: tray_watcher.py RECORD_FILE   (prints "ready" once the bus name is owned)
"""

import json
import os
import sys

from gi.repository import Gio, GLib

from bus_service import run_service

BUS_NAME = "org.kde.StatusNotifierWatcher"
OBJECT_PATH = "/StatusNotifierWatcher"
INTERFACE = "org.kde.StatusNotifierWatcher"
DEFAULT_ITEM_PATH = "/StatusNotifierItem"
PROTOCOL_VERSION = 0

INTROSPECTION = f"""
<node>
  <interface name="{INTERFACE}">
    <method name="RegisterStatusNotifierItem">
      <arg type="s" name="service" direction="in"/>
    </method>
    <method name="RegisterStatusNotifierHost">
      <arg type="s" name="service" direction="in"/>
    </method>
    <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
    <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
    <property name="ProtocolVersion" type="i" access="read"/>
    <signal name="StatusNotifierItemRegistered"><arg type="s" name="service"/></signal>
    <signal name="StatusNotifierItemUnregistered"><arg type="s" name="service"/></signal>
    <signal name="StatusNotifierHostRegistered"/>
    <signal name="StatusNotifierHostUnregistered"/>
  </interface>
</node>
"""


class TrayWatcher:
    def __init__(self, record_path):
        self.record_path = record_path
        self.items = {}  # "service/path" -> (service, path, name watch id)
        self.connection = None
        self._write_record()

    def register(self, connection):
        self.connection = connection
        interface = Gio.DBusNodeInfo.new_for_xml(INTROSPECTION).interfaces[0]
        connection.register_object(OBJECT_PATH, interface, self.on_call, self.on_get_property,
                                   None)

    def on_call(self, _connection, sender, _path, _interface, method, params, invocation):
        (argument,) = params.unpack()
        if method == "RegisterStatusNotifierItem":
            self._add_item(sender, argument)
        invocation.return_value(None)

    def on_get_property(self, _connection, _sender, _path, _interface, name):
        return {
            "RegisteredStatusNotifierItems": GLib.Variant("as", list(self.items)),
            "IsStatusNotifierHostRegistered": GLib.Variant("b", True),
            "ProtocolVersion": GLib.Variant("i", PROTOCOL_VERSION),
        }[name]

    def _add_item(self, sender, service_or_path):
        # An item names either its bus name (at the usual path) or just its object path, in which
        # case the caller's own connection is the service.
        if service_or_path.startswith("/"):
            service, path = sender, service_or_path
        else:
            service, path = service_or_path, DEFAULT_ITEM_PATH
        key = service + path
        if key in self.items:
            return
        watch = Gio.bus_watch_name_on_connection(self.connection, service,
                                                 Gio.BusNameWatcherFlags.NONE, None,
                                                 lambda *_: self._remove_item(key))
        self.items[key] = (service, path, watch)
        self._write_record()
        self._emit("StatusNotifierItemRegistered", key)

    def _remove_item(self, key):
        service_path_watch = self.items.pop(key, None)
        if service_path_watch is None:
            return
        Gio.bus_unwatch_name(service_path_watch[2])
        self._write_record()
        self._emit("StatusNotifierItemUnregistered", key)

    def _emit(self, signal, key):
        self.connection.emit_signal(None, OBJECT_PATH, INTERFACE, signal,
                                    GLib.Variant("(s)", (key,)))
        self.connection.emit_signal(
            None, OBJECT_PATH, "org.freedesktop.DBus.Properties", "PropertiesChanged",
            GLib.Variant("(sa{sv}as)", (INTERFACE, {}, ["RegisteredStatusNotifierItems"])))

    def _write_record(self):
        items = [{"service": service, "path": path} for service, path, _ in self.items.values()]
        partial = f"{self.record_path}.part"
        with open(partial, "w", encoding="utf-8") as record_file:
            json.dump(items, record_file)
        os.replace(partial, self.record_path)


def main():
    watcher = TrayWatcher(sys.argv[1])
    return run_service(BUS_NAME, watcher.register)


if __name__ == "__main__":
    sys.exit(main())
