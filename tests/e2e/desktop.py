"""One private desktop session for the end-to-end tests: a virtual screen with a window manager,
a session bus with a notification server and a tray watcher, and a private XDG tree.

    with Desktop() as desktop:
        program = desktop.start_program()
        wid = desktop.wait_for_window("Zolva")

Use one per test class (`cls.enterClassContext(Desktop())`). Everything it started is stopped when
the block ends, however it ends. Call its methods from the test's main thread.
"""

import itertools
import json
import os
import re
import selectors
import shutil
import subprocess
import sys
import tempfile
import unittest
from contextlib import ExitStack
from dataclasses import dataclass
from pathlib import Path

from gi.repository import GLib

import processes
from dbus_call import gdbus_call
from tray_item import TrayItem
from waiting import wait_until
from xdg_tree import XdgTree

APP_ID = "com.zolvamo.desktop"
SCREEN = "1920x1080x24"
START_TIMEOUT = 20
QUIT_LABEL = "Dil nga Zolva"
HERE = Path(__file__).resolve().parent
_XWININFO_FIELDS = ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height")
# The frame may count or not when a window is centred; the title bar is less than this.
CENTRE_TOLERANCE = 20

# Variables of the caller's session that must not leak into the private one.
_SESSION_VARIABLES = ("DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY", "DBUS_SESSION_BUS_ADDRESS",
                      "SESSION_MANAGER", "DESKTOP_SESSION", "LC_ALL")

