"""Page commands through the page bridge in the real program: the unread badge on the window's
icon and in the tray tooltip, the refusals for bad arguments and for pages outside the grants,
calls without the right key, calls in flight side by side, a call that draws a settled call's id
again, and the message transport for a page that may not reach the command protocol.

The program's own pages are not among the callers: the test cannot put a script into them."""

import json
import subprocess
import unittest

from fake_service import SERVICE_URL, FakeService
from page_driver import DrivenProgram
from test_start_page_tls import set_up_session
from waiting import wait_for_value, wait_until

WAIT = 10
# How long a call that must never settle is watched.
UNANSWERED_MS = 3000
OTHER_PORT = 3000
OTHER_URL = f"http://localhost:{OTHER_PORT}"
GRANTED_HTTP_URLS = ("http://localhost:8077", "http://127.0.0.1:8077")
FEED_PATH = "/downloads/desktop/latest.json"
BAD_ARGS = "invalid args `count` for command `badge`: "
FEED = {"version": "v9.1.0", "notes": "Shënime për versionin e ri", "url": f"{SERVICE_URL}/z.exe",
        "signature": "e2e"}


def tooltip(count):
    if count == 0:
        return "Zolva"
    if count == 1:
        return "Zolva · 1 njoftim i ri"
    return f"Zolva · {count} njoftime të reja"


def badge(args):
    """A step body that calls badge with `args` and answers how the call settled."""
    return f"return await settled(__SHELL__.core.invoke('badge', {json.dumps(args)}))"


def feed_requests(service):
    return [request for request in service.requests() if request.path == FEED_PATH]


def window_icon(desktop, wid):
    """The first image of the window's _NET_WM_ICON as (width, height, ARGB pixels)."""
    output = subprocess.run(["xprop", "-id", str(wid), "-notype", "-f", "_NET_WM_ICON", "32c",
                             "_NET_WM_ICON"], env=desktop.env(), capture_output=True, text=True,
                            timeout=WAIT, check=True).stdout
    _, _, values = output.partition("=")
    numbers = [int(value) for value in values.split(",")]
    width, height = numbers[:2]
    return width, height, numbers[2:2 + width * height]


def coral_pixels(icon):
    """How many opaque pixels have the badge disc's coral (#FF6B57), allowing for scaling."""
    def coral(argb):
        alpha, red, green, blue = argb.to_bytes(4, "big")
        return alpha == 255 and red >= 0xF0 and 0x58 <= green <= 0x80 and 0x44 <= blue <= 0x6A

    return sum(map(coral, icon[2]))


class PageCommandsTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        set_up_session(cls)
        cls.service = cls.enterClassContext(FakeService(cls.certificates))
        cls.service.add_page(FEED_PATH, json.dumps(FEED),
                             "application/json")
        cls.other = cls.enterClassContext(FakeService(http_port=OTHER_PORT))
        cls.program = DrivenProgram(cls.desktop, cls.service)

    def setUp(self):
        self.program.ensure_running()
        self.wid = self.desktop.wait_for_window()
        self.tray = self.desktop.wait_for_tray_item()

    def open(self, service=None, base_url=SERVICE_URL, headers=None):
        return self.program.open(service or self.service, base_url, headers)

    def new_notices(self, before):
        """The summaries of the notifications shown after the first `before`."""
        return [notice["summary"] for notice in self.desktop.notifications()[before:]]

    def assert_tooltip(self, count):
        wait_for_value(self.tray.tooltip_title, tooltip(count), WAIT, "the tray tooltip")

    def test_badge_puts_the_count_on_the_window_icon_and_in_the_tray_tooltip(self):
        page = self.open()
        self.assertEqual(page.run(badge({"count": 0})), {"fulfilled": None})
        plain = window_icon(self.desktop, self.wid)
        self.assertEqual(coral_pixels(plain), 0)
        icons = {}
        for count in (3, 1, 0):
            with self.subTest(count=count):
                self.assertEqual(page.run(badge({"count": count})), {"fulfilled": None})
                self.assert_tooltip(count)
                icons[count] = window_icon(self.desktop, self.wid)
        self.assertGreater(coral_pixels(icons[3]), 0, "no badge on the icon for 3")
        self.assertGreater(coral_pixels(icons[1]), 0, "no badge on the icon for 1")
        self.assertNotEqual(icons[3], icons[1], "3 and 1 show the same badge")
        self.assertEqual(icons[0], plain, "0 did not take the badge off")

    def test_bad_counts_are_refused_and_change_nothing(self):
        page = self.open()
        page.run(badge({"count": 4}))
        self.assert_tooltip(4)
        icon = window_icon(self.desktop, self.wid)
        # The page's JSON cannot tell 3.0 from 3, so a fraction stands for the non-integers.
        for args in ({"count": -1}, {"count": 2.5}, {"count": "3"}, {"count": 4294967296},
                     {"count": None}, {"count": True}):
            with self.subTest(args=args):
                refusal = page.run(badge(args))["rejected"]
                self.assertTrue(refusal.startswith(BAD_ARGS), refusal)
                self.assertGreater(len(refusal), len(BAD_ARGS), refusal)
        self.assertEqual(page.run(badge({})),
                         {"rejected": BAD_ARGS + "command badge missing required key count"})
        self.assertEqual(self.tray.tooltip_title(), tooltip(4))
        self.assertEqual(window_icon(self.desktop, self.wid), icon)
        self.assertEqual(page.run(badge({"count": 4294967295})), {"fulfilled": None})
        self.assert_tooltip(4294967295)

    def test_pages_of_the_granted_http_origins_may_call(self):
        for count, base_url in enumerate(GRANTED_HTTP_URLS, start=5):
            with self.subTest(origin=base_url):
                page = self.open(base_url=base_url)
                self.assertEqual(page.run(badge({"count": count})), {"fulfilled": None})
                self.assert_tooltip(count)

    def test_pages_outside_the_grants_see_the_bridge_but_every_call_is_refused(self):
        # zolva.localhost reaches the loopback like every *.localhost name, but the program
        # serves nothing there: its own pages come from its own scheme.
        for base_url in (OTHER_URL, f"http://zolva.localhost:{OTHER_PORT}"):
            with self.subTest(origin=base_url):
                self.assert_every_call_refused(base_url)

    def assert_every_call_refused(self, base_url):
        self.open().run(badge({"count": 2}))
        self.assert_tooltip(2)
        notices_before = len(self.desktop.notifications())
        page = self.open(self.other, base_url)
        self.assertEqual(page.run("return [typeof window.__SHELL__, window.isShell]"),
                         ["object", True])
        calls = {
            "__SHELL__.core.invoke('badge', {count: 7})": "Command badge not allowed by ACL",
            "__SHELL__.core.invoke('update_info')": "Command update_info not allowed by ACL",
            "__SHELL__.core.invoke('update_install')":
                "Command update_install not allowed by ACL",
            "__SHELL__.notification.channels()":
                "Command plugin:notification|list_channels not allowed by ACL",
            "Notification.requestPermission()":
                "Command plugin:notification|request_permission not allowed by ACL",
            "__SHELL__.core.invoke('plugin:window|title', {label: 'main'})":
                "Command plugin:window|title not allowed by ACL",
        }
        for call, refusal in calls.items():
            with self.subTest(call=call):
                self.assertEqual(page.run(f"return await settled({call})"), {"rejected": refusal})
        # The page's notification goes the same way; the refusal does not reach the page.
        page.run("new Notification('Nga porta 3000', {body: 'x'}); await sleep(1000);")
        self.assertEqual(self.new_notices(notices_before), [])
        self.assertEqual(self.tray.tooltip_title(), tooltip(2))

    def test_calls_without_the_right_key_are_never_answered_and_run_nothing(self):
        page = self.open()
        page.run(badge({"count": 6}))
        self.assert_tooltip(6)
        outcomes = page.run(f"""
            const request = (headers) => fetch("ipc://localhost/badge", {{
              method: "POST",
              headers: {{"Content-Type": "application/json", "Zolva-Callback": "1",
                         "Zolva-Error": "2", ...headers}},
              body: JSON.stringify({{count: 1}}),
            }}).then((response) => response.status);
            const message = new Promise((resolve, reject) => {{
              const callback = __SHELL__.core.transformCallback(resolve, true);
              const error = __SHELL__.core.transformCallback(reject, true);
              window.webkit.messageHandlers.zolva.postMessage(JSON.stringify({{
                cmd: "badge", callback, error, payload: {{count: 2}}, options: {{}},
                invokeKey: "wrong",
              }}));
            }});
            return await Promise.all([
              settled(request({{"Zolva-Invoke-Key": "wrong"}}), {UNANSWERED_MS}),
              settled(message, {UNANSWERED_MS}),
              settled(request({{}}), {UNANSWERED_MS}),
            ]);
        """)
        self.assertEqual(outcomes, [{"pending": True}, {"pending": True}, {"fulfilled": 500}])
        self.assertEqual(self.tray.tooltip_title(), tooltip(6))

    def test_calls_in_flight_each_get_their_own_answer(self):
        page = self.open()
        # Each call alone, then all at once. update_info waits for the service's feed on a
        # worker thread, so the badges, answered at once, overtake it.
        outcomes = page.run("""
            const { invoke } = __SHELL__.core;
            const calls = [
              () => invoke("update_info"), () => invoke("badge", {count: 9}),
              () => invoke("badge", {count: "x"}), () => invoke("badge", {count: -2}),
            ];
            const alone = [];
            for (const call of calls) alone.push(await settled(call()));
            const order = [];
            const together = await Promise.all(calls.map((call, index) => settled(call()).then(
              (outcome) => { order.push(index); return outcome; })));
            return {alone, together, order};
        """)
        alone = outcomes["alone"]
        self.assertEqual(alone[:2], [{"fulfilled": {"version": "9.1.0", "notes": FEED["notes"]}},
                                     {"fulfilled": None}])
        self.assertEqual([list(outcome) for outcome in alone[2:]], [["rejected"]] * 2)
        self.assertNotEqual(alone[2], alone[3])
        self.assertEqual(outcomes["together"], alone)
        self.assertEqual(outcomes["order"][-1], 0, f"settled in the order {outcomes['order']}")
        self.assert_tooltip(9)

    def test_a_call_that_draws_a_settled_calls_id_again_still_runs(self):
        page = self.open()
        # A settled call's ids are free again in the page, and a long-lived page draws one
        # again now and then: the second call reuses the first one's success id.
        outcomes = page.run("""
            const draw = crypto.getRandomValues.bind(crypto);
            const ids = [5, 6, 5, 7];
            crypto.getRandomValues = (array) => {
              if (ids.length === 0) return draw(array);
              array[0] = ids.shift();
              return array;
            };
            const first = await settled(__SHELL__.core.invoke("badge", {count: 3}));
            const second = await settled(__SHELL__.core.invoke("badge", {count: 4}));
            return [first, second];
        """)
        self.assertEqual(outcomes, [{"fulfilled": None}] * 2)
        self.assert_tooltip(4)

    def test_page_that_may_not_reach_the_protocol_is_answered_over_messages(self):
        notices_before = len(self.desktop.notifications())
        page = self.open(headers={"Content-Security-Policy": "connect-src 'self'"})
        page.run("""
            window.refused = [];
            document.addEventListener("securitypolicyviolation",
                                      (event) => refused.push(event.blockedURI));
            window.warnings = [];
            const warn = console.warn.bind(console);
            console.warn = (...args) => { warnings.push(args.join(" ")); warn(...args); };
        """)
        feeds_before = len(feed_requests(self.service))
        # The first call is the one the protocol refused: it still runs once, answered once.
        self.assertEqual(page.run("return await settled(__SHELL__.core.invoke('update_info'))"),
                         {"fulfilled": {"version": "9.1.0", "notes": FEED["notes"]}})
        for count in (11, 12):
            with self.subTest(count=count):
                self.assertEqual(page.run(badge({"count": count})), {"fulfilled": None})
                self.assert_tooltip(count)
        page.run("new Notification('Pa protokoll', {body: 'Teksti'});")
        wait_until(lambda: self.new_notices(notices_before), WAIT, "the page's notification")
        # Only the first call tried the protocol; an answer that came twice would find its
        # callback gone and warn as well.
        refused, warnings = page.run("await sleep(500); return [refused, warnings];")
        self.assertEqual([address.split(":")[0] for address in refused], ["ipc"])
        self.assertEqual(len(warnings), 1, warnings)
        self.assertEqual(self.new_notices(notices_before), ["Pa protokoll"])
        self.assertEqual(len(feed_requests(self.service)) - feeds_before, 1)


if __name__ == "__main__":
    unittest.main()
