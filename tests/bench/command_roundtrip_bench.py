#!/usr/bin/python3
"""Page-command round trips, run by hand (as root): how many `badge` calls (or calls of the cheap
granted query `plugin:app|version`) a service page gets through the program's page bridge per
second, one call after the other, next to a minimal WebKitGTK program (minimal_scheme_echo.c)
whose page POSTs the same JSON to a custom scheme that answers at once. It prints the numbers; it
never judges them.

    sudo /usr/bin/python3 tests/bench/command_roundtrip_bench.py --build-dir build --calls 2000

The program is ZOLVA_BINARY when that is set, else the build's src/shell/zolva; its build must be
configured with -DZOLVA_SERVICE_HOST=localhost. Both programs run in turn under one private
desktop (the end-to-end harness). The program's calls come from the fake service's login page,
which reports the elapsed time back to the service; the minimal program prints its own. Both
pages time the calls with performance.now() and leave a few warm-up calls out.
"""

import argparse
import itertools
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

START_TIMEOUT = 30
RUN_NUMBERS = itertools.count(1)
SECONDS_PER_CALL_LIMIT = 0.05  # far above any real round trip; only bounds a stuck run

# What each measured command sends: (command, arguments as a script expression of the call's
# number i, a script condition on the answer). The answer is checked, so that a refused or
# failing command cannot pass for a fast one.
COMMANDS = {
    "badge": ("badge", "{count: i % 5}", "answer === null"),
    "version": ("plugin:app|version", "{}", 'typeof answer === "string"'),
}

# One measured loop of the login page; the loops run one after the other.
LOOP_SCRIPT = Template("""{
  name: "$name",
  call: async (i) => {
    const answer = await window.__SHELL__.core.invoke($command, $arguments);
    if (!($check)) throw new Error("unexpected answer " + JSON.stringify(answer));
  },
}""")

# Run by the login page after its first report.
PAGE_SCRIPT = Template("""
(async () => {
  for (const loop of [$loops]) {
    try {
      for (let i = 0; i < $warm_up; ++i) await loop.call(i);
      const started = performance.now();
      for (let i = 0; i < $calls; ++i) await loop.call(i);
      report({bench: loop.name, run: $run, calls: $calls,
              elapsed_ms: performance.now() - started});
    } catch (e) {
      report({bench: loop.name, run: $run, error: String(e)});
    }
  }
})();
""")


def main():
    options = parse_arguments()
    zolva, echo = program_paths(options.build_dir.resolve())
    if os.geteuid() != 0:
        sys.exit("needs root: it serves the fake service on port 443 and trusts its test CA")
    with ExitStack() as stack:
        desktop, service = start_session(stack)
        results = {
            f"zolva ({options.command})":
                measure_program(desktop, service, zolva, [options.command], options)
                [options.command],
            "minimal_scheme_echo": measure_echo(desktop, echo, options),
        }
    report(results, options)


def start_session(stack):
    """(desktop, fake service) of a private desktop session, closed with `stack`."""
    folder = Path(stack.enter_context(tempfile.TemporaryDirectory(prefix="zolva-bench-")))
    certificates = tls.make_certificates(folder)
    try:
        service = stack.enter_context(FakeService(certificates, http_port=None))
    except OSError as error:
        sys.exit(f"cannot serve the fake service on port 443 ({error}); "
                 "are end-to-end tests running outside a network namespace?")
    stack.enter_context(tls.trusted_ca(certificates.ca_certificate))
    desktop = stack.enter_context(Desktop())
    return desktop, service


def parse_arguments():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build-dir", type=Path, default=ROOT / "build",
                        help="the CMake build folder (default: build)")
    parser.add_argument("--command", choices=sorted(COMMANDS), default="badge",
                        help="the program's command to measure (default: badge)")
    add_call_arguments(parser)
    options = parser.parse_args()
    check_call_arguments(parser, options)
    return options


def add_call_arguments(parser):
    parser.add_argument("--calls", type=int, default=2000, help="timed calls of each program")
    parser.add_argument("--warm-up", type=int, default=20,
                        help="calls before the timed ones, not counted")


def check_call_arguments(parser, options):
    if options.calls < 1 or options.warm_up < 0:
        parser.error("--calls must be at least 1 and --warm-up at least 0")


def time_limit(options, loops=1):
    return START_TIMEOUT + loops * (options.calls + options.warm_up) * SECONDS_PER_CALL_LIMIT


def program_paths(build):
    zolva = Path(os.environ.get("ZOLVA_BINARY") or build / "src" / "shell" / "zolva")
    echo = build / "tests" / "bench" / "minimal_scheme_echo"
    for path in (zolva, echo):
        if not os.access(path, os.X_OK):
            sys.exit(f"{path} is missing: build the targets zolva and minimal_scheme_echo first")
    return zolva, echo


def page_script(commands, run, options):
    loops = []
    for name in commands:
        command, arguments, check = COMMANDS[name]
        loops.append(LOOP_SCRIPT.substitute(name=name, command=json.dumps(command),
                                            arguments=arguments, check=check))
    return PAGE_SCRIPT.substitute(loops=", ".join(loops), run=run, calls=options.calls,
                                  warm_up=options.warm_up)


def measure_program(desktop, service, zolva, commands, options):
    """{command: (calls, elapsed ms)} of one start of the program, whose login page runs the
    loops of `commands` one after the other."""
    run = next(RUN_NUMBERS)  # tells this start's reports from those of earlier ones
    service.ping = Ping.GOOD
    service.kycu_script = page_script(commands, run, options)
    limit = time_limit(options, len(commands))
    program = desktop.start_program([str(zolva)])
    results = {}
    try:
        for name in commands:
            result = service.wait_for_report(
                lambda entry, name=name: entry.get("bench") == name and entry.get("run") == run,
                limit)
            results[name] = checked(zolva, result)
    except WaitTimeout:
        sys.exit(f"{zolva} sent no result within {limit:g} s (is the build's service host "
                 f"localhost?); its errors:\n{program.stderr_text()}")
    finally:
        desktop.stop_programs()
    return results


def measure_echo(desktop, echo, options):
    """(calls, elapsed ms) of the minimal program, which prints its result as one JSON line."""
    limit = time_limit(options)
    program = processes.spawn([str(echo), str(options.calls), str(options.warm_up)],
                              desktop.env(), stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE, text=True)
    try:
        output, errors = program.communicate(timeout=limit)
    except subprocess.TimeoutExpired:
        sys.exit(f"{echo} gave no result within {limit:g} s")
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
