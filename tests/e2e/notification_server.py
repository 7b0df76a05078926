"""A desktop notification server for the test bus (run as its own process).

Records every Notify call as one JSON line in the record file and answers like a server that shows
bodies and action buttons. The extra interface org.zolva.Test lets the test play the user: its
InvokeAction(id, key) emits ActionInvoked and then NotificationClosed from this server's own
connection, exactly as a real server does when a button is clicked. InvokeActions(ids, key) does
the same for several notifications in one go, so the clicks reach the program back to back.

Usage: notification_server.py RECORD_FILE   (prints "ready" once the bus name is owned)
"""

import itertools
import json
import sys

from gi.repository import Gio, GLib

from bus_service import run_service

BUS_NAME = "org.freedesktop.Notifications"
OBJECT_PATH = "/org/freedesktop/Notifications"
INTERFACE = "org.freedesktop.Notifications"
TEST_INTERFACE = "org.zolva.Test"
CLOSED_EXPIRED, CLOSED_BY_USER, CLOSED_BY_CALL = 1, 2, 3

INTROSPECTION = f"""
<node>
  <interface name="{INTERFACE}">
    <method name="Notify">
      <arg type="s" name="app_name" direction="in"/>
      <arg type="u" name="replaces_id" direction="in"/>
      <arg type="s" name="app_icon" direction="in"/>
      <arg type="s" name="summary" direction="in"/>
      <arg type="s" name="body" direction="in"/>
      <arg type="as" name="actions" direction="in"/>
      <arg type="a{{sv}}" name="hints" direction="in"/>
      <arg type="i" name="expire_timeout" direction="in"/>
      <arg type="u" name="id" direction="out"/>
    </method>
    <method name="CloseNotification">
      <arg type="u" name="id" direction="in"/>
    </method>
    <method name="GetCapabilities">
      <arg type="as" name="capabilities" direction="out"/>
    </method>
    <method name="GetServerInformation">
      <arg type="s" name="name" direction="out"/>
      <arg type="s" name="vendor" direction="out"/>
      <arg type="s" name="version" direction="out"/>
      <arg type="s" name="spec_version" direction="out"/>
    </method>
    <signal name="NotificationClosed">
      <arg type="u" name="id"/>
      <arg type="u" name="reason"/>
    </signal>
    <signal name="ActionInvoked">
      <arg type="u" name="id"/>
      <arg type="s" name="action_key"/>
    </signal>
  </interface>
  <interface name="{TEST_INTERFACE}">
    <method name="InvokeAction">
      <arg type="u" name="id" direction="in"/>
      <arg type="s" name="key" direction="in"/>
    </method>
    <method name="InvokeActions">
      <arg type="au" name="ids" direction="in"/>
      <arg type="s" name="key" direction="in"/>
    </method>
  </interface>
</node>
"""


def _plain_hints(hints):
    """The hints as JSON values; binary ones (image data) are named by their D-Bus type only."""
    plain = {}
    for key in hints.keys():
        value = hints.lookup_value(key, None)
        unpacked = value.unpack()
        plain[key] = unpacked if isinstance(unpacked, (str, bool, int, float)) else (
            f"<{value.get_type_string()}>")
    return plain


class NotificationServer:
    def __init__(self, record_path):
        self.record_path = record_path
        self.ids = itertools.count(1)
        self.connection = None

    def register(self, connection):
        self.connection = connection
        for interface in Gio.DBusNodeInfo.new_for_xml(INTROSPECTION).interfaces:
            connection.register_object(OBJECT_PATH, interface, self.on_call, None, None)

    def on_call(self, _connection, _sender, _path, interface, method, params, invocation):
        handler = getattr(self, f"_{interface.rsplit('.', 1)[1]}_{method}", None)
        if handler is None:
            invocation.return_dbus_error("org.freedesktop.DBus.Error.UnknownMethod", method)
            return
        invocation.return_value(handler(params))

    def _Notifications_Notify(self, params):
        app_name, replaces_id, app_icon, summary, body, actions, _, timeout = params.unpack()
        notification_id = replaces_id or next(self.ids)
        record = {
            "id": notification_id,
            "app_name": app_name,
            "replaces_id": replaces_id,
            "app_icon": app_icon,
            "summary": summary,
            "body": body,
            "actions": actions,
            "hints": _plain_hints(params.get_child_value(6)),
            "timeout": timeout,
        }
        with open(self.record_path, "a", encoding="utf-8") as record_file:
            record_file.write(json.dumps(record, ensure_ascii=False) + "\n")
        return GLib.Variant("(u)", (notification_id,))

    def _Notifications_CloseNotification(self, params):
        (notification_id,) = params.unpack()
        self._emit("NotificationClosed", GLib.Variant("(uu)", (notification_id, CLOSED_BY_CALL)))
        return None

    def _Notifications_GetCapabilities(self, _params):
        return GLib.Variant("(as)", (["body", "actions"],))

    def _Notifications_GetServerInformation(self, _params):
        return GLib.Variant("(ssss)", ("zolva-e2e", "Zolva", "1.0", "1.2"))

    def _Test_InvokeAction(self, params):
        self._click(*params.unpack())
        return None

    def _Test_InvokeActions(self, params):
        notification_ids, key = params.unpack()
        for notification_id in notification_ids:
            self._click(notification_id, key)
        return None

    def _click(self, notification_id, key):
        self._emit("ActionInvoked", GLib.Variant("(us)", (notification_id, key)))
        self._emit("NotificationClosed", GLib.Variant("(uu)", (notification_id, CLOSED_BY_USER)))

    def _emit(self, signal, args):
        self.connection.emit_signal(None, OBJECT_PATH, INTERFACE, signal, args)


def main():
    server = NotificationServer(sys.argv[1])
    return run_service(BUS_NAME, server.register)


if __name__ == "__main__":
    sys.exit(main())
