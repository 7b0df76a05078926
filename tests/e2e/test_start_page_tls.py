"""The start page against a fake service: what it says while the service cannot be reached, how
long it waits between attempts, and the hand-over to the login page.

The page's texts are read through the start-page probe (start_page_probe.py), which shows the
same packed page from the same own origin; the hand-over is checked with the real program.
"""

import socket
import tempfile
import time
import unittest

import tls
from desktop import Desktop
from fake_service import HOST, HTTPS_PORT, SERVICE_URL, FakeService, Ping
from start_page_probe import StartPageProbe, probe_binary
from waiting import wait_until

PING_PATH = "/api/v1/ping"
OWN_ORIGIN = "zolva://localhost"
NO_NETWORK = "Pa internet."
NOT_THE_SERVICE = "Zolva nuk po përgjigjet tani."
UNREACHABLE = "Zolva nuk po përgjigjet tani. Kontrollo internetin."
PING_TIMEOUT = 12
# Slack for timer ticks and request round trips on a busy machine (end-to-end files run side
# by side).
TOLERANCE = 1.5
# The back-off table runs on a clock this many times faster; the other cases keep real time.
TIME_SCALE = 5
SCALED_TOLERANCE = 0.5


def countdown(text, left):
    return f"{text} Provohet sërish pas {left} sekondash."


def ping_times(service):
    return [request.time for request in service.requests()
            if request.path == PING_PATH and request.method == "GET"]


def intervals(times):
    return [later - earlier for earlier, later in zip(times, times[1:])]


def https_service(certificates, ping=Ping.GOOD):
    """The fake service on port 443 only: the start page never uses plain HTTP."""
    service = FakeService(certificates, http_port=None)
    service.ping = ping
    return service


def set_up_session(test_class, **desktop_options):
    """A desktop session and a trusted test CA for the whole class."""
    tls.require_root("serve the fake service on port 443 and trust its test CA")
    test_class.desktop = test_class.enterClassContext(Desktop(**desktop_options))
    folder = test_class.enterClassContext(tempfile.TemporaryDirectory(prefix="zolva-tls-"))
    test_class.certificates = tls.make_certificates(folder)
    test_class.enterClassContext(tls.trusted_ca(test_class.certificates.ca_certificate))


class StartPageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        probe_binary()
        set_up_session(cls, tray_watcher=False)

    def service(self, ping):
        return https_service(self.certificates, ping)

    def probe(self, own_network=False, time_scale=1):
        return StartPageProbe(self.desktop, own_network, time_scale)

    def assert_notes_begin_with(self, probe, expected):
        # The countdown goes on while the test reads: a busy machine may show the next second.
        self.assertEqual(probe.notes()[:len(expected)], expected)

    def assert_looks_offline_exactly_while_counting_down(self, probe):
        for state in probe.states():
            counting = bool(state["note"])
            self.assertEqual((state["offline"], state["retryHidden"]), (counting, not counting),
                             state)

    def test_answer_not_from_the_service_counts_down_and_tries_again(self):
        for ping in (Ping.SERVER_ERROR, Ping.HTML, Ping.WRONG_CASE):
            with self.subTest(ping=ping.value), self.service(ping) as service, \
                    self.probe() as probe:
                probe.wait_for_note(countdown(NOT_THE_SERVICE, 10))
                self.assert_notes_begin_with(probe, [countdown(NOT_THE_SERVICE, left)
                                                     for left in (5, 4, 3, 2, 1, 10)])
                self.assert_looks_offline_exactly_while_counting_down(probe)
                self.assertEqual(probe.states()[0]["href"], OWN_ORIGIN + "/index.html")
                (interval,) = intervals(ping_times(service))
                self.assertAlmostEqual(interval, 5, delta=TOLERANCE)

    def test_unreachable_service(self):
        # No fake service this time.
        with socket.socket() as client:
            self.assertNotEqual(client.connect_ex((HOST, HTTPS_PORT)), 0,
                                f"another program serves port {HTTPS_PORT}")
        with self.probe() as probe:
            probe.wait_for_note(countdown(UNREACHABLE, 4))
            self.assert_notes_begin_with(probe,
                                         [countdown(UNREACHABLE, 5), countdown(UNREACHABLE, 4)])
            self.assert_looks_offline_exactly_while_counting_down(probe)

    def test_no_network_counts_down_and_network_coming_back_tries_at_once(self):
        with self.probe(own_network=True) as probe:
            probe.wait_for_note(countdown(NO_NETWORK, 10))
            self.assert_notes_begin_with(
                probe, [countdown(NO_NETWORK, left) for left in (5, 4, 3, 2, 1, 10)])
            up = time.monotonic()
            probe.bring_network_up()
            # The wait is back at 5 and the next attempt comes long before the 10 s are over;
            # only loopback works in the probe's network, so that attempt fails to connect.
            probe.wait_for_note(countdown(UNREACHABLE, 5), timeout=9, after=up)
            self.assert_looks_offline_exactly_while_counting_down(probe)

    def test_unanswered_ping_gives_up_after_12_seconds(self):
        with self.service(Ping.HANG) as service, self.probe() as probe:
            asked = service.wait_for_request(lambda request: request.path == PING_PATH).time
            shown = probe.wait_for_note(countdown(UNREACHABLE, 5), timeout=PING_TIMEOUT + 8)
            self.assertAlmostEqual(shown["seen"] - asked, PING_TIMEOUT, delta=TOLERANCE)
            self.assert_notes_begin_with(probe, [countdown(UNREACHABLE, 5)])

    def test_retry_and_online_event_reset_the_wait_and_try_at_once(self):
        for command in ("retry", "online"):
            with self.subTest(command=command), self.service(Ping.SERVER_ERROR) as service, \
                    self.probe() as probe:
                # The first failure has doubled the wait to 10 by now.
                probe.wait_for_note(countdown(NOT_THE_SERVICE, 4))
                sent = time.monotonic()
                probe.send(command)
                probe.wait_for_note(countdown(NOT_THE_SERVICE, 3), after=sent)
                self.assert_notes_begin_with(probe, [countdown(NOT_THE_SERVICE, left)
                                                     for left in (5, 4, 5, 4, 3)])
                _, second = ping_times(service)
                self.assertLess(second - sent, TOLERANCE)

    def test_consecutive_failures_wait_5_10_20_30_30_seconds(self):
        waits = [5, 10, 20, 30, 30]
        with self.service(Ping.SERVER_ERROR) as service, \
                self.probe(time_scale=TIME_SCALE) as probe:
            def all_pings():
                times = ping_times(service)
                return times if len(times) > len(waits) else None

            times = wait_until(all_pings, sum(waits) / TIME_SCALE + 10 * TOLERANCE,
                               f"{len(waits) + 1} pings")
            for measured, expected in zip(intervals(times), waits):
                self.assertAlmostEqual(measured, expected / TIME_SCALE, delta=SCALED_TOLERANCE)
            probe.wait_for_note(countdown(NOT_THE_SERVICE, 30), after=times[-1])
            # Every second of every countdown, down to 1, then the sixth one starting at 30.
            lefts = [left for wait in waits for left in range(wait, 0, -1)] + [30]
            self.assert_notes_begin_with(probe,
                                         [countdown(NOT_THE_SERVICE, left) for left in lefts])
            self.assert_looks_offline_exactly_while_counting_down(probe)


class HandOverTest(unittest.TestCase):
    """The real program with a service that answers as itself."""

    @classmethod
    def setUpClass(cls):
        set_up_session(cls)

    def test_good_ping_replaces_the_start_page_with_the_login_page(self):
        self.desktop.clear_program_files()
        service = self.enterContext(https_service(self.certificates))
        self.addCleanup(self.desktop.stop_programs)
        self.desktop.start_program()
        report = service.wait_for_report(lambda report: report.get("page") == "kycu")
        # history.length 1: the start page left no entry to go back to.
        self.assertEqual((report["href"], report["historyLength"]),
                         (SERVICE_URL + "/kycu?desktop=1", 1))
        ping = service.wait_for_request(lambda request: request.path == PING_PATH)
        self.assertEqual((ping.method, ping.origin), ("GET", OWN_ORIGIN))
        login = service.wait_for_request(lambda request: request.path == "/kycu")
        self.assertEqual((login.method, login.query), ("GET", "desktop=1"))
