"""One copy per user: a later start hands over to the running copy, which brings its main window
back, and ends at once; a copy that died without cleaning up does not block the next start."""

import os
import signal
import subprocess
from dataclasses import dataclass

from desktop import DesktopTestCase, zolva_binary
from waiting import wait_until

HANDED_OVER = 0
WAIT = 10
# A later start ends once the running copy has taken the hand-over; it searches for about
# one second when there is none.
SECOND_START_TIMEOUT = 15
HIDDEN = "_NET_WM_STATE_HIDDEN"


@dataclass(frozen=True)
class Case:
    put_away: str  # how the user put the main window out of sight
    args: tuple  # the later start's arguments, which the running copy ignores


class SingleInstanceTest(DesktopTestCase):
    def start_again(self, *args):
        """A later start; answers its exit code."""
        later = self.desktop.start_program([zolva_binary(), *args])
        try:
            return later.wait(timeout=SECOND_START_TIMEOUT)
        except subprocess.TimeoutExpired:
            self.fail("a later start is still running: " + later.stderr_text())

    def put_away(self, how, wid):
        if how == "closed to the tray":
            self.desktop.close_window()
        else:
            self.desktop.minimize(wid)
        wait_until(lambda: not self.desktop.find_windows(), WAIT, f"the window {how}")

    def test_later_start_brings_the_running_copy_forward_and_ends(self):
        first = self.desktop.start_program()
        wid = self.desktop.wait_for_window()
        state_file = self.desktop.app_config_dir / ".window-state.json"
        for case in (Case("closed to the tray", ()),
                     Case("minimized", ("/tmp/a file.pdf", "--x"))):
            with self.subTest(put_away=case.put_away, args=case.args):
                self.put_away(case.put_away, wid)
                self.assertEqual(self.start_again(*case.args), HANDED_OVER)
                wait_until(lambda: self.desktop.find_windows() == [wid]
                           and HIDDEN not in self.desktop.window_state(wid), WAIT,
                           "the running copy's window to be back")
                wait_until(lambda: self.desktop.active_window() == wid, WAIT,
                           "the running copy's window to have the focus")
                # The later start made no window of its own and wrote nothing.
                self.assertEqual(self.desktop.find_windows(visible=False), [wid])
                self.assertFalse(state_file.exists())
                self.assertIsNone(first.poll())

    def test_start_after_a_killed_copy_runs_normally(self):
        killed = self.desktop.start_program()
        self.desktop.wait_for_window()
        # No chance to clean up: whatever marks the running copy stays behind.
        os.kill(killed.pid, signal.SIGKILL)
        killed.wait()
        self.desktop.stop_programs()  # its web processes
        wait_until(lambda: not self.desktop.find_windows(visible=False), WAIT,
                   "the killed copy's windows to go")
        started = self.desktop.start_program()
        wid = self.desktop.wait_for_window()
        # It is now the running copy: the next start hands over to it.
        self.assertEqual(self.start_again(), HANDED_OVER)
        self.assertIsNone(started.poll())
        self.assertEqual(self.desktop.find_windows(), [wid])
