#!/usr/bin/python3
"""Page-command round trips, run by hand (as root): how many `badge` calls a service page gets
through the program's page bridge per second, one call after the other, next to a minimal
WebKitGTK program (minimal_scheme_echo.c) whose page POSTs the same JSON to a custom scheme that
answers at once. It prints the numbers; it never judges them.

    sudo /usr/bin/python3 tests/bench/command_roundtrip_bench.py --build-dir build --calls 2000

The program is ZOLVA_BINARY when that is set, else the build's src/shell/zolva; its build must be
configured with -DZOLVA_SERVICE_HOST=localhost. Both programs run in turn under one private
desktop (the end-to-end harness). The program's calls come from the fake service's login page,
which reports the elapsed time back to the service; the minimal program prints its own. Both
pages time the calls with performance.now() and leave a few warm-up calls out.
"""

import argparse
import json
import os
import subprocess
import sys
import tempfile
from contextlib import ExitStack
from pathlib import Path
from string import Template

ROOT = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tests" / "e2e"))

import processes  # noqa: E402  (the harness lives in tests/e2e)
import tls  # noqa: E402
from desktop import Desktop  # noqa: E402
from fake_service import FakeService, Ping  # noqa: E402
from waiting import WaitTimeout  # noqa: E402

BENCH_NAME = "badge-roundtrip"
START_TIMEOUT = 30
SECONDS_PER_CALL_LIMIT = 0.05  # far above any real round trip; only bounds a stuck run

# Run by the login page after its first report. The answer is checked, so that a refused or
# failing command cannot pass for a fast one.
PAGE_SCRIPT = Template("""
(async () => {
  const call = async (i) => {
    const answer = await window.__SHELL__.core.invoke("badge", {count: i % 5});
    if (answer !== null) throw new Error("unexpected answer " + JSON.stringify(answer));
  };
  try {
    for (let i = 0; i < $warm_up; ++i) await call(i);
    const started = performance.now();
    for (let i = 0; i < $calls; ++i) await call(i);
    report({bench: "$bench", calls: $calls, elapsed_ms: performance.now() - started});
  } catch (e) {
    report({bench: "$bench", error: String(e)});
  }
})();
""")


def main():
    options = parse_arguments()
    zolva, echo = program_paths(options.build_dir.resolve())
    if os.geteuid() != 0:
        sys.exit("needs root: it serves the fake service on port 443 and trusts its test CA")
    time_limit = START_TIMEOUT + (options.calls + options.warm_up) * SECONDS_PER_CALL_LIMIT
    with ExitStack() as stack:
        folder = Path(stack.enter_context(tempfile.TemporaryDirectory(prefix="zolva-bench-")))
        certificates = tls.make_certificates(folder)
        try:
            service = stack.enter_context(FakeService(certificates, http_port=None))
        except OSError as error:
            sys.exit(f"cannot serve the fake service on port 443 ({error}); "
                     "are end-to-end tests running?")
        stack.enter_context(tls.trusted_ca(certificates.ca_certificate))
        desktop = stack.enter_context(Desktop())
        results = {
            "zolva (badge)": measure_program(desktop, service, zolva, options, time_limit),
            "minimal_scheme_echo": measure_echo(desktop, echo, options, time_limit),
        }
    report(results, options)


def parse_arguments():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build-dir", type=Path, default=ROOT / "build",
                        help="the CMake build folder (default: build)")
    parser.add_argument("--calls", type=int, default=2000, help="timed calls of each program")
    parser.add_argument("--warm-up", type=int, default=20,
                        help="calls before the timed ones, not counted")
    options = parser.parse_args()
    if options.calls < 1 or options.warm_up < 0:
        parser.error("--calls must be at least 1 and --warm-up at least 0")
    return options


def program_paths(build):
    zolva = Path(os.environ.get("ZOLVA_BINARY") or build / "src" / "shell" / "zolva")
    echo = build / "tests" / "bench" / "minimal_scheme_echo"
    for path in (zolva, echo):
        if not os.access(path, os.X_OK):
            sys.exit(f"{path} is missing: build the targets zolva and minimal_scheme_echo first")
    return zolva, echo


def measure_program(desktop, service, zolva, options, time_limit):
    """(calls, elapsed ms) of the program's login page."""
    service.ping = Ping.GOOD
    service.kycu_script = PAGE_SCRIPT.substitute(bench=BENCH_NAME, calls=options.calls,
                                                 warm_up=options.warm_up)
    program = desktop.start_program([str(zolva)])
    try:
        result = service.wait_for_report(lambda entry: entry.get("bench") == BENCH_NAME,
                                         time_limit)
    except WaitTimeout:
        sys.exit(f"{zolva} sent no result within {time_limit:g} s (is the build's service host "
                 f"localhost?); its errors:\n{program.stderr_text()}")
    finally:
        desktop.stop_programs()
    return checked(zolva, result)


def measure_echo(desktop, echo, options, time_limit):
    """(calls, elapsed ms) of the minimal program, which prints its result as one JSON line."""
    program = processes.spawn([str(echo), str(options.calls), str(options.warm_up)],
                              desktop.env(), stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE, text=True)
    try:
        output, errors = program.communicate(timeout=time_limit)
    except subprocess.TimeoutExpired:
        sys.exit(f"{echo} gave no result within {time_limit:g} s")
    finally:
        processes.stop(program)
    try:
        result = json.loads(output)
    except ValueError:
        sys.exit(f"{echo} ended with code {program.returncode} and no result:\n{errors}")
    return checked(echo, result)


def checked(program, result):
    if "error" in result:
        sys.exit(f"the page of {program} failed: {result['error']}")
    return result["calls"], result["elapsed_ms"]


def report(results, options):
    print(f"{options.calls} sequential calls in each program, after {options.warm_up} "
          "not counted\n")
    print(f"{'':24}{'elapsed (ms)':>14}{'round trips/s':>16}{'ms per call':>14}")
    rates = {}
    for name, (calls, elapsed_ms) in results.items():
        rates[name] = calls / (elapsed_ms / 1000)
        print(f"{name:24}{elapsed_ms:14.1f}{rates[name]:16.1f}{elapsed_ms / calls:14.3f}")
    program, minimal = rates.values()
    print(f"{'ratio (minimal/zolva)':24}{'':14}{minimal / program:16.2f}")


if __name__ == "__main__":
    main()
