"""Where a service page's links and new windows go: outside addresses to the system's default
handler while the page stays, the service's own addresses into pop-up windows of the program,
and frames of other sites load in place as in a browser."""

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
OUTSIDE_PORT = 8443
# Where the service's /bounce redirects to.
BOUNCE_ADDRESS = "https://example.org/pas?ridrejtim=1"
# Out of reach in the test's network.
UNREACHABLE_ADDRESS = "https://example.org/pagesa?nr=3"

LINK_TARGETS = [
    Target("file", "a", {"href": "file:///etc/hostname"}),
    Target("web", "a", {"href": WEB_ADDRESS}),
    Target("mail", "a", {"href": MAIL_ADDRESS}),
    Target("bounce", "a", {"href": "/bounce"}),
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

MODIFIER_TARGETS = [
    Target("internal", "a", {"href": "/popup?n=modifier"}),
    Target("outside", "a", {"href": WEB_ADDRESS}),
    Target("where", "button"),
]
# Ways to ask for a link in a new window: (mouse button, keys held).
NEW_WINDOW_CLICKS = [(1, ("ctrl",)), (1, ("shift",)), (2, ())]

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


def frame_targets(outside_url):
    """A frame of another site, loaded through a redirect, above a button of the page's own."""
    return [Target("frame", "iframe", {"src": f"{outside_url}/frame-start"}),
            Target("where", "button")]


FRAME_TARGETS = [Target("next", "a", {"href": "/frame?n=2"})]


class LinksAndPopupsTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        set_up_session(cls)
        cls.service = cls.enterClassContext(
            FakeService(cls.certificates, outside_https_port=OUTSIDE_PORT))
        cls.service.add_page("/links", click_page("links", LINK_TARGETS))
        cls.service.add_page("/popups", click_page("popups", POPUP_TARGETS))
        cls.service.add_page("/popup", click_page("popup"))
        cls.service.add_page("/modifiers", click_page("modifiers", MODIFIER_TARGETS))
        cls.service.add_page("/scripted", click_page("scripted", script=SCRIPTED_OPENS))
        outside = cls.service.outside_url()
        cls.service.add_page("/framed", click_page("framed", frame_targets(outside)))
        cls.service.add_page("/frame-start", b"", status=302,
                             headers={"Location": f"{outside}/frame?n=1"})
        cls.service.add_page("/frame", click_page("frame", FRAME_TARGETS))
        cls.service.add_page("/bounce", b"", status=302, headers={"Location": BOUNCE_ADDRESS})
        cls.wanderings = {"reachable": f"{outside}/elsewhere", "unreachable": UNREACHABLE_ADDRESS}
        for name, address in cls.wanderings.items():
            cls.service.add_page(f"/wander-{name}", click_page(
                f"wander-{name}", [Target("where", "button")],
                f"setTimeout(() => {{ location.href = {json.dumps(address)}; }}, 500);"))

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
        for target_id in ("file", "web", "mail"):
            click_target(self.desktop, wid, LINK_TARGETS, target_id)
            self.wait_click(loaded, target_id)
        # The service's own address starts loading, which stops the page's report of the click;
        # its redirect elsewhere is judged before it is followed.
        click_target(self.desktop, wid, LINK_TARGETS, "bounce")
        # The file link was clicked first: had it been handed on, it would lead the log.
        self.assertEqual(self.wait_handled(3), [WEB_ADDRESS, MAIL_ADDRESS, BOUNCE_ADDRESS])
        click_target(self.desktop, wid, LINK_TARGETS, "where")
        self.assertEqual(self.wait_click(loaded, "where")["href"], SERVICE_URL + "/links")
        self.assertEqual(self.handled(), [WEB_ADDRESS, MAIL_ADDRESS, BOUNCE_ADDRESS])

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

    def test_scripts_leaving_for_other_sites_hand_them_on(self):
        """A page's script, with no user's gesture, takes the window to another site: whether that
        site answers or not, it goes to the default handler once and the page stays."""
        for name, address in self.wanderings.items():
            with self.subTest(name):
                self.desktop.stop_programs()
                self.handled_before = len(self.desktop.handler_log())
                _, wid, loaded = open_page(self.desktop, self.service, f"/wander-{name}")
                self.assertEqual(self.wait_handled(1), [address])
                click_target(self.desktop, wid, [Target("where", "button")], "where")
                self.assertEqual(self.wait_click(loaded, "where")["href"],
                                 f"{SERVICE_URL}/wander-{name}")
                self.assertEqual(self.handled(), [address])

    def test_modifier_and_middle_clicks_on_links_ask_for_new_windows(self):
        _, main, loaded = open_page(self.desktop, self.service, "/modifiers")
        popups = []
        for button, keys in NEW_WINDOW_CLICKS:
            with self.subTest(button=button, keys=keys):
                click_target(self.desktop, main, MODIFIER_TARGETS, "internal", button, keys)
                (popup,) = wait_until(
                    lambda: [wid for wid in self.desktop.find_windows()
                             if wid not in (main, *popups)], WAIT, "a pop-up window")
                popups.append(popup)
                click_target(self.desktop, main, MODIFIER_TARGETS, "outside", button, keys)
                self.assertEqual(self.wait_handled(len(popups))[-1], WEB_ADDRESS)
        self.assertEqual(len(self.handled()), len(NEW_WINDOW_CLICKS))
        wait_until(lambda: len([report for report in self.service.reports()
                                if report.get("page") == "popup"
                                and report["href"].endswith("n=modifier")])
                   == len(NEW_WINDOW_CLICKS), WAIT, "the internal link in every pop-up")
        click_target(self.desktop, main, MODIFIER_TARGETS, "where")
        self.assertEqual(self.wait_click(loaded, "where")["href"], SERVICE_URL + "/modifiers")

    def test_scripts_open_windows_without_a_user_gesture(self):
        _, main, loaded = open_page(self.desktop, self.service, "/scripted")
        self.service.wait_for_report(lambda report: report.get("event") == "opened"
                                     and report["token"] == loaded["token"], WAIT)
        windows = wait_until(lambda: len(self.desktop.find_windows()) > SCRIPTED_POPUPS
                             and self.desktop.find_windows(), WAIT,
                             f"{SCRIPTED_POPUPS} pop-up windows")
        self.assertEqual(len(windows), SCRIPTED_POPUPS + 1)
        self.service.wait_for_report(lambda report: report.get("page") == "popup"
                                     and report["href"].endswith("n=scripted"), WAIT)
        self.assertEqual(self.wait_handled(1), [SCRIPTED_WEB_ADDRESS])

    def test_frames_of_other_sites_load_in_place(self):
        _, main, loaded = open_page(self.desktop, self.service, "/framed")
        outside = self.service.outside_url()

        def frame_loaded(number):
            return self.service.wait_for_report(
                lambda report: report.get("page") == "frame" and report.get("event") == "load"
                and report["href"] == f"{outside}/frame?n={number}", WAIT)

        frame_loaded(1)
        # A user's click inside the frame navigates the frame, not the window.
        click_target(self.desktop, main, frame_targets(outside), "frame")
        frame_loaded(2)
        click_target(self.desktop, main, frame_targets(outside), "where")
        self.assertEqual(self.wait_click(loaded, "where")["href"], SERVICE_URL + "/framed")
        self.assertEqual(self.handled(), [])

    def wait_placed(self, popup, target_id):
        """Waits for the pop-up's size and place, which it takes after it is shown."""
        last = []

        def placed():
            last[:] = [self.desktop.geometry(popup)]
            return last[0].size == POPUP_SIZE and last[0].centred_on(SCREEN.width, SCREEN.height)

        try:
            wait_until(placed, WAIT, f"the pop-up from {target_id!r} at {POPUP_SIZE}, centred")
        except WaitTimeout as timeout:
            raise WaitTimeout(f"{timeout}; it is at {last[0]}") from None
