#!/usr/bin/env python3
"""Start-up to the first complete panel, and peak memory.

SKYROUTE is started again and again on an 80x25 pseudo-terminal (--start 12:00:00, at the pace
given, named on its command line). A start
is timed from just before the fork to the arrival of the piece of output after which the
terminal model shows exactly the screen the headless driver shows after the first cycle of the
same flight: the whole panel with its first readouts. The peak resident memory (VmHWM) is read
from /proc at that moment; the cruise measurement reads it again after its minute of flight.
Then the program is sent SIGTERM in the wait after its first cycle, and timed until it has
ended (the terminal given back).
"""

import argparse
import sys
import time

from pty_session import (Session, check, headless_screen, is_first_panel, percentile,
                         proc_figures)
from terminal_model import Terminal


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("program", help="the skyroute executable")
    parser.add_argument("--runs", type=int, default=20)
    parser.add_argument("--pace", type=int, required=True)
    args = parser.parse_args()

    pace = ["--pace", str(args.pace)]
    want_text, want_attrs = headless_screen(args.program, "cycles 1\nscreen\nattrs", pace)
    times = []
    peaks = []
    endings = []
    failed = 0
    for _ in range(args.runs):
        term = Terminal()
        session = Session([args.program, "--start", "12:00:00"] + pace)
        seen = {}

        def look(t, data):
            term.feed(data)
            if is_first_panel(term, want_text, want_attrs):
                seen["t"] = t
                seen["peak"] = proc_figures(session.pid)["peak_kb"]
                return True
            return False

        session.read_until(time.monotonic() + 5, look)
        # Ended in the wait that follows the first cycle.
        ended = session.stop()
        endings.append(ended * 1000 if ended is not None else float("inf"))
        if "t" in seen:
            times.append(seen["t"] * 1000)
            peaks.append(seen["peak"])
        else:
            failed += 1

    median = percentile(times, 0.5)
    worst = max(times, default=float("inf"))
    peak = max(peaks, default=0)
    print("6. start-up to the first complete panel, SKYROUTE on an 80x25 pty, pace %d, %d starts" %
          (args.pace, args.runs))
    print("   median %.1f ms, 90th percentile %.1f ms, fastest %.1f ms, slowest %.1f ms; "
          "never complete %d" % (median, percentile(times, 0.9), min(times, default=0), worst,
                                 failed))
    print(check("median %.1f ms of 50 ms: ratio %.3f" % (median, median / 50),
                median < 50 and failed == 0))
    print(check("peak memory at the first panel %d kB of 10,240 kB: ratio %.3f" %
                (peak, peak / 10240), peak < 10240))
    slowest_end = max(endings, default=float("inf"))
    print(check("ending on SIGTERM in the cycle's wait: median %.1f ms, slowest %.1f ms of "
                "1,000 ms: ratio %.3f" % (percentile(endings, 0.5), slowest_end,
                                          slowest_end / 1000), slowest_end <= 1000))
    print("RESULT pace=%d startup_median_ms=%.1f startup_max_ms=%.1f startup_failed=%d "
          "startup_peak_kb=%d end_median_ms=%.1f end_max_ms=%.1f" %
          (args.pace, median, worst, failed, peak, percentile(endings, 0.5), slowest_end))
    return 0 if times else 1


if __name__ == "__main__":
    sys.exit(main())
