"""The framework's page commands from a service page in the real web view: window queries and
events, events between two windows' pages, images, a window menu and a page's own tray icon.

The login page runs the script below as soon as it loads; it reports each step to the fake
service, and waits for the test where the test must act first (resizing, clicking, closing).
"""

import json
import subprocess
import unittest
from pathlib import Path

from fake_service import FakeService
from test_start_page_tls import set_up_session
from tray_item import TrayItem
from waiting import wait_until

WAIT = 20
ICON = Path(__file__).resolve().parents[2] / "resources" / "icons" / "zolva-32.png"
TRAY_TOOLTIP = "Klinika e testit"
BUTTON = (150, 40)  # the middle of the pop-up button, in the page's top-left corner
RESIZED = (1000, 700)  # above the smallest size the window allows

PAGE_SCRIPT = """
const api = window.__SHELL__;
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const step = (name, data = {}) => report({step: name, ...data});
const attempt = (name, run) => run().catch((error) => step(name, {error: String(error)}));
const current = api.window.getCurrentWindow();

async function whenTestSays(flag) {
  for (;;) {
    const answer = await fetch("/control", {cache: "no-store"});
    if (answer.ok && (await answer.json())[flag]) return;
    await sleep(100);
  }
}

async function windowMenu() {
  const webview = api.webview.getCurrentWebview();
  const before = {position: await webview.position(), height: innerHeight};
  const open = await api.menu.MenuItem.new({id: "open", text: "Hap"});
  const file = await api.menu.Submenu.new({text: "Skedari", items: [open]});
  const bar = await api.menu.Menu.new({items: [file]});
  const replaced = await bar.setAsWindowMenu();
  for (let tries = 0; tries < 50 && innerHeight === before.height; ++tries) await sleep(100);
  const after = {position: await webview.position(), height: innerHeight};
  step("menu", {before, after, replaced, items: (await file.items()).map((item) => item.id)});
}

attempt("window", async () => {
  const size = await current.innerSize();
  step("window", {width: size.width, height: size.height, focused: await current.isFocused()});
  await current.onResized(({payload}) => step("resized", {width: payload.width,
                                                          height: payload.height}));
  await current.onCloseRequested((event) => step("close-requested", {event: event.event}));
  await api.event.listen("clinic:ready", async (event) => {
    await api.event.emit("clinic:ping", {from: "main", ready: event.payload});
    await attempt("menu", windowMenu);
  });
  const button = document.createElement("button");
  button.textContent = "Dritare";
  button.style.cssText = "position: fixed; left: 0; top: 0; width: 300px; height: 80px;";
  button.onclick = () => window.open("/popup-events");
  document.body.append(button);
  step("listening");
});

attempt("image", async () => {
  const bytes = new Uint8Array(await (await fetch("/icon.png")).arrayBuffer());
  const image = await api.image.Image.fromBytes(bytes);
  step("image", await image.size());
  const tray = await api.tray.TrayIcon.new({id: "clinic", tooltip: %(tooltip)s, icon: image});
  step("tray", {id: tray.id});
  await whenTestSays("removeTray");
  await api.tray.TrayIcon.removeById("clinic");
  step("tray-removed", {found: await api.tray.TrayIcon.getById("clinic")});
});
""" % {"tooltip": json.dumps(TRAY_TOOLTIP)}

POPUP_PAGE = """<!doctype html>
<html><head><meta charset="utf-8"><title>Zolva</title></head>
<body><script>
const report = (data) => fetch("/report", {method: "POST",
  headers: {"Content-Type": "application/json"}, body: JSON.stringify({page: "popup", ...data})});
(async () => {
  const api = window.__SHELL__;
  await api.event.listen("clinic:ping", (event) =>
    report({step: "ping", payload: event.payload, label: api.window.getCurrentWindow().label}));
  await api.event.emitTo("main", "clinic:ready", {label: api.window.getCurrentWindow().label});
  report({step: "ready"});
})().catch((error) => report({step: "ready", error: String(error)}));
</script></body></html>
"""


