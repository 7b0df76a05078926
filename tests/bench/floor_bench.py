#!/usr/bin/python3
"""How close the program comes to a bare WebKitGTK program, run by hand (as root): the four
figures side by side, from one run on one private desktop. It prints them; it never judges them.

    sudo tests/e2e/private_network.sh /usr/bin/python3 tests/bench/floor_bench.py \\
        --build-dir build [--runs 5] [--calls 2000]

1. Start until the start page's ping, the program next to minimal_webview showing the same page
   (startup_bench.py).
2. Resident memory of all their processes at that moment.
3. Round trips of the cheap granted query `plugin:app|version` from the service's login page,
   next to the floor: minimal_scheme_echo's page awaiting fetch POSTs to its own custom scheme
   (command_roundtrip_bench.py).
4. Round trips of `badge` (window icon overlay, launcher count, tray tooltip), next to the
   same floor.

The programs take turns in every round (a start of each; then a start of the program running
both loops, and one of the echo), so that whatever else the machine does falls on both alike;
the figures are medians over the rounds. The private network namespace keeps the fake
service's port 443 apart from end-to-end tests running at the same time.
"""

import argparse
import statistics
import sys
import tempfile
from contextlib import ExitStack
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

import command_roundtrip_bench as roundtrip  # noqa: E402
import startup_bench as startup  # noqa: E402
from fake_service import Ping  # noqa: E402  (on the path through the two above)

COMMANDS = ["version", "badge"]


def main():
    options = parse_arguments()
    build = options.build_dir.resolve()
    programs = startup.program_commands(build)
    zolva, echo = roundtrip.program_paths(build)
    programs["zolva"][0] = str(zolva)
    with ExitStack() as stack:
        desktop, service = roundtrip.start_session(stack)
        folder = Path(stack.enter_context(tempfile.TemporaryDirectory(prefix="zolva-floor-")))
        programs["minimal_webview"].append(str(startup.start_page_folder(folder / "page")))
        starts = {name: [] for name in programs}
        trips = {name: [] for name in [*COMMANDS, "floor"]}
        for run in range(-options.warm_up_rounds, options.runs):
            measured = measure_round(desktop, service, programs, zolva, echo, options)
            if run >= 0:
                for name, value in measured[0].items():
                    starts[name].append(value)
                for name, value in measured[1].items():
                    trips[name].append(value)
    report(starts, trips, options)


def parse_arguments():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build-dir", type=Path, default=startup.ROOT / "build",
                        help="the CMake build folder (default: build)")
    parser.add_argument("--runs", type=int, default=5, help="measured rounds")
    parser.add_argument("--warm-up-rounds", type=int, default=1,
                        help="rounds before the measured ones, not counted")
    roundtrip.add_call_arguments(parser)
    options = parser.parse_args()
    roundtrip.check_call_arguments(parser, options)
    if options.runs < 1 or options.warm_up_rounds < 0:
        parser.error("--runs must be at least 1 and --warm-up-rounds at least 0")
    return options


def measure_round(desktop, service, programs, zolva, echo, options):
    """({program: (start seconds, {process: kB})}, {command or "floor": ms per call})."""
    # A failing ping keeps both windows on the start page while they are measured.
    service.ping = Ping.SERVER_ERROR
    starts = {name: startup.measure(desktop, service, args) for name, args in programs.items()}
    trips = {name: elapsed / calls for name, (calls, elapsed)
             in roundtrip.measure_program(desktop, service, zolva, COMMANDS, options).items()}
    calls, elapsed = roundtrip.measure_echo(desktop, echo, options)
    trips["floor"] = elapsed / calls
    return starts, trips


def mib(per_process):
    return sum(per_process.values()) / 1024


def report(starts, trips, options):
    runs = len(starts["zolva"])
    print(f"medians of {runs} rounds; round trips: {options.calls} sequential calls after "
          f"{options.warm_up} not counted\n")
    start_ms = {name: statistics.median(seconds * 1000 for seconds, _ in measured)
                for name, measured in starts.items()}
    memory = {name: statistics.median(mib(per_process) for _, per_process in measured)
              for name, measured in starts.items()}
    trip = {name: statistics.median(values) for name, values in trips.items()}
    rows = [
        ("start until the ping", f"{start_ms['zolva']:.0f} ms",
         f"{start_ms['minimal_webview']:.0f} ms",
         f"{start_ms['zolva'] / start_ms['minimal_webview']:.3f}", "<= 1.03"),
        ("resident memory then", f"{memory['zolva']:.1f} MiB",
         f"{memory['minimal_webview']:.1f} MiB",
         f"{memory['zolva'] / memory['minimal_webview']:.3f}", "<= 1.03"),
        ("plugin:app|version round trip", f"{trip['version']:.3f} ms", f"{trip['floor']:.3f} ms",
         f"{trip['floor'] / trip['version']:.2f}x the rate", ">= 0.9x"),
        ("badge round trip", f"{trip['badge']:.3f} ms", f"{trip['floor']:.3f} ms",
         f"{trip['floor'] / trip['badge']:.2f}x the rate", ">= 0.8x"),
    ]
    header = ("what", "zolva", "bare WebKitGTK", "ratio", "goal")
    widths = [max(len(row[i]) for row in [header, *rows]) for i in range(len(header))]
    for row in [header, *rows]:
        print("  ".join(cell.ljust(width) for cell, width in zip(row, widths)))
    print("\nspread (min to max):")
    for name, measured in starts.items():
        times = [seconds * 1000 for seconds, _ in measured]
        sizes = [mib(per_process) for _, per_process in measured]
        print(f"  start {name}: {min(times):.0f} to {max(times):.0f} ms, "
              f"{min(sizes):.1f} to {max(sizes):.1f} MiB")
    for name, values in trips.items():
        print(f"  round trip {name}: {min(values):.3f} to {max(values):.3f} ms")
    print()
    startup.report_process_memory(starts)


if __name__ == "__main__":
    main()
