"""Service pages that run the test's scripts, one step at a time, and report what came of each.

    program = DrivenProgram(desktop, service)
    page = program.open(service, SERVICE_URL)   # a fresh page of that origin in the main window
    page.run("return await __SHELL__.core.invoke('badge', {count: 3})")  # -> None

A driven page polls its own origin for step scripts at /driver/<name>/<step number>; the test
serves each step with add_page. The step's text is the body of an async function; it resolves
to the step's value or throws, and the page reports either to POST /report. Inside a step:
  settled(promise, ms)  -> {fulfilled: value} | {rejected: value} | {pending: true} after ms
  sleep(ms), report(data)
  after(fn)             runs fn once the step's report has been sent (to leave the page)
Globals a step assigns stay for the later steps of the same page load.

Every page load needs its own name, which the page must carry: a page that is loaded again
would otherwise run the old steps once more. Call from the test's main thread.
"""

import itertools
import json

from waiting import WaitTimeout

WAIT = 20
POLL_MS = 50

_DRIVER_SCRIPT = """
(function () {
  const name = __NAME__;
  const AsyncFunction = (async () => {}).constructor;
  const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
  const plain = (value) => (value === undefined ? null
                            : value instanceof Error ? String(value) : value);

  function report(data) {
    return fetch("/report", {
      method: "POST",
      headers: {"Content-Type": "application/json"},
      body: JSON.stringify({driver: name, ...data}),
    });
  }

  function settled(promise, ms = 5000) {
    return Promise.race([
      Promise.resolve(promise).then((value) => ({fulfilled: plain(value)}),
                                    (error) => ({rejected: plain(error)})),
      sleep(ms).then(() => ({pending: true})),
    ]);
  }

  async function fetchStep(step) {
    for (;;) {
      try {
        const response = await fetch(`/driver/${name}/${step}`, {cache: "no-store"});
        if (response.ok) return await response.text();
      } catch (error) {
        // The service is busy or gone; the next poll tells.
      }
      await sleep(__POLL_MS__);
    }
  }

  async function runSteps() {
    await report({event: "ready", href: location.href});
    for (let step = 0; ; step += 1) {
      const body = await fetchStep(step);
      const after = [];
      let outcome;
      try {
        const run = new AsyncFunction("after", "settled", "sleep", "report", body);
        const value = await run((fn) => after.push(fn), settled, sleep, report);
        outcome = {ok: true, value: plain(value)};
      } catch (error) {
        outcome = {ok: false, error: plain(error)};
      }
      await report({step, ...outcome});
      after.forEach((fn) => fn());
    }
  }

  runSteps();
})();
"""

_PAGE = """<!doctype html>
<html lang="sq">
<head><meta charset="utf-8"><title>{name}</title></head>
<body>
<h1>{name}</h1>
<script>{script}</script>
</body>
</html>
"""


class PageError(AssertionError):
    """A step whose script threw or whose promise was rejected; `value` is what it threw."""

    def __init__(self, value):
        super().__init__(f"the page's step failed with {value!r}")
        self.value = value


def driver_script(name):
    """The script that makes the page it runs in the driven page `name`."""
    return (_DRIVER_SCRIPT.replace("__NAME__", json.dumps(name))
            .replace("__POLL_MS__", str(POLL_MS)))


def serve_driven_page(service, path, name, headers=None):
    """Serves at `path` a page that does nothing but be the driven page `name`."""
    page = _PAGE.format(name=name, script=driver_script(name))
    service.add_page(path, page, headers=headers)


class DrivenPage:
    def __init__(self, service, name, program=None):
        """The driven page `name` whose origin `service` serves; `program`, the process that
        shows it, is named in time-out messages."""
        self.service = service
        self.name = name
        self.program = program
        self._steps = 0

    def wait_ready(self, timeout=WAIT):
        """Waits until the page has loaded and polls for steps; answers its address."""
        report = self.service.wait_for_report(
            lambda report: report.get("driver") == self.name and report.get("event") == "ready",
            timeout)
        return report["href"]

    def run(self, body, timeout=WAIT):
        """Runs `body` in the page and answers its value; raises PageError when it fails."""
        step = self._steps
        self._steps += 1
        self.service.add_page(f"/driver/{self.name}/{step}", body, "text/javascript")
        try:
            report = self.service.wait_for_report(
                lambda report: report.get("driver") == self.name and report.get("step") == step,
                timeout)
        except WaitTimeout:
            raise WaitTimeout(f"step {step} of page {self.name!r} did not report within "
                              f"{timeout:g} s: {body}{self._program_state()}") from None
        if not report["ok"]:
            raise PageError(report.get("error"))
        return report.get("value")

    def navigate(self, service, url, name, timeout=WAIT):
        """Sends the window to `url`, where `service` serves the driven page `name`; answers
        that page once it is ready."""
        self.run(f"after(() => {{ location.href = {json.dumps(url)}; }});")
        page = DrivenPage(service, name, self.program)
        try:
            page.wait_ready(timeout)
        except WaitTimeout as error:
            raise WaitTimeout(f"{error}{self._program_state()}") from None
        return page

    def _program_state(self):
        if self.program is None or self.program.poll() is None:
            return ""
        return (f"; the program has ended with code {self.program.returncode}, its last "
                f"output: {self.program.stderr_text()[-2000:]!r}")


class DrivenProgram:
    """The program under test with the service's login page as a driven page, so that the test
    can lead its main window from page to page."""

    def __init__(self, desktop, service):
        """`service` must serve the login page on https://localhost (the test build's
        service host)."""
        self.desktop = desktop
        self.service = service
        self.process = None
        self.page = None  # the page the main window shows now
        self._names = itertools.count(1)

    def ensure_running(self):
        """Starts the program when it is not running (not yet, or no more) and waits until the
        login page is ready."""
        if self.process is not None and self.process.poll() is None:
            return
        name = self._new_name("kycu")
        self.service.kycu_script = driver_script(name)
        self.process = self.desktop.start_program()
        self.page = DrivenPage(self.service, name, self.process)
        self.page.wait_ready()

    def open(self, service, base_url, headers=None):
        """Serves a fresh driven page from `service` and leads the main window there from the
        page it shows now; `base_url` is the origin under which the window reaches `service`.
        Answers the new page once it is ready."""
        name = self._new_name("bridge")
        serve_driven_page(service, f"/{name}", name, headers)
        self.page = self.page.navigate(service, f"{base_url}/{name}", name)
        return self.page

    def _new_name(self, prefix):
        return f"{prefix}-{next(self._names)}"
