"""Files dragged from another program onto the window: the service page hears the drag come in,
move, leave and drop, with the files' paths and the pointer's place in the web view, and the web
view still hands the page its own drop. (The web view shows a page the dragged file's URI list but
no File objects, with or without the shell listening, so the test does not ask for them.)

The drag comes from a tiny GTK window (drag_source.py) and is made with the X server's test
extension, so every step goes through the real drag-and-drop protocol.
"""

import subprocess
import sys
import tempfile
import time
import unittest
from pathlib import Path

from fake_service import FakeService
from test_framework_groups_tls import resize
from test_start_page_tls import set_up_session
from waiting import wait_until

WAIT = 20
SOURCE_TITLE = "Burimi i terheqjes"
SOURCE_AT = (20, 20)  # left of the program's window
PROGRAM_AT = (400, 150)
PROGRAM_SIZE = (1000, 700)
INSIDE = [(200, 150), (260, 190), (300, 220)]  # pointer stops over the web view
FILE_NAME = "Radiografi ë.txt"

PAGE_SCRIPT = """
const api = window.__SHELL__;
const names = {"zolva://drag-enter": "enter", "zolva://drag-over": "over",
               "zolva://drag-drop": "drop", "zolva://drag-leave": "leave"};
(async () => {
  for (const [event, name] of Object.entries(names)) {
    await api.event.listen(event, ({payload}) => report({step: name, payload}));
  }
  document.addEventListener("dragover", (event) => event.preventDefault());
  document.addEventListener("drop", (event) => {
    event.preventDefault();
    report({step: "page-drop", types: [...event.dataTransfer.types]});
  });
  report({step: "listening"});
})().catch((error) => report({step: "listening", error: String(error)}));
"""


class DragAndDropTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        set_up_session(cls, tray_watcher=False)
        cls.service = cls.enterClassContext(FakeService(cls.certificates))
        cls.service.kycu_script = PAGE_SCRIPT

    def setUp(self):
        self.desktop.clear_program_files()
        self.addCleanup(self.desktop.stop_programs)
        folder = Path(self.enterContext(tempfile.TemporaryDirectory(prefix="zolva-drag-")))
        self.file = folder / FILE_NAME
        self.file.write_text("dhëmbi 36\n", encoding="utf-8")

    def xdotool(self, *arguments):
        subprocess.run(["xdotool", *map(str, arguments)], env=self.desktop.env(),
                       capture_output=True, timeout=30, check=True)

    def place(self, wid, at):
        """Moves the window's frame to `at`; answers its client area's top-left corner."""
        self.xdotool("windowmove", "--sync", wid, *at)
        geometry = self.desktop.geometry(wid)
        return geometry.x, geometry.y

    def start_source(self):
        source = self.desktop.start_program(
            [sys.executable, str(Path(__file__).with_name("drag_source.py")), str(self.file),
             SOURCE_TITLE])
        wid = self.desktop.wait_for_window(SOURCE_TITLE)
        return wid, self.place(wid, SOURCE_AT)

    def reports(self, step):
        return [report for report in self.service.reports() if report.get("step") == step]

    def wait_for(self, step, count=1):
        return wait_until(lambda: self.reports(step)[count - 1:], WAIT, f"{count} {step!r}")[-1]

    def drag(self, start, stops, end):
        """Presses on `start`, moves through `stops` and releases on `end` (screen points); moves
        in small steps with pauses, as a hand does, so both programs follow the protocol."""
        self.xdotool("mousemove", "--sync", *start, "mousedown", 1)
        for x, y in [(start[0] + 20, start[1] + 20), *stops, end]:
            self.xdotool("mousemove", "--sync", x, y)
            time.sleep(0.3)
        self.xdotool("mouseup", 1)

    def test_files_dragged_over_the_window_reach_the_page(self):
        self.desktop.start_program()
        main = self.desktop.wait_for_window()
        self.wait_for("listening")
        resize(self.desktop, main, PROGRAM_SIZE)
        origin = self.place(main, PROGRAM_AT)
        source, corner = self.start_source()
        on_screen = [(origin[0] + x, origin[1] + y) for x, y in INSIDE]
        grab = (corner[0] + 100, corner[1] + 100)

        # In and back out: the page hears the drag come, move and go, and nothing is dropped.
        self.drag(grab, on_screen, grab)
        entered = self.wait_for("enter")["payload"]
        self.assertEqual(entered["paths"], [str(self.file)])
        self.assertIn(entered["position"], [{"x": x, "y": y} for x, y in INSIDE])
        self.assertEqual(self.wait_for("leave")["payload"], {})
        overs = [report["payload"] for report in self.reports("over")]
        self.assertIn({"position": {"x": INSIDE[-1][0], "y": INSIDE[-1][1]}}, overs)
        self.assertEqual(self.reports("drop") + self.reports("page-drop"), [])

        # Dropped: the page hears where and what, and not a leave; the web view's own drop
        # still reaches the page.
        self.drag(grab, on_screen, on_screen[-1])
        self.wait_for("enter", count=2)
        dropped = self.wait_for("drop")["payload"]
        self.assertEqual(dropped, {"paths": [str(self.file)],
                                   "position": {"x": INSIDE[-1][0], "y": INSIDE[-1][1]}})
        self.assertIn("text/uri-list", self.wait_for("page-drop")["types"])
        time.sleep(1)
        self.assertEqual(len(self.reports("leave")), 1)
        self.assertIn(source, self.desktop.find_windows(SOURCE_TITLE))


if __name__ == "__main__":
    unittest.main()
