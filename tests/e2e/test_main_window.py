"""The main window as the desktop sees it: maximized on a first run, at its built size and
centred when a window-state file exists, its dark background and a quiet error stream in the
users' own locale, and a clear failure when there is no display."""

import subprocess
from pathlib import Path

from desktop import DesktopTestCase, Geometry
from waiting import wait_for_value, wait_until

MAXIMIZED = {"_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ"}
BUILT_SIZE = (1360, 860)
SCREEN_SIZE = (1920, 1080)
START_FAILURE_EXIT_CODE = 101
DESKTOP_ENTRY = Path(__file__).resolve().parents[2] / "resources/desktop/com.zolvamo.desktop.desktop"
BACKGROUND = "#0F0B29"
# The service's users' locale; its decimal separator is a comma.
USERS_LOCALE = "sq_AL.UTF-8"


class MainWindowTest(DesktopTestCase):
    def test_first_run_opens_maximized(self):
        self.desktop.start_program()
        wid = self.desktop.wait_for_window()
        wait_until(lambda: MAXIMIZED <= self.desktop.window_state(wid), 10, "a maximized window")
        self.assertEqual(self.desktop.geometry(wid).width, SCREEN_SIZE[0])

    def test_window_class_is_the_one_the_desktop_entry_names(self):
        # Docks and task switchers tie the window to the installed entry (its name, icon and
        # unread count) through this class.
        (startup_class,) = [line.partition("=")[2] for line in
                            DESKTOP_ENTRY.read_text().splitlines()
                            if line.startswith("StartupWMClass=")]
        self.desktop.start_program()
        self.assertEqual(self.desktop.window_class(self.desktop.wait_for_window()), startup_class)

    def test_existing_state_file_keeps_window_at_built_size(self):
        for content in ("{}", "not a window state"):
            with self.subTest(content=content):
                self.desktop.stop_programs()
                self.desktop.app_config_dir.mkdir(parents=True, exist_ok=True)
                (self.desktop.app_config_dir / ".window-state.json").write_text(content)
                self.desktop.start_program()
                wid = self.desktop.wait_for_window()
                wait_for_value(lambda: _size(self.desktop.geometry(wid)), BUILT_SIZE, 10,
                               "the window's built size")
                self.assertFalse(MAXIMIZED & self.desktop.window_state(wid))
                client = self.desktop.geometry(wid)
                self.assertTrue(client.centred_on(*SCREEN_SIZE), client)

    def test_users_locale_keeps_the_background_and_the_error_stream_quiet(self):
        locales = self.desktop.root / "locales"
        if not (locales / USERS_LOCALE).exists():
            locales.mkdir(exist_ok=True)
            subprocess.run(["localedef", "-i", "sq_AL", "-f", "UTF-8", locales / USERS_LOCALE],
                           check=True, capture_output=True)
        program = self.desktop.start_program(
            extra_env={"LC_ALL": USERS_LOCALE, "LOCPATH": str(locales)})
        wid = self.desktop.wait_for_window()
        wait_until(lambda: MAXIMIZED <= self.desktop.window_state(wid), 10, "a maximized window")
        client = self.desktop.geometry(wid)
        corner = (client.x + 2, client.y + client.height - 3)
        wait_for_value(lambda: self.desktop.pixel(*corner), BACKGROUND, 20,
                       "the window's background in its lower-left corner")
        self.assertEqual(self.desktop.quit_from_tray(program), 0)
        self.assertEqual(program.stderr_text(), "")

    def test_no_display_is_a_start_failure(self):
        for display in (None, ":4711", "not-a-display"):
            with self.subTest(display=display):
                program = self.desktop.start_program(extra_env={"DISPLAY": display})
                self.assertEqual(program.wait(timeout=20), START_FAILURE_EXIT_CODE)
                self.assertTrue(program.stderr_text().startswith("Zolva nuk u hap: "),
                                program.stderr_text())
                self.assertEqual(self.desktop.find_windows(visible=False), [])


def _size(geometry: Geometry):
    return geometry.width, geometry.height
