#!/usr/bin/python3
"""Start-up benchmark, run by hand (as root): how long the program takes from its start until its
start page is loaded, and how much memory it holds then, next to a minimal WebKitGTK program
(minimal_webview.c) that shows the same page. It prints medians; it never judges them.

    sudo /usr/bin/python3 tests/bench/startup_bench.py --build-dir build --runs 10

The build must be configured with -DZOLVA_SERVICE_HOST=localhost. Both programs run in turn
under one private desktop (the end-to-end harness) against the fake service; "loaded" is the
moment the fake service receives the page's ping, which both pages send as soon as they run.
Memory is the resident set (VmRSS) of the program and every process it started (the web
engine's WebKitWebProcess and WebKitNetworkProcess), summed at that moment.
"""

import argparse
import statistics
import sys
import tempfile
import time
from contextlib import ExitStack
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tests" / "e2e"))

import tls  # noqa: E402  (the harness lives in tests/e2e)
from desktop import Desktop  # noqa: E402
from fake_service import FakeService, Ping  # noqa: E402

PING_PATH = "/api/v1/ping"
SERVICE_HOST = "localhost"
LOAD_TIMEOUT = 30


def main():
    options = parse_arguments()
    programs = program_commands(options.build_dir.resolve())
    tls.require_root("serve the fake service on port 443 and trust its test CA")
    with ExitStack() as stack:
        folder = Path(stack.enter_context(tempfile.TemporaryDirectory(prefix="zolva-bench-")))
        desktop = stack.enter_context(Desktop(tray_watcher=False))
        certificates = tls.make_certificates(folder)
        stack.enter_context(tls.trusted_ca(certificates.ca_certificate))
        service = stack.enter_context(FakeService(certificates, http_port=None))
        # A failing ping keeps both windows on the start page while they are measured.
        service.ping = Ping.SERVER_ERROR
        programs["minimal_webview"].append(str(start_page_folder(folder / "page")))
        results = {name: [] for name in programs}
        # Turn about, so that whatever else the machine does falls on both alike.
        for run in range(-options.warm_up, options.runs):
            for name, args in programs.items():
                measured = measure(desktop, service, args)
                if run >= 0:
                    results[name].append(measured)
    report(results)


def program_commands(build):
    programs = {
        "zolva": [str(build / "src" / "shell" / "zolva")],
        "minimal_webview": [str(build / "tests" / "bench" / "minimal_webview")],
    }
    for args in programs.values():
        if not Path(args[0]).is_file():
            sys.exit(f"{args[0]} is missing: build the targets zolva and minimal_webview first")
    return programs


def parse_arguments():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build-dir", type=Path, default=ROOT / "build",
                        help="the CMake build folder (default: build)")
    parser.add_argument("--runs", type=int, default=10, help="measured starts of each program")
    parser.add_argument("--warm-up", type=int, default=1,
                        help="starts of each program before measuring, not counted")
    options = parser.parse_args()
    if options.runs < 1 or options.warm_up < 0:
        parser.error("--runs must be at least 1 and --warm-up at least 0")
    return options


def start_page_folder(folder):
    """The program's start-page files for the minimal program, with the settings script made
    from the same template the build fills in."""
    folder.mkdir()
    ui = ROOT / "ui"
    (folder / "index.html").symlink_to(ui / "index.html")
    (folder / "fonts").symlink_to(ui / "fonts")
    template = (ui / "config.js.in").read_text(encoding="utf-8")
    (folder / "config.js").write_text(template.replace("@ZOLVA_SERVICE_HOST@", SERVICE_HOST),
                                      encoding="utf-8")
    return folder


def measure(desktop, service, args):
    """(seconds from start to the ping, {process name: resident kB}) of one start."""
    # A first run each time: no saved window state, so the program opens maximized like the
    # minimal one. The browser data stays, as it does between a user's starts.
    desktop.stop_programs()
    for name in (".window-state.json", "pranë-orës.txt"):
        (desktop.app_config_dir / name).unlink(missing_ok=True)
    started = time.monotonic()
    program = desktop.start_program(args)
    try:
        ping = service.wait_for_request(
            lambda request: request.path == PING_PATH and request.time > started, LOAD_TIMEOUT)
    except AssertionError:
        sys.exit(f"{args[0]} sent no ping within {LOAD_TIMEOUT} s (is the build's service host "
                 f"localhost?); its errors:\n{program.stderr_text()}")
    memory = resident_memory(program.pid)
    desktop.stop_programs()
    return ping.time - started, memory


def resident_memory(session):
    """VmRSS in kB of every process of the session, summed per process name. The harness
    starts each program in a session of its own, which its web processes inherit."""
    memory = {}
    for status in Path("/proc").glob("[0-9]*/status"):
        try:
            fields = dict(line.split(":\t", 1) for line in status.read_text().splitlines()
                          if ":\t" in line)
            in_session = int(stat_fields(status.parent)[3]) == session
        except (OSError, ValueError, IndexError):
            continue  # the process ended while being read
        if in_session and "VmRSS" in fields:
            name = fields["Name"].strip()
            memory[name] = memory.get(name, 0) + int(fields["VmRSS"].split()[0])
    return memory


def stat_fields(process_folder):
    """The fields of /proc/PID/stat after the command name (state, ppid, pgrp, session, ...)."""
    text = (process_folder / "stat").read_text()
    return text[text.rindex(")") + 2:].split()


def report(results):
    print(f"{len(next(iter(results.values())))} measured starts of each program\n")
    print(f"{'':20}{'start-up to ping (ms)':>26}{'resident memory (MiB)':>26}")
    print(f"{'':20}{'median':>10}{'min':>8}{'max':>8}{'median':>10}{'min':>8}{'max':>8}")
    medians = {}
    for name, runs in results.items():
        times = [seconds * 1000 for seconds, _ in runs]
        memory = [sum(per_name.values()) / 1024 for _, per_name in runs]
        medians[name] = (statistics.median(times), statistics.median(memory))
        print(f"{name:20}{medians[name][0]:10.0f}{min(times):8.0f}{max(times):8.0f}"
              f"{medians[name][1]:10.1f}{min(memory):8.1f}{max(memory):8.1f}")
    (program, minimal) = medians.values()
    print(f"{'ratio':20}{program[0] / minimal[0]:10.2f}{'':16}{program[1] / minimal[1]:10.2f}")
    print()
    report_process_memory(results)


def report_process_memory(results):
    print("median resident memory per process (MiB)")
    for name, runs in results.items():
        names = sorted({process for _, per_name in runs for process in per_name})
        parts = [f"{process} {statistics.median(r[1].get(process, 0) for r in runs) / 1024:.1f}"
                 for process in names]
        print(f"  {name}: " + ", ".join(parts))


if __name__ == "__main__":
    main()
