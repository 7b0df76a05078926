"""Polling with a deadline: the one way the end-to-end tests wait for the outside world."""

import time

POLL_INTERVAL = 0.05


class WaitTimeout(AssertionError):
    """Raised when a condition did not come true in time; a test failure, not an error."""


def wait_until(condition, timeout, what):
    """Calls condition() until it returns something truthy and returns that value.

    `what` names the awaited state for the failure message ("window 'Zolva' visible").
    """
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() >= deadline:
            raise WaitTimeout(f"timed out after {timeout:g} s waiting for {what}")
        time.sleep(POLL_INTERVAL)


def wait_for_value(read, expected, timeout, what):
    """Calls read() until it returns expected; on time-out the message shows the last value."""
    last = []

    def matches():
        last[:] = [read()]
        return last[0] == expected

    try:
        wait_until(matches, timeout, what)
    except WaitTimeout as timeout_error:
        raise WaitTimeout(f"{timeout_error}: expected {expected!r}, last got {last[0]!r}") from None
