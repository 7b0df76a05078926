"""Page commands and the documents that send them, in the real program: a call is judged by the
document that sent it, never by an address the window is only about to load; a page cannot get
hold of the invoke key whatever it hooks; a call whose request a navigation cancelled runs once.
"""

import json
import unittest

from fake_service import NEVER, SERVICE_URL, FakeService
from page_driver import DrivenProgram
from test_bridge_commands_tls import (FEED, FEED_PATH, OTHER_PORT, OTHER_URL, badge,
                                      feed_requests, tooltip)
from test_start_page_tls import set_up_session
from waiting import wait_for_value, wait_until

WAIT = 10
# The page itself forbids its requests to the command protocol.
NO_PROTOCOL = {"Content-Security-Policy": "connect-src 'self'"}
FEED_DELAY = 3

# Wraps every built-in a transport could hand the key to and keeps each text they see, deep
# inside objects too, in window.seen.
HOOKS = """
    window.seen = new Set();
    const apply = Reflect.apply;
    const plain = (value) => Array.isArray(value) || [Object.prototype, null].includes(
        Object.getPrototypeOf(value));
    const keep = (value, depth = 0) => {
      if (typeof value === "string") { seen.add(value); return; }
      if (value instanceof String) { seen.add(value.valueOf()); return; }
      if (depth > 3 || value === null || typeof value !== "object") return;
      if (value instanceof Headers) { value.forEach((v, n) => { keep(n); keep(v); }); return; }
      if (!plain(value)) return;
      for (const name of Reflect.ownKeys(value)) {
        const found = Reflect.getOwnPropertyDescriptor(value, name);
        if (found && "value" in found) keep(found.value, depth + 1);
      }
    };
    const wrap = (owner, name) => {
      const original = owner[name];
      owner[name] = function (...args) {
        keep(this);
        keep(args);
        return apply(original, this, args);
      };
    };
    for (const name of ["set", "append"]) wrap(Headers.prototype, name);
    for (const name of ["slice", "concat", "toLowerCase"]) wrap(String.prototype, name);
    wrap(Promise.prototype, "then");
    wrap(window, "fetch");
    wrap(JSON, "stringify");
    wrap(Object, "fromEntries");
    wrap(Object, "entries");
    wrap(Object, "assign");
    wrap(Array, "from");
    wrap(window, "encodeURIComponent");
    wrap(Function.prototype, "call");
    wrap(Function.prototype, "apply");
    wrap(Function.prototype, "bind");
    wrap(Object.getPrototypeOf(window.webkit.messageHandlers.zolva), "postMessage");
    // Members that a request's options, its headers or a message may be asked for.
    for (const name of ["signal", "mode", "credentials", "cache", "redirect", "referrer",
                        "referrerPolicy", "integrity", "keepalive", "priority", "window",
                        "duplex", "toJSON", "headers", "body", "method", "invokeKey"]) {
      Object.defineProperty(Object.prototype, name, {
        configurable: true,
        get() { keep(this); return undefined; },
        set(value) {
          keep(value);
          Object.defineProperty(this, name, {value, writable: true, enumerable: true,
                                             configurable: true});
        },
      });
    }
"""

# Posts `badge` with count 77 straight to the message channel once for every text the hooks saw,
# each as the key; answers how each post settled.
POST_WITH_EVERY_SEEN_TEXT = """
    const post = (key) => new Promise((resolve, reject) => {
      const callback = __SHELL__.core.transformCallback(resolve, true);
      const error = __SHELL__.core.transformCallback(reject, true);
      const message = {cmd: "badge", callback, error, payload: {count: 77}, options: {},
                       invokeKey: key, page: location.href};
      const sent = window.webkit.messageHandlers.zolva.postMessage(JSON.stringify(message));
      Promise.resolve(sent).then((reply) => {
        if (typeof reply !== "string") return;
        const answer = JSON.parse(reply);
        (answer.ok ? resolve : reject)(answer.value);
      });
    });
    return await Promise.all([...seen].map((key) => settled(post(key), 2000)));
"""


class PageDocumentsTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        set_up_session(cls)
        cls.service = cls.enterClassContext(FakeService(cls.certificates))
        cls.other = cls.enterClassContext(FakeService(http_port=OTHER_PORT))
        cls.program = DrivenProgram(cls.desktop, cls.service)
        cls.hangs = 0

    def setUp(self):
        self.program.ensure_running()
        self.desktop.wait_for_window()
        self.tray = self.desktop.wait_for_tray_item()

    def open(self, service=None, base_url=SERVICE_URL, headers=None):
        return self.program.open(service or self.service, base_url, headers)

    def hanging_service_page(self):
        """A fresh address of the service that is requested but never answered."""
        type(self).hangs += 1
        path = f"/hang-{self.hangs}"
        self.service.add_page(path, "", delay=NEVER)
        return path

    def set_badge(self, count):
        self.assertEqual(self.open().run(badge({"count": count})), {"fulfilled": None})
        wait_for_value(self.tray.tooltip_title, tooltip(count), WAIT, "the tray tooltip")

    def test_hooks_of_a_page_never_see_the_invoke_key(self):
        # The page is granted, so any text that were the key would run its badge.
        self.set_badge(3)
        for name, headers in (("protocol", None), ("message channel", NO_PROTOCOL)):
            with self.subTest(transport=name):
                page = self.open(headers=headers)
                page.run(HOOKS)
                self.assertEqual(page.run(badge({"count": 3})), {"fulfilled": None})
                self.assertEqual(page.run("""
                    return await settled(__SHELL__.core.invoke("plugin:app|name", {},
                                                                {headers: {"X-Extra": "1"}}));
                """), {"fulfilled": "Zolva"})
                outcomes = page.run(POST_WITH_EVERY_SEEN_TEXT)
                self.assertTrue(outcomes)
                self.assertEqual([outcome for outcome in outcomes if "pending" not in outcome],
                                 [])
                self.assertEqual(self.tray.tooltip_title(), tooltip(3))

    def test_a_page_outside_the_grants_runs_nothing_while_a_redirect_is_pending(self):
        self.set_badge(2)
        target = self.hanging_service_page()
        self.other.add_page("/redir", "", status=302,
                            headers={"Location": f"{SERVICE_URL}{target}"})
        # Over the message channel, which once judged a call by the address being loaded.
        page = self.open(self.other, OTHER_URL, NO_PROTOCOL)
        refusal = {"rejected": "Command badge not allowed by ACL"}
        self.assertEqual(page.run(badge({"count": 4})), refusal)
        # While the window loads another address the page can fetch nothing, so this one step
        # leaves, waits, calls and stops the load.
        sent = page.run("""
            const started = performance.now();
            location.href = "/redir";
            await sleep(2000);
            const waited = performance.now() - started;
            const calls = [];
            for (let count = 40; count < 80; count += 1) {
              calls.push(settled(__SHELL__.core.invoke("badge", {count}), 3000));
            }
            const outcomes = await Promise.all(calls);
            window.stop();
            return {waited, outcomes};
        """)
        hang = self.service.wait_for_request(lambda request: request.path == target, WAIT)
        redirect = self.other.wait_for_request(lambda request: request.path == "/redir", WAIT)
        step_fetched = max(request.time for request in self.other.requests()
                           if request.path.startswith(f"/driver/{page.name}/")
                           and request.time < redirect.time)
        self.assertLess(hang.time, step_fetched + sent["waited"] / 1000,
                        "the calls went before the window was loading the granted address")
        self.assertEqual(sent["outcomes"], [refusal] * 40)
        self.assertEqual(self.tray.tooltip_title(), tooltip(2))

    def test_a_call_whose_request_a_navigation_cancels_runs_once(self):
        self.service.add_page(FEED_PATH, json.dumps(FEED), "application/json", delay=FEED_DELAY)
        feeds_before = len(feed_requests(self.service))
        page = self.open()
        page.run("""
            window.warnings = [];
            const warn = console.warn.bind(console);
            console.warn = (...args) => { warnings.push(args.join(" ")); warn(...args); };
            window.call = settled(__SHELL__.core.invoke("update_info"), 15000);
        """)
        # The shell is fetching the feed for the call: now the window starts to leave the page,
        # which cancels the call's request, and the page stays when the load is stopped.
        wait_until(lambda: len(feed_requests(self.service)) > feeds_before, WAIT,
                   "the shell's request for the feed")
        target = self.hanging_service_page()
        outcome = page.run(f"""
            location.href = {json.dumps(target)};
            await sleep(500);
            window.stop();
            return [await call, warnings];
        """, timeout=30)
        self.assertEqual(outcome, [{"fulfilled": {"version": "9.1.0", "notes": FEED["notes"]}},
                                   []])
        self.assertEqual(page.run(badge({"count": 5})), {"fulfilled": None})
        page.run(f"await sleep({FEED_DELAY * 1000});")
        self.assertEqual(len(feed_requests(self.service)) - feeds_before, 1)


if __name__ == "__main__":
    unittest.main()