# No service directories: nothing on this bus is started by activation (no portals, no
# accessibility bus), so every peer is one the test started itself.
_BUS_CONFIG = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path={socket}</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
"""


def zolva_binary():
    """The program under test: ZOLVA_BINARY, which CTest sets. A test run by hand without it is
    skipped; a path that is not a program is an error."""
    path = os.environ.get("ZOLVA_BINARY")
    if path is None:
        raise unittest.SkipTest("ZOLVA_BINARY is not set; run through CTest or set it")
    if not os.access(path, os.X_OK):
        raise AssertionError(f"ZOLVA_BINARY is not an executable program: {path!r}")
    return path


@dataclass(frozen=True)
class Geometry:
    x: int
    y: int
    width: int
    height: int

    @property
    def size(self):
        return self.width, self.height

    def centred_on(self, width, height):
        """Whether this area sits in the middle of a screen of width x height."""
        return all(abs(start + length / 2 - screen_length / 2) <= CENTRE_TOLERANCE
                   for start, length, screen_length in ((self.x, self.width, width),
                                                        (self.y, self.height, height)))


class Program(subprocess.Popen):
    """A started program; its stderr goes to a file so a chatty program never blocks on a pipe."""

    def __init__(self, args, stderr_path, **popen_args):
        self.stderr_path = stderr_path
        with open(stderr_path, "wb") as stderr:
            super().__init__(args, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                             stderr=stderr, **popen_args)

    def stderr_text(self):
        return Path(self.stderr_path).read_text(encoding="utf-8", errors="replace")


class DesktopTestCase(unittest.TestCase):
    """Test cases sharing one private desktop; each test starts without the program's files
    and ends with no program of its own running."""

    @classmethod
    def setUpClass(cls):
        cls.desktop = cls.enterClassContext(Desktop())

    def setUp(self):
        self.desktop.clear_program_files()
        self.addCleanup(self.desktop.stop_programs)


class Desktop:
    def __init__(self, tray_watcher=True):
        """tray_watcher=False leaves the tray watcher out until start_tray_watcher()."""
        self._with_tray_watcher = tray_watcher
        self._stack = ExitStack()
        self._programs = []
        self._program_numbers = itertools.count(1)
        self._display = None
        self._bus_address = None
        self.root = None
        self.xdg = None

    # -- session life -------------------------------------------------------------------------

    def __enter__(self):
        with ExitStack() as stack:
            self.root = Path(stack.enter_context(tempfile.TemporaryDirectory(prefix="zolva-e2e-")))
            self.xdg = XdgTree(self.root)
            self.xdg.create()
            self._display = self._start_display(stack)
            self._start_window_manager(stack)
            self._bus_address = self._start_bus(stack)
            self._start_bus_service(stack, "notification_server.py", self._notification_record)
            if self._with_tray_watcher:
                self._start_bus_service(stack, "tray_watcher.py", self._tray_record)
            stack.callback(self.stop_programs)
            self._stack = stack.pop_all()
        return self

    def __exit__(self, *exc_info):
        self._stack.close()
        return False

    def env(self):
        """The environment for programs of this session."""
        env = {name: value for name, value in os.environ.items()
               if name not in _SESSION_VARIABLES and not name.startswith("XDG_")}
        env.update(self.xdg.env())
        env.update({
            "DISPLAY": self._display,
            "DBUS_SESSION_BUS_ADDRESS": self._bus_address,
            "LANG": "C.UTF-8",
            "GDK_BACKEND": "x11",
            "NO_AT_BRIDGE": "1",
        })
        # While the session starts, the parts not yet running are left out.
        return {name: value for name, value in env.items() if value is not None}

    # -- programs -----------------------------------------------------------------------------

    def start_program(self, args=None, extra_env=None):
        """Starts args (default: the program under test) in this session. extra_env adds or, with
        the value None, removes variables. Stopped at the latest when the session ends."""
        args = list(args) if args else [zolva_binary()]
        env = self.env()
        for name, value in (extra_env or {}).items():
            if value is None:
                env.pop(name, None)
            else:
                env[name] = value
        stderr_path = self.root / f"stderr-{next(self._program_numbers)}.txt"
        program = processes.spawn(args, env, popen_class=Program, stderr_path=stderr_path)
        self._programs.append(program)
        return program

    def stop_programs(self):
        """Stops every program started so far (their output stays readable)."""
        while self._programs:
            processes.stop(self._programs.pop())

    @property
    def app_config_dir(self):
        """Where the program keeps ".window-state.json" and "pranë-orës.txt"."""
        return self.xdg.config_home / APP_ID

    @property
    def app_data_dir(self):
        """Where the program keeps its browser data."""
        return self.xdg.data_home / APP_ID

    def clear_program_files(self):
        """Back to a first run: the program's own config and data folders are removed."""
        shutil.rmtree(self.app_config_dir, ignore_errors=True)
        shutil.rmtree(self.app_data_dir, ignore_errors=True)

    # -- windows ------------------------------------------------------------------------------

    def find_windows(self, title="Zolva", visible=True):
        """Ids of the windows titled exactly `title`; with visible=False hidden ones too."""
        command = ["xdotool", "search"] + (["--onlyvisible"] if visible else [])
        result = self._run(command + ["--name", f"^{re.escape(title)}$"], check=False)
        # xdotool matches without regard to case, and GTK's hidden client-leader window carries
        # the program's lower-case name.
        return [int(wid) for wid in result.stdout.split() if self.window_title(wid) == title]

    def window_title(self, wid):
        return self._run(["xdotool", "getwindowname", str(wid)], check=False).stdout.rstrip("\n")

    def wait_for_window(self, title="Zolva", timeout=START_TIMEOUT, visible=True):
        windows = wait_until(lambda: self.find_windows(title, visible), timeout,
                             f"{'a visible' if visible else 'a'} window titled {title!r}")
        return windows[0]

    def window_state(self, wid):
        """The window's _NET_WM_STATE atoms, e.g. {"_NET_WM_STATE_MAXIMIZED_VERT", ...}."""
        output = self._run(["xprop", "-id", str(wid), "_NET_WM_STATE"]).stdout
        _, _, atoms = output.partition("=")
        return {atom.strip() for atom in atoms.split(",") if atom.strip()}

    def window_class(self, wid):
        """The class half of the window's WM_CLASS, e.g. "Zolva"."""
        output = self._run(["xprop", "-id", str(wid), "WM_CLASS"]).stdout
        return re.findall(r'"([^"]*)"', output)[-1]

    def geometry(self, wid):
        """The client area (without the frame) in screen coordinates. xwininfo rather than
        xdotool, which counts the frame's title bar twice."""
        output = self._run(["xwininfo", "-id", str(wid)]).stdout
        values = dict(line.strip().split(":", 1) for line in output.splitlines()
                      if line.strip().startswith(_XWININFO_FIELDS))
        return Geometry(*(int(values[name]) for name in _XWININFO_FIELDS))

    def close_window(self, title="Zolva"):
        """Asks the window to close as the user's close button does."""
        self._run(["wmctrl", "-F", "-c", title])

    def screenshot(self, path):
        self._run(["import", "-window", "root", str(path)])

    def pixel(self, x, y):
        """The colour on screen at (x, y) as "#RRGGBB"."""
        output = self._run(["import", "-window", "root", "-crop", f"1x1+{x}+{y}", "txt:-"]).stdout
        red, green, blue = re.search(r"srgb\((\d+),(\d+),(\d+)\)", output).groups()
        return f"#{int(red):02X}{int(green):02X}{int(blue):02X}"

    # -- acting on single windows -------------------------------------------------------------

    def click(self, wid, x, y, button=1, keys=()):
        """A real click at (x, y) of the window's client area, through the X server's test
        extension: to the page it is a user's gesture. button 1 is the left one, 2 the middle one;
        keys (e.g. ("ctrl",)) are held down during the click."""
        held = [arg for key in keys for arg in ("keydown", key)]
        released = [arg for key in reversed(keys) for arg in ("keyup", key)]
        self._run(["xdotool", "windowactivate", "--sync", str(wid),
                   "mousemove", "--sync", "--window", str(wid), str(x), str(y),
                   *held, "click", str(button), *released])

    def minimize(self, wid):
        self._run(["xdotool", "windowminimize", "--sync", str(wid)])

    def close_window_id(self, wid):
        """Asks one window to close, for when several share a title."""
        self._run(["wmctrl", "-i", "-c", hex(wid)])

    def active_window(self):
        """The id of the window that has the focus, or None."""
        output = self._run(["xdotool", "getactivewindow"], check=False).stdout.strip()
        return int(output) if output else None

    def outer_geometry(self, wid):
        """The window with its frame: the client area grown by the frame's _NET_FRAME_EXTENTS
        (left, right, top, bottom); a window without a frame has none."""
        output = self._run(["xprop", "-id", str(wid), "_NET_FRAME_EXTENTS"]).stdout
        _, equals, values = output.partition("=")
        left, right, top, bottom = map(int, values.split(",")) if equals else (0, 0, 0, 0)
        client = self.geometry(wid)
        return Geometry(client.x - left, client.y - top, client.width + left + right,
                        client.height + top + bottom)

    # -- notifications ------------------------------------------------------------------------

    def notifications(self):
        """Every Notify call so far, oldest first, as dicts (id, app_name, summary, body, ...)."""
        if not self._notification_record.exists():
            return []
        lines = self._notification_record.read_text(encoding="utf-8").splitlines()
        return [json.loads(line) for line in lines]

    def invoke_notification_action(self, notification_id, key="default"):
        """Clicks a notification's action: the server emits ActionInvoked and NotificationClosed."""
        gdbus_call(self.env(), "org.freedesktop.Notifications", "/org/freedesktop/Notifications",
                   "org.zolva.Test.InvokeAction", notification_id, key)

    def invoke_notification_actions(self, notification_ids, key="default"):
        """Clicks the action of several notifications in one go: the program receives the
        signals back to back, in the order of the ids."""
        gdbus_call(self.env(), "org.freedesktop.Notifications", "/org/freedesktop/Notifications",
                   "org.zolva.Test.InvokeActions", GLib.Variant("au", notification_ids), key)

    # -- tray ---------------------------------------------------------------------------------

    def start_tray_watcher(self):
        """Starts the tray watcher late, for a session made with tray_watcher=False."""
        self._start_bus_service(self._stack, "tray_watcher.py", self._tray_record)

    def tray_items(self):
        """The items registered with the watcher now, as dicts with "service" and "path"."""
        if not self._tray_record.exists():
            return []
        return json.loads(self._tray_record.read_text(encoding="utf-8"))

    def wait_for_tray_item(self, timeout=START_TIMEOUT):
        items = wait_until(self.tray_items, timeout, "a tray item registered with the watcher")
        return TrayItem(self.env(), items[0]["service"], items[0]["path"])

    def quit_from_tray(self, program, timeout=START_TIMEOUT):
        """Chooses "Dil nga Zolva" in the tray menu, the program's orderly end; answers its exit
        code."""
        self.wait_for_tray_item().click_menu_label(QUIT_LABEL)
        return program.wait(timeout=timeout)

    # -- default handler ----------------------------------------------------------------------

    def handler_log(self):
        """Every argument the system's default handler was started with, oldest first."""
        return self.xdg.handler_calls()

    # -- internals ----------------------------------------------------------------------------

    @property
    def _notification_record(self):
        return self.root / "notifications.jsonl"

    @property
    def _tray_record(self):
        return self.root / "tray-items.json"

    def _run(self, command, check=True):
        return subprocess.run(command, env=self.env(), capture_output=True, text=True, timeout=30,
                              check=check)

    def _spawn_service(self, stack, args, env, **popen_args):
        process = processes.spawn(args, env, **popen_args)
        stack.callback(processes.stop, process)
        return process

    def _start_display(self, stack):
        read_end, write_end = os.pipe()
        with os.fdopen(read_end, "r") as reader:
            try:
                xvfb = self._spawn_service(
                    stack, ["Xvfb", "-displayfd", str(write_end), "-screen", "0", SCREEN,
                            "-nolisten", "tcp", "-noreset"],
                    os.environ, pass_fds=(write_end,), stdin=subprocess.DEVNULL,
                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            finally:
                os.close(write_end)
            return f":{_read_line(reader, xvfb, 'Xvfb')}"

    def _start_window_manager(self, stack):
        self._spawn_service(stack, ["openbox", "--sm-disable"], self.env(),
                            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
        wait_until(lambda: self._run(["wmctrl", "-m"], check=False).returncode == 0, START_TIMEOUT,
                   "the window manager")

    def _start_bus(self, stack):
        config = self.root / "session-bus.conf"
        config.write_text(_BUS_CONFIG.format(socket=self.xdg.runtime_dir / "bus"), encoding="utf-8")
        bus = self._spawn_service(
            stack, ["dbus-daemon", f"--config-file={config}", "--nofork", "--print-address=1"],
            os.environ, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
            text=True)
        return _read_line(bus.stdout, bus, "dbus-daemon")

    def _start_bus_service(self, stack, script, record_path):
        service = self._spawn_service(
            stack, [sys.executable, str(HERE / script), str(record_path)], self.env(),
            stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, text=True)
        line = _read_line(service.stdout, service, script)
        if line != "ready":
            raise RuntimeError(f"{script} did not start: {line!r}")


def _read_line(stream, process, name):
    """The first line a starting helper prints, waiting at most START_TIMEOUT seconds."""
    with selectors.DefaultSelector() as selector:
        selector.register(stream, selectors.EVENT_READ)
        if not selector.select(START_TIMEOUT):
            raise RuntimeError(f"{name} did not start within {START_TIMEOUT} s")
    line = stream.readline().strip()
    if not line:
        raise RuntimeError(f"{name} ended at start with exit code {process.wait()}")
    return line

