"""Drives the start-page probe (probe/start_page_probe.cpp): a window on the program's own start
page that prints the page's visible state as JSON lines and takes commands on stdin.

    with StartPageProbe(desktop) as probe:
        state = probe.wait_for(lambda s: s["offline"])
        probe.send("retry")

Each state is a dict with "href", "note", "offline", "retryHidden", "historyLength", "ms" (the
probe's clock) and "seen" (time.monotonic() when the test read it, comparable with the fake
service's request times). Use from the test's main thread.
"""

import json
import os
import subprocess
import threading
import time
import unittest

import processes
from waiting import WaitTimeout

WAIT_TIMEOUT = 20
EXIT_TIMEOUT = 10


def probe_binary():
    """The probe: ZOLVA_START_PAGE_PROBE, which CTest sets; without it the test is skipped."""
    path = os.environ.get("ZOLVA_START_PAGE_PROBE")
    if path is None:
        raise unittest.SkipTest("ZOLVA_START_PAGE_PROBE is not set; run through CTest or set it")
    if not os.access(path, os.X_OK):
        raise AssertionError(f"ZOLVA_START_PAGE_PROBE is not an executable program: {path!r}")
    return path


class StartPageProbe:
    def __init__(self, desktop, own_network=False, time_scale=1):
        """own_network=True starts the probe in a network namespace of its own, with no network
        at all until bring_network_up() (root only). time_scale > 1 makes the page's timers fire
        that many times sooner."""
        self._desktop = desktop
        self._own_network = own_network
        self._time_scale = time_scale
        self._states = []
        self._other_output = []
        self._changed = threading.Condition()
        self._process = None
        self._reader = None

    def __enter__(self):
        args = [probe_binary(), str(self._time_scale)]
        if self._own_network:
            args = ["unshare", "--net", *args]
        self._stderr_path = self._desktop.root / f"probe-stderr-{time.monotonic_ns()}.txt"
        with open(self._stderr_path, "wb") as stderr:
            # unshare replaces itself with the probe, so the pid is the probe's either way.
            self._process = processes.spawn(args, self._desktop.env(), stdin=subprocess.PIPE,
                                            stdout=subprocess.PIPE, stderr=stderr,
                                            encoding="utf-8")
        self._reader = threading.Thread(target=self._read, name="start-page-probe", daemon=True)
        self._reader.start()
        return self

    def __exit__(self, *exc_info):
        # The end of input lets the probe quit by itself; stop() then ends its web processes.
        try:
            self._process.stdin.close()
            self._process.wait(EXIT_TIMEOUT)
        except (OSError, subprocess.TimeoutExpired):
            pass
        processes.stop(self._process)
        self._reader.join()
        return False

    def states(self):
        with self._changed:
            return list(self._states)

    def notes(self):
        """The status lines shown, in order, leaving out the empty line of each new check."""
        return [state["note"] for state in self.states() if state["note"]]

    def wait_for(self, predicate, timeout=WAIT_TIMEOUT, what="a state"):
        """The first state for which predicate holds, waiting for it if need be."""
        def first_match():
            return next((state for state in self._states if predicate(state)), None)

        with self._changed:
            found = self._changed.wait_for(
                lambda: first_match() or self._process.poll() is not None, timeout)
            if isinstance(found, dict):
                return found
            last = self._states[-1] if self._states else None
            raise WaitTimeout(f"no {what} within {timeout:g} s: the probe {self._status()}; "
                              f"notes shown: {self.notes()}; last state: {last}; "
                              f"other output: {self._other_output}; "
                              f"its errors: {self._stderr()!r}")

    def wait_for_note(self, note, timeout=WAIT_TIMEOUT, after=0.0):
        """The first state seen after the monotonic time `after` that shows `note`."""
        return self.wait_for(lambda state: state["seen"] > after and state["note"] == note,
                             timeout, f"the note {note!r}")

    def send(self, command):
        """Sends a command: "retry" presses the button, "online" fires the online event."""
        self._process.stdin.write(command + "\n")
        self._process.stdin.flush()

    def bring_network_up(self):
        """Gives the probe's own network namespace a working loopback and a default route, so
        the system reports the network as available (nothing answers there)."""
        for command in (["ip", "link", "set", "lo", "up"],
                        ["ip", "route", "add", "default", "dev", "lo"]):
            subprocess.run(["nsenter", f"--target={self._process.pid}", "--net", *command],
                           check=True, capture_output=True, timeout=10)

    def _read(self):
        try:
            for line in self._process.stdout:
                self._record(line, time.monotonic())
        except (OSError, ValueError):
            pass  # stop() closed the pipe while the probe's web processes still held it
        with self._changed:
            self._changed.notify_all()

    def _record(self, line, seen):
        try:
            state = json.loads(line)
        except ValueError:
            state = None
        with self._changed:
            if isinstance(state, dict):
                self._states.append({**state, "seen": seen})
            else:
                self._other_output.append(line)  # a library talking on stdout; kept for failures
            self._changed.notify_all()

    def _status(self):
        code = self._process.poll()
        return "is still running" if code is None else f"ended with exit code {code}"

    def _stderr(self):
        return self._stderr_path.read_text(encoding="utf-8", errors="replace")
