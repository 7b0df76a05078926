"""Where a service page's links and new windows go: outside addresses to the system's default
handler while the page stays, the service's own addresses into pop-up windows of the program."""

import json
import unittest

from click_page import Target, click_page, click_target, open_page
from desktop import Geometry
from fake_service import SERVICE_URL, FakeService
from test_start_page_tls import set_up_session
from waiting import WaitTimeout, wait_for_value, wait_until

WAIT = 10
SCREEN = Geometry(0, 0, 1920, 1080)
POPUP_SIZE = (1100, 880)
WEB_ADDRESS = "https://example.org/termin?id=7#pjesa-2"
MAIL_ADDRESS = "mailto:info@example.org?subject=Termin"
NEW_WINDOW_WEB_ADDRESS = "https://example.org/dritare?x=1#fund"
SCRIPTED_WEB_ADDRESS = "https://example.org/raport?nr=12"
# The frame may count or not when the window is centred; the title bar is less than this.
CENTRE_TOLERANCE = 20

LINK_TARGETS = [
    Target("file", "a", {"href": "file:///etc/hostname"}),
    Target("web", "a", {"href": WEB_ADDRESS}),
    Target("mail", "a", {"href": MAIL_ADDRESS}),
    Target("where", "button"),
]


def window_open(address):
    return Target(f"open {address}", "button", {"onclick": f"window.open({json.dumps(address)})"})


POPUP_TARGETS = [
    window_open("/popup?n=1"),
    window_open("/popup?n=2"),
    window_open("about:blank"),
    window_open(NEW_WINDOW_WEB_ADDRESS),
    Target("tab", "a", {"href": "/popup?n=3", "target": "_blank"}),
    Target("where", "button"),
]

# Opened by script 1.5 s after the page loaded, long after any user gesture: a pop-up for the
# service's page, the default handler for the outside link, and an empty pop-up for each empty
# address.
SCRIPTED_OPENS = f"""
setTimeout(() => {{
  window.open("/popup?n=scripted");
  const away = document.createElement("a");
  away.href = {json.dumps(SCRIPTED_WEB_ADDRESS)};
  away.target = "_blank";
  document.body.append(away);
  away.click();
  window.open();
  window.open("");
  report({{event: "opened"}});
}}, 1500);
"""
SCRIPTED_POPUPS = 3


class LinksAndPopupsTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        set_up_session(cls)
        cls.service = cls.enterClassContext(FakeService(cls.certificates))
        cls.service.add_page("/links", click_page("links", LINK_TARGETS))
        cls.service.add_page("/popups", click_page("popups", POPUP_TARGETS))
        cls.service.add_page("/popup", click_page("popup"))
        cls.service.add_page("/scripted", click_page("scripted", script=SCRIPTED_OPENS))

    def setUp(self):
        self.desktop.clear_program_files()
        self.addCleanup(self.desktop.stop_programs)
        self.handled_before = len(self.desktop.handler_log())

    def handled(self):
        return self.desktop.handler_log()[self.handled_before:]

    def wait_handled(self, count):
        return wait_until(lambda: len(self.handled()) >= count and self.handled(), WAIT,
                          f"{count} address(es) handed to the default handler")

    def wait_click(self, loaded, target_id):
        """The report of a click on the page that `loaded` reported; the page is still there."""
        return self.service.wait_for_report(
            lambda report: report.get("event") == "click" and report["id"] == target_id
            and report["token"] == loaded["token"], WAIT)

    def test_same_window_links_leave_the_page_where_it_is(self):
        _, wid, loaded = open_page(self.desktop, self.service, "/links")
        for target_id in ("file", "web", "mail", "where"):
            click_target(self.desktop, wid, LINK_TARGETS, target_id)
            self.wait_click(loaded, target_id)
        # The file link was clicked first: had it been handed on, it would lead the log.
        self.assertEqual(self.wait_handled(2), [WEB_ADDRESS, MAIL_ADDRESS])
        self.assertEqual(self.wait_click(loaded, "where")["href"], SERVICE_URL + "/links")

    def test_new_windows_open_as_pop_ups_or_go_to_the_default_handler(self):
        program, main, loaded = open_page(self.desktop, self.service, "/popups")
        popups = []

        def open_popup(target_id, page_number=None):
            known = [main, *popups]
            click_target(self.desktop, main, POPUP_TARGETS, target_id)
            (popup,) = wait_until(
                lambda: [wid for wid in self.desktop.find_windows() if wid not in known], WAIT,
                f"a pop-up window from {target_id!r}")
            popups.append(popup)
            self.wait_placed(popup, target_id)
            if page_number is not None:
                self.service.wait_for_report(lambda report: report.get("page") == "popup"
                                             and report["href"].endswith(f"?n={page_number}"))

        open_popup("open /popup?n=1", 1)
        open_popup("open /popup?n=2", 2)
        open_popup("open about:blank")
        click_target(self.desktop, main, POPUP_TARGETS, f"open {NEW_WINDOW_WEB_ADDRESS}")
        self.assertEqual(self.wait_handled(1), [NEW_WINDOW_WEB_ADDRESS])
        open_popup("tab", 3)
        click_target(self.desktop, main, POPUP_TARGETS, "where")
        self.assertEqual(self.wait_click(loaded, "where")["href"], SERVICE_URL + "/popups")
        self.assertEqual(sorted(self.desktop.find_windows()), sorted([main, *popups]))

        # A pop-up closes for good, with no notice; the main window stays.
        self.desktop.close_window_id(popups[0])
        wait_for_value(lambda: sorted(self.desktop.find_windows()), sorted([main, *popups[1:]]),
                       WAIT, "the windows but the first pop-up")
        self.assertFalse((self.desktop.app_config_dir / "pranë-orës.txt").exists())

        self.assertEqual(self.desktop.quit_from_tray(program), 0)
        state = json.loads((self.desktop.app_config_dir / ".window-state.json").read_text())
        self.assertEqual(sorted(state), ["doc-1", "doc-2", "doc-3", "doc-4", "main"])

    def test_scripts_open_windows_without_a_user_gesture(self):
        _, main, loaded = open_page(self.desktop, self.service, "/scripted")
        self.service.wait_for_report(lambda report: report.get("event") == "opened"
                                     and report["token"] == loaded["token"], WAIT)
        popups = wait_until(lambda: len(self.desktop.find_windows()) > SCRIPTED_POPUPS
                            and self.desktop.find_windows(), WAIT,
                            f"{SCRIPTED_POPUPS} pop-up windows")
        self.assertEqual(len(popups), SCRIPTED_POPUPS + 1)
        self.service.wait_for_report(lambda report: report.get("page") == "popup"
                                     and report["href"].endswith("n=scripted"), WAIT)
        self.assertEqual(self.wait_handled(1), [SCRIPTED_WEB_ADDRESS])

    def wait_placed(self, popup, target_id):
        """Waits for the pop-up's size and place, which it takes after it is shown."""
        last = []

        def placed():
            last[:] = [self.desktop.geometry(popup)]
            return last[0].size == POPUP_SIZE and _centred(last[0])

        try:
            wait_until(placed, WAIT, f"the pop-up from {target_id!r} at {POPUP_SIZE}, centred")
        except WaitTimeout as timeout:
            raise WaitTimeout(f"{timeout}; it is at {last[0]}") from None


def _centred(client):
    return all(abs(start + length / 2 - screen_length / 2) <= CENTRE_TOLERANCE
               for start, length, screen_length in ((client.x, client.width, SCREEN.width),
                                                    (client.y, client.height, SCREEN.height)))
