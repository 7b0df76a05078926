"""Method calls on the test bus through gdbus, the same tool a person would use by hand."""

import subprocess

from gi.repository import GLib

CALL_TIMEOUT = 10


class DBusCallError(AssertionError):
    """A call that the peer refused or never answered; the gdbus message says why."""


def gdbus_call(env, destination, object_path, method, *args):
    """Calls interface.Method on destination and returns the reply's values as a tuple.

    Arguments are Python str/bool/int/float or GLib.Variant (for containers and variants);
    gdbus converts them to the method's signature by introspection.
    """
    command = ["gdbus", "call", "--session", "--dest", destination, "--object-path", object_path,
               "--method", method, "--timeout", str(CALL_TIMEOUT), "--"]
    command += [_as_text(arg) for arg in args]
    result = subprocess.run(command, env=env, capture_output=True, text=True,
                            timeout=CALL_TIMEOUT + 5, check=False)
    if result.returncode != 0:
        raise DBusCallError(f"{method} on {destination}{object_path}: {result.stderr.strip()}")
    return GLib.Variant.parse(None, result.stdout.strip(), None, None).unpack()


def get_property(env, destination, object_path, interface, name):
    (value,) = gdbus_call(env, destination, object_path, "org.freedesktop.DBus.Properties.Get",
                          interface, name)
    return value


def _as_text(arg):
    if isinstance(arg, GLib.Variant):
        return arg.print_(True)
    if isinstance(arg, bool):
        return "true" if arg else "false"
    if isinstance(arg, str):
        return GLib.Variant("s", arg).print_(False)
    return str(arg)
