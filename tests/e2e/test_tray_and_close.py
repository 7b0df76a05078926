"""The tray item and what closing the main window does: the window goes to the tray, the first
close leaves a marker and one notice, the tray brings the window back and ends the program."""

import json
import unittest

from desktop import QUIT_LABEL, Desktop, DesktopTestCase
from waiting import wait_until

OPEN_LABEL = "Hap Zolvën"
MARKER_NAME = "pranë-orës.txt"
NOTICE_SUMMARY = "Zolva mbetet hapur pranë orës"
NOTICE_BODY = ("Njoftimet vijnë edhe kur dritarja është e mbyllur. Për ta mbyllur krejt: kliko me "
               "të djathtën ikonën pranë orës, pastaj Dil nga Zolva.")
NOTICE_HINTS = {"desktop-entry": "com.zolvamo.desktop", "suppress-sound": True}
WAIT = 10


class TrayAndCloseTest(DesktopTestCase):
    def setUp(self):
        super().setUp()
        # The last test's item leaves the watcher once that program's bus name is gone.
        wait_until(lambda: not self.desktop.tray_items(), WAIT, "the tray to be empty")
        self.notices_before = len(self.desktop.notifications())
        self.program = self.desktop.start_program()
        self.wid = self.desktop.wait_for_window()
        self.tray = self.desktop.wait_for_tray_item()

    @property
    def marker(self):
        return self.desktop.app_config_dir / MARKER_NAME

    def new_notices(self):
        return self.desktop.notifications()[self.notices_before:]

    def close_to_tray(self):
        self.desktop.close_window()
        wait_until(lambda: not self.desktop.find_windows(), WAIT, "the main window to hide")
        self.assertIsNone(self.program.poll(), "closing the main window ended the program")
        self.assertEqual(self.desktop.find_windows(visible=False), [self.wid])

    def bring_back(self, how):
        """Brings the window back through the tray. The tray's events are handled after the
        close, so once the window is back the close has been dealt with in full."""
        how()
        wait_until(lambda: self.desktop.find_windows() == [self.wid], WAIT,
                   "the main window to come back")

    def test_tray_item_menu_and_quit(self):
        self.assertEqual(self.tray.property("Id"), "zolva")
        self.assertEqual(self.tray.tooltip_title(), "Zolva")
        entries = self.tray.menu().children
        self.assertEqual([(entry.label, entry.is_separator) for entry in entries],
                         [(OPEN_LABEL, False), ("", True), (QUIT_LABEL, False)])
        self.assertEqual(self.desktop.quit_from_tray(self.program), 0)
        state = json.loads((self.desktop.app_config_dir / ".window-state.json").read_text())
        self.assertIn("main", state)

    def test_first_close_gives_the_notice_once_and_the_tray_brings_the_window_back(self):
        self.close_to_tray()
        self.assertEqual(self.marker.read_bytes(), b"1")
        self.bring_back(self.tray.activate)
        self.close_to_tray()
        self.bring_back(lambda: self.tray.click_menu_label(OPEN_LABEL))
        notices = self.new_notices()
        self.assertEqual([(notice["summary"], notice["body"]) for notice in notices],
                         [(NOTICE_SUMMARY, NOTICE_BODY)])
        self.assertEqual({key: notices[0]["hints"].get(key) for key in NOTICE_HINTS},
                         NOTICE_HINTS)
        self.assertEqual(self.marker.read_bytes(), b"1")

    def test_folder_named_like_the_marker_counts_as_the_notice_given(self):
        self.marker.mkdir(parents=True)
        self.close_to_tray()
        self.bring_back(self.tray.activate)
        self.assertEqual(self.new_notices(), [])
        self.assertTrue(self.marker.is_dir())


class LateTrayWatcherTest(unittest.TestCase):
    """A tray host that starts after the program still gets its item."""

    def test_item_registers_with_a_watcher_that_comes_later(self):
        desktop = self.enterContext(Desktop(tray_watcher=False))
        desktop.start_program()
        desktop.wait_for_window()
        desktop.start_tray_watcher()
        self.assertEqual(desktop.wait_for_tray_item().property("Id"), "zolva")

