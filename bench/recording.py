#!/usr/bin/env python3
"""The flight recorder's cost: a 30-minute recording's size, its headless replay time, and the
time to print a landing report.

A 30-minute cruise of SKYROUTE at the pace given is flown headless with --record, with a key every
ten seconds (thrust, rudder, nose, the VOR tuned now and then), so that the recording holds
what a pilot's half hour holds: a clock reading every second, keys and typed lines. Then
`skyroute --headless --replay` plays it through, timed over several runs (the median counts).
The recording's effect on CPU in the cruise is measured by cruise_output.py with and without
--no-record. `skyroute --report` replays a whole recording before it draws: it is timed on the
30-minute recording and on the 115.5 reference flight (26 minutes, DEPART's takeoff to the
roll-out), whose report draws every picture.
"""

import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time

from pty_session import check

REFERENCE_LANDING = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "report",
                                 "tests", "fixtures", "station_115_5.flight.txt")


def median_time(command, runs, env):
    """The median wall time of `command` over `runs` runs, and the last run's result."""
    times = []
    result = None
    for _ in range(runs):
        start = time.monotonic()
        result = subprocess.run(command, input="", capture_output=True, text=True, env=env,
                                check=False)
        times.append(time.monotonic() - start)
    return statistics.median(times), result

KEYS = ["F", "S", ".", "/", ",", "/", "2", "8", "M", "6"]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("program", help="the skyroute executable")
    parser.add_argument("--minutes", type=float, default=30)
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--pace", type=int, required=True)
    args = parser.parse_args()

    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "cruise.flight.txt")
        commands = []
        seconds = int(args.minutes * 60)
        for n in range(0, seconds, 10):
            if n % 300 == 0:
                commands += ["type 112.8", "key V", "cycles 2"]
            commands += ["key " + KEYS[(n // 10) % len(KEYS)], "run 10"]
        commands.append("status")
        env = dict(os.environ, XDG_DATA_HOME=folder)
        flown = subprocess.run([args.program, "--headless", "--pace", str(args.pace), "--start",
                                "12:00:00", "--record", path], input="\n".join(commands) + "\n",
                               capture_output=True, text=True, env=env, check=False)
        size = os.path.getsize(path)
        times = []
        for _ in range(args.runs):
            start = time.monotonic()
            replayed = subprocess.run([args.program, "--headless", "--replay", path],
                                      input="status\n", capture_output=True, text=True, env=env,
                                      check=False)
            times.append(time.monotonic() - start)
        last = flown.stdout.strip().splitlines()[-1] if flown.stdout.strip() else "?"
        print("5. flight recorder: %g minutes of cruise at pace %d (%s)" % (args.minutes,
                                                                          args.pace, last))
        print(check("recording %d bytes (target under 100,000): ratio %.3f" % (size, size / 100000),
                    size < 100000))
        median = statistics.median(times)
        print(check("headless replay %.3f s median of %d (%.3f-%.3f; target under 0.2 s): "
                    "ratio %.3f" % (median, len(times), min(times), max(times), median / 0.2),
                    median < 0.2 and replayed.returncode == 0))
        print("   the replay's end: %s" % replayed.stdout.strip())
        report_times = []
        # The cruise never reaches the final approach: its report is one line on standard
        # error and status 1, after the same replay.
        for name, recording, status in (("the 30-minute cruise", path, 1),
                                        ("the 115.5 reference landing", REFERENCE_LANDING, 0)):
            taken, result = median_time([args.program, "--report", recording], args.runs, env)
            report_times.append(taken)
            lines = result.stdout.count("\n")
            print(check("landing report of %s: %.3f s median of %d, %d lines (target under "
                        "0.5 s): ratio %.3f" % (name, taken, args.runs, lines, taken / 0.5),
                        taken < 0.5 and result.returncode == status))
        print("RESULT pace=%d recording_bytes=%d replay_s=%.3f report_s=%.3f "
              "report_landing_s=%.3f" % (args.pace, size, median, report_times[0],
                                         report_times[1]))
    return 0 if flown.returncode == 0 and replayed.returncode == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
