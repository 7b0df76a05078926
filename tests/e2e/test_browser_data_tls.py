"""The web view's browser data outlives the program: a login cookie the service set in one run is
sent to it again in the next, as a browser does; a session cookie is not."""

import time
import unittest

from click_page import click_page, open_page
from fake_service import FakeService
from test_start_page_tls import set_up_session

WAIT = 20
LASTING_COOKIE = "sesioni=7f3a9c"
SESSION_COOKIE = "skeda=pacientet"


class BrowserDataTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        set_up_session(cls)
        cls.service = cls.enterClassContext(FakeService(cls.certificates))
        cls.service.add_page(
            "/login", click_page("login", script=f'document.cookie = "{SESSION_COOKIE}; path=/";'),
            headers={"Set-Cookie": f"{LASTING_COOKIE}; Max-Age=86400; Path=/; Secure; HttpOnly"})

    def setUp(self):
        self.desktop.clear_program_files()
        self.addCleanup(self.desktop.stop_programs)

    def test_lasting_cookies_come_back_after_a_restart(self):
        program, _, _ = open_page(self.desktop, self.service, "/login")
        self.assertEqual(self.desktop.quit_from_tray(program), 0)
        restarted = time.monotonic()
        self.desktop.start_program()
        login = self.service.wait_for_request(
            lambda request: request.path == "/kycu" and request.time > restarted, WAIT)
        self.assertEqual(login.headers.get("cookie"), LASTING_COOKIE)
