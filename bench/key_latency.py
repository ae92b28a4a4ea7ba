#!/usr/bin/env python3
"""Key-to-screen latency in a pseudo-terminal.

SKYROUTE runs in the cruise on an 80x25 pseudo-terminal at the pace given (always named on its
command line, whatever the programs' default). The measurement
writes S or F in turn (thrust one step back, one step forward), each at a random moment after
the effect of the one before, so that its phase against the cycles is uniform. The latency of a
key is the time from writing its byte to the arrival of the first piece of output that moves
the thrust marker (column 12, rows 2 to 8) on the terminal (pyte).

A key shows in the readouts of the cycle after the one that reads it, so each key needs two
cycles. The measurement against the target spaces the keys 2 to 4 cycle periods apart (at
most one key per two cycles: the rate the pace can serve). A second run with keys 0.05 s to two
periods apart, faster than the pace can serve, is reported for information. The wake-ups of the
process (voluntary context switches) are counted in the first run, against the cycles that fit
in the run plus the keys written.

At pace 1 every cycle reads a new second, so every cycle changes the clock readout and the time
between two changes of the screen is the time between two cycles: the longest of them, over
both sequences of keys, is held to one period plus what the machine needs (50 ms). After a key
the cycles must go on a period after the two that show it, not wait for the slots those two
were taken from. (At a higher pace most cycles change nothing on the screen, so the figure is
taken at pace 1 only.)
"""

import argparse
import math
import random
import sys
import time

from pty_session import Session, check, percentile, proc_figures
from terminal_model import Terminal

MARKER_COLUMN = 11  # from 0
MARKER_ROWS = range(1, 8)


def marker(term):
    return tuple(term.cell(r, MARKER_COLUMN) for r in MARKER_ROWS)


def run_keys(program, pace, keys, spacing, rng):
    """Latencies (ms) of `keys` keys written `spacing` (low, high) seconds after the effect of
    the one before; keys without effect; wake-ups and the seconds they were counted over."""
    period = 1 / pace
    term = Terminal()
    session = Session([program, "--start", "12:00:00", "--pace", str(pace)])
    # Let the panel come up and the flight settle into its cycles.
    session.read_until(time.monotonic() + 1.5, lambda t, d: term.feed(d))
    before = proc_figures(session.pid)
    begun = time.monotonic()
    latencies = []
    missed = 0
    for k in range(keys):
        session.read_until(time.monotonic() + rng.uniform(*spacing), lambda t, d: term.feed(d))
        shown = marker(term)
        sent_at = session.write(b"S" if k % 2 == 0 else b"F")
        seen = {}

        def look(t, data):
            term.feed(data)
            if marker(term) != shown:
                seen["t"] = t
                return True
            return False

        session.read_until(time.monotonic() + 3 * period + 1, look)
        if "t" in seen:
            latencies.append((seen["t"] - sent_at) * 1000)
        else:
            missed += 1
    elapsed = time.monotonic() - begun
    after = proc_figures(session.pid)
    session.stop()
    gap = longest_screen_gap(session.chunks, begun - session.started)
    return latencies, missed, after["voluntary"] - before["voluntary"], elapsed, gap


def longest_screen_gap(chunks, since):
    """The longest time (ms) between two pieces of output that changed what the terminal
    shows, among those that came `since` seconds after the start or later."""
    term = Terminal()
    shown = None
    changes = []
    for t, data in chunks:
        term.feed(data)
        now = term.text_rows()
        if now != shown:
            shown = now
            if t >= since:
                changes.append(t)
    return max((b - a for a, b in zip(changes, changes[1:])), default=0) * 1000


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("program", help="the skyroute executable")
    parser.add_argument("--keys", type=int, default=100)
    parser.add_argument("--rapid-keys", type=int, default=50)
    parser.add_argument("--pace", type=int, required=True)
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()
    rng = random.Random(args.seed)
    period = 1 / args.pace
    period_ms = period * 1000
    target = period_ms + 5

    latencies, missed, woken, elapsed, gap = run_keys(args.program, args.pace, args.keys,
                                                      (2 * period, 4 * period), rng)
    median = percentile(latencies, 0.5)
    p99 = percentile(latencies, 0.99)
    wakeups = woken / elapsed
    # A window of T seconds holds at most floor(T x pace) + 1 cycle deadlines.
    allowed = math.floor(elapsed * args.pace) + 1 + args.keys
    print("3. key-to-screen latency, SKYROUTE cruise, pace %d (cycle %.0f ms), %d keys S/F "
          "%.1f-%.1f s apart" % (args.pace, period_ms, args.keys, 2 * period, 4 * period))
    print("   median %.1f ms, 99th percentile %.1f ms, max %.1f ms, min %.1f ms; keys without "
          "effect %d" % (median, p99, max(latencies, default=0), min(latencies, default=0),
                         missed))
    print(check("p99 %.1f ms of %.0f ms (one cycle + 5 ms): ratio %.3f" % (p99, target,
                                                                          p99 / target),
                p99 <= target and missed == 0))
    print(check("wake-ups %.2f/s: %d in %.1f s, at most %d cycles + %d keys = %d" %
                (wakeups, woken, elapsed, allowed - args.keys, args.keys, allowed),
                woken <= allowed))

    rapid, rapid_missed, _, _, rapid_gap = run_keys(args.program, args.pace, args.rapid_keys,
                                                    (0.05, 2 * period), rng)
    print("   faster than the pace serves (%d keys 0.05-%.1f s apart, for information): median "
          "%.1f ms, p99 %.1f ms (%.2f cycle periods), max %.1f ms; without effect %d" %
          (args.rapid_keys, 2 * period, percentile(rapid, 0.5), percentile(rapid, 0.99),
           percentile(rapid, 0.99) / period_ms, max(rapid, default=0), rapid_missed))
    longest = max(gap, rapid_gap)
    if args.pace == 1:
        print(check("longest gap between two cycles in a sequence of keys, pace 1 (%d keys "
                    "%.1f-%.1f s apart, then %d keys 0.05-%.1f s apart): %.1f ms of %.0f ms "
                    "(one cycle + 50 ms)" % (args.keys, 2 * period, 4 * period, args.rapid_keys,
                                             2 * period, longest, period_ms + 50),
                    longest <= period_ms + 50))
    print("RESULT pace=%d latency_median_ms=%.1f latency_p99_ms=%.1f missed=%d wakeups=%.2f "
          "rapid_p99_ms=%.1f%s" % (args.pace, median, p99, missed, wakeups,
                                   percentile(rapid, 0.99),
                                   " longest_gap_ms=%.1f" % longest if args.pace == 1 else ""))
    return 0 if latencies else 1


if __name__ == "__main__":
    sys.exit(main())
