"""Runs a fake D-Bus service of the test bus in its own process: own the name, serve objects,
and print "ready" on stdout once the name is owned, which is what the test waits for."""

import sys

from gi.repository import Gio, GLib


def run_service(bus_name, register):
    """Owns bus_name on the session bus and calls register(connection) to export the objects.
    Runs until the name is lost (the bus went away); returns the process exit code."""
    loop = GLib.MainLoop()

    def on_name_acquired(_connection, _name):
        print("ready", flush=True)

    def on_name_lost(_connection, _name):
        print(f"lost or could not own {bus_name}", file=sys.stderr)
        loop.quit()

    Gio.bus_own_name(Gio.BusType.SESSION, bus_name, Gio.BusNameOwnerFlags.NONE,
                     lambda connection, _name: register(connection), on_name_acquired,
                     on_name_lost)
    loop.run()
    return 1
