"""The main window's size, place and state from one run to the next: written when the program is
ended from the tray, applied at the next start."""

import json
from dataclasses import dataclass, field
from typing import Callable

from desktop import DesktopTestCase, Geometry
from waiting import wait_for_value, wait_until

MAXIMIZED = {"_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ"}
FULLSCREEN = "_NET_WM_STATE_FULLSCREEN"
BUILT_SIZE = (1360, 860)
SCREEN = Geometry(0, 0, 1920, 1080)
WAIT = 10
DEFAULT_STATE = {"width": 0, "height": 0, "x": 0, "y": 0, "prev_x": 0, "prev_y": 0,
                 "maximized": False, "visible": True, "decorated": True, "fullscreen": False}
PLACED = {"width": 1000, "height": 700, "x": 200, "y": 150, "prev_x": 200, "prev_y": 150}


@dataclass(frozen=True)
class Case:
    name: str
    saved: dict  # the "main" entry written before the start, over the default state
    check: Callable  # checks the window after the start
    saved_again: dict = field(default_factory=dict)  # fields the orderly end must write back


class WindowStateTest(DesktopTestCase):
    @property
    def state_file(self):
        return self.desktop.app_config_dir / ".window-state.json"

    def saved_main(self):
        return json.loads(self.state_file.read_text(encoding="utf-8"))["main"]

    def start(self):
        program = self.desktop.start_program()
        return program, self.desktop.wait_for_window()

    def quit(self, program):
        self.assertEqual(self.desktop.quit_from_tray(program), 0)

    def wait_maximized(self, wid):
        wait_until(lambda: MAXIMIZED <= self.desktop.window_state(wid), WAIT, "a maximized window")

    def test_maximized_window_closed_to_the_tray_comes_back_maximized_and_shown(self):
        program, wid = self.start()
        self.wait_maximized(wid)
        self.desktop.close_window()
        wait_until(lambda: not self.desktop.find_windows(), WAIT, "the window to hide")
        self.quit(program)
        saved = self.saved_main()
        # The size kept is the one from before maximizing.
        self.assertEqual((saved["width"], saved["height"], saved["maximized"], saved["visible"]),
                         (*BUILT_SIZE, True, False))

        _, wid = self.start()
        self.wait_maximized(wid)

    def check_placed(self, wid):
        wait_for_value(lambda: self.desktop.outer_geometry(wid).x, PLACED["x"], WAIT, "outer x")
        self.assertEqual(self.desktop.outer_geometry(wid).y, PLACED["y"])
        self.check_size(wid)

    def check_size(self, wid):
        wait_for_value(lambda: self.desktop.geometry(wid).size,
                       (PLACED["width"], PLACED["height"]), WAIT, "the saved size")
        self.assertFalse(MAXIMIZED & self.desktop.window_state(wid))

    def check_on_screen_at_saved_size(self, wid):
        self.check_size(wid)
        frame = self.desktop.outer_geometry(wid)
        self.assertTrue(0 <= frame.x and frame.x + frame.width <= SCREEN.width
                        and 0 <= frame.y and frame.y + frame.height <= SCREEN.height, frame)

    def check_fullscreen(self, wid):
        wait_until(lambda: FULLSCREEN in self.desktop.window_state(wid), WAIT,
                   "a full-screen window")

    def check_without_frame(self, wid):
        self.check_size(wid)
        self.assertEqual(self.desktop.outer_geometry(wid), self.desktop.geometry(wid))

    def test_saved_state_is_applied_and_written_back(self):
        for case in (
                Case("placed", PLACED, self.check_placed, PLACED),
                Case("off every monitor", {**PLACED, "x": 5000, "y": 4000, "prev_x": 5000,
                                           "prev_y": 4000}, self.check_on_screen_at_saved_size,
                     {"width": PLACED["width"], "height": PLACED["height"]}),
                Case("full screen", {**PLACED, "fullscreen": True}, self.check_fullscreen,
                     {"fullscreen": True}),
                Case("without frame", {**PLACED, "decorated": False}, self.check_without_frame,
                     {"decorated": False}),
        ):
            with self.subTest(case.name):
                self.desktop.stop_programs()
                self.desktop.clear_program_files()
                self.desktop.app_config_dir.mkdir(parents=True)
                self.state_file.write_text(json.dumps({"main": {**DEFAULT_STATE, **case.saved}}),
                                           encoding="utf-8")
                program, wid = self.start()
                case.check(wid)
                self.quit(program)
                saved = self.saved_main()
                self.assertEqual({name: saved[name] for name in case.saved_again},
                                 case.saved_again)