def resize(desktop, wid, size):
    """Takes the window out of its maximized state, then gives its client area `size`."""
    for command in (["wmctrl", "-i", "-r", hex(wid), "-b", "remove,maximized_vert,maximized_horz"],
                    ["xdotool", "windowsize", "--sync", str(wid), *map(str, size)]):
        subprocess.run(command, env=desktop.env(), capture_output=True, timeout=30, check=True)


class FrameworkGroupsTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        set_up_session(cls)
        cls.service = cls.enterClassContext(FakeService(cls.certificates))
        cls.service.add_page("/icon.png", ICON.read_bytes(), content_type="image/png")
        cls.service.add_page("/popup-events", POPUP_PAGE)
        cls.service.kycu_script = PAGE_SCRIPT

    def setUp(self):
        self.desktop.clear_program_files()
        self.addCleanup(self.desktop.stop_programs)
        wait_until(lambda: not self.desktop.tray_items(), WAIT, "the tray to be empty")

    def step(self, name, page=None):
        report = self.service.wait_for_report(
            lambda report: report.get("step") == name and report.get("page", page) == page, WAIT)
        self.assertNotIn("error", report, f"step {name!r} failed")
        return report

    def tray_item(self, item_id):
        for entry in self.desktop.tray_items():
            item = TrayItem(self.desktop.env(), entry["service"], entry["path"])
            if item.property("Id") == item_id:
                return item
        return None

    def test_a_service_page_uses_the_framework_commands(self):
        self.desktop.start_program()
        main = self.desktop.wait_for_window()

        # The window's own size and focus, as the desktop has them.
        shown = self.step("window")
        self.assertEqual((shown["width"], shown["height"]), self.desktop.geometry(main).size)
        self.assertTrue(shown["focused"])
        self.assertEqual(self.desktop.active_window(), main)
        self.step("listening")

        # Resized from outside: the page hears the new size.
        resize(self.desktop, main, RESIZED)
        self.service.wait_for_report(
            lambda report: report.get("step") == "resized"
            and (report["width"], report["height"]) == RESIZED, WAIT)

        # An image from PNG bytes, and a tray icon of the page's own, read over D-Bus.
        self.assertEqual(self.step("image"), {"step": "image", "width": 32, "height": 32})
        self.assertEqual(self.step("tray")["id"], "clinic")
        clinic = wait_until(lambda: self.tray_item("clinic"), WAIT, "the page's tray icon")
        self.assertEqual(clinic.tooltip_title(), TRAY_TOOLTIP)
        self.assertIsNotNone(self.tray_item("zolva"))
        self.service.add_page("/control", json.dumps({"removeTray": True}),
                              content_type="application/json")
        self.assertIsNone(self.step("tray-removed")["found"])
        wait_until(lambda: self.tray_item("clinic") is None, WAIT, "the page's tray icon to go")
        self.assertIsNotNone(self.tray_item("zolva"))

        # A pop-up's page tells the main page it is there; the main page's event reaches it.
        self.desktop.click(main, *BUTTON)
        self.step("ready", page="popup")
        ping = self.step("ping", page="popup")
        self.assertEqual(ping["payload"], {"from": "main", "ready": {"label": "doc-1"}})
        self.assertEqual(ping["label"], "doc-1")

        # The main page's menu bar pushes its web view down.
        menu = self.step("menu")
        self.assertEqual(menu["before"]["position"], {"type": "Physical", "x": 0, "y": 0})
        self.assertEqual(menu["after"]["position"]["x"], 0)
        self.assertGreater(menu["after"]["position"]["y"], 0)
        self.assertEqual(menu["before"]["height"] - menu["after"]["height"],
                         menu["after"]["position"]["y"])
        self.assertIsNone(menu["replaced"])
        self.assertEqual(menu["items"], ["open"])

        # Closing the main window: its page hears the request, and the shell only hides it.
        self.desktop.close_window_id(main)
        self.assertEqual(self.step("close-requested")["event"], "zolva://close-requested")
        wait_until(lambda: main not in self.desktop.find_windows(), WAIT, "the main window to hide")
        self.assertIn(main, self.desktop.find_windows(visible=False))


if __name__ == "__main__":
    unittest.main()
