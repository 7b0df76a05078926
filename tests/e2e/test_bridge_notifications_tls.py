"""A service page's Web notifications in the real program: shown by the desktop's notification
server, permission granted, and a click on one reaching the page's action listeners, long
messages included."""

import json
import unittest

from fake_service import SERVICE_URL, FakeService
from page_driver import DrivenProgram
from test_start_page_tls import set_up_session
from waiting import wait_until

WAIT = 10
APP_ID = "com.zolvamo.desktop"
# Long enough that its action message is over the 8,192 bytes that go straight into the page,
# with a letter outside ASCII so that a wrong decoding shows; the page makes it the same way.
LONG_BODY = "Zolva ë " * 1250
LONG_BODY_SCRIPT = '"Zolva ë ".repeat(1250)'
CHANNEL_FETCH = "plugin:__channel__|fetch"


class PageNotificationsTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        set_up_session(cls)
        cls.service = cls.enterClassContext(FakeService(cls.certificates))
        cls.program = DrivenProgram(cls.desktop, cls.service)

    def setUp(self):
        self.program.ensure_running()
        self.page = self.program.open(self.service, SERVICE_URL)
        self.notices_before = len(self.desktop.notifications())

    def wait_for_notices(self, summaries):
        """The desktop's records of the page's notifications with these summaries, in order."""
        def shown():
            notices = self.desktop.notifications()[self.notices_before:]
            return notices if [notice["summary"] for notice in notices] == summaries else None

        return wait_until(shown, WAIT, f"the notifications {summaries}")

    def test_page_notification_is_shown_by_the_desktop(self):
        permissions = self.page.run("""
            const before = Notification.permission;
            const asked = await settled(Notification.requestPermission());
            new Notification("Titulli", {body: "Teksti"});
            return [before, asked, Notification.permission];
        """)
        self.assertEqual(permissions, ["granted", {"fulfilled": "granted"}, "granted"])
        (notice,) = self.wait_for_notices(["Titulli"])
        self.assertEqual((notice["body"], notice["hints"].get("desktop-entry")),
                         ("Teksti", APP_ID))
        self.assertEqual(self.page.run("return await settled(__SHELL__.notification.channels())"),
                         {"rejected": "Command list_channels not found"})

    def test_click_reaches_the_action_listeners_in_order_long_messages_too(self):
        notifications = [("Njoftimi 1", "i shkurtër"), ("Njoftimi 2", LONG_BODY),
                         ("Njoftimi 3", "edhe një i shkurtër")]
        # Written out, the long body would fill every failure message.
        shown = json.dumps(notifications).replace(json.dumps(LONG_BODY), LONG_BODY_SCRIPT)
        self.page.run(f"""
            window.actions = [];
            window.requested = [];
            const internals = window.__ZOLVA_INTERNALS__;
            const send = internals.ipc;
            internals.ipc = (message) => {{
              requested.push(message.cmd);
              return send(message);
            }};
            await __SHELL__.notification.onAction((action) => actions.push(action));
            for (const [title, body] of {shown}) {{
              new Notification(title, {{body}});
            }}
        """)
        notices = self.wait_for_notices([title for title, _ in notifications])
        # The clicks come back to back, so the short third message arrives while the long
        # second one is still being fetched, and must wait for it.
        self.desktop.invoke_notification_actions([notice["id"] for notice in notices])
        actions, fetches = self.page.run(f"""
            for (let waited = 0; actions.length < 3 && waited < {WAIT * 1000}; waited += 50) {{
              await sleep(50);
            }}
            const fetches = requested.filter((command) => command === {json.dumps(CHANNEL_FETCH)});
            return [actions, fetches];
        """, timeout=2 * WAIT)
        self.assertEqual([(action["actionId"], action["inputValue"]) for action in actions],
                         [("tap", None)] * len(notifications))
        self.assertEqual([(action["notification"]["title"], action["notification"]["body"])
                          for action in actions], notifications)
        self.assertEqual(len(fetches), 1, "the long message was not fetched exactly once")


if __name__ == "__main__":
    unittest.main()
