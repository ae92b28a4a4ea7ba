#!/usr/bin/env python3
"""Terminal output and CPU in the steady cruise.

SKYROUTE runs on an 80x25 pseudo-terminal (TERM=xterm-256color, UTF-8) at the pace given
(named on its command line) with no keys. Everything it writes is fed to a terminal (pyte, through terminal_model.py). The first
full draw is the moment the model shows exactly the screen the headless driver shows after the
first cycle of the same flight (--start 12:00:00 on both). From then on, for the given number
of seconds:

- bytes per second and per cycle, as written;
- the minimum: for each screen update (a burst of output, pieces less than 50 ms apart), the
  bytes that send only the cells that changed: one cursor move ESC [ r ; c H per run of
  changed cells in a row, an SGR ESC [ 3f ; 4b m wherever the colours differ from those in
  force, and each character in UTF-8;
- updates that changed no cell (a cycle in which nothing changed must send nothing);
- CPU time of the process (/proc/PID/schedstat) as a share of one core, and its wake-ups
  (voluntary context switches, /proc/PID/status) per second against the cycle rate;
- the peak resident memory (VmHWM).
"""

import argparse
import sys
import time

from pty_session import Session, bursts, check, headless_screen, is_first_panel, proc_figures
from terminal_model import Terminal, minimum_bytes

START = "12:00:00"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("program", help="the skyroute executable")
    parser.add_argument("--seconds", type=float, default=60)
    parser.add_argument("--pace", type=int, required=True)
    parser.add_argument("--rate", type=int, default=1, choices=[1, 2, 4, 8, 16],
                        help="time compression, set with + after the first full draw")
    parser.add_argument("--no-record", action="store_true",
                        help="without the flight recorder (a terminal flight is recorded)")
    args = parser.parse_args()

    pace = ["--pace", str(args.pace)]
    want_text, want_attrs = headless_screen(args.program, "cycles 1\nscreen\nattrs", pace)
    argv = [args.program, "--start", START] + pace + (["--no-record"] if args.no_record else [])

    term = Terminal()
    session = Session(argv)
    full = {}

    def look(t, data):
        term.feed(data)
        if is_first_panel(term, want_text, want_attrs):
            full["t"] = t
            full["proc"] = proc_figures(session.pid)
            return True
        return False

    session.read_until(time.monotonic() + 10, look)
    if "t" not in full:
        session.stop()
        print("cruise: the first full panel never appeared; the terminal showed:")
        print("\n".join(term.text_rows()))
        return 1
    if args.rate > 1:
        # Time compression, then a second to settle before the measured window begins.
        for _ in range(args.rate.bit_length() - 1):
            session.write(b"+")
        session.read_until(time.monotonic() + 1.0, lambda t, data: term.feed(data) and False)
        full["t"] = time.monotonic() - session.started
        full["proc"] = proc_figures(session.pid)
    first_chunks = len(session.chunks)
    session.read_until(session.started + full["t"] + args.seconds)
    end = proc_figures(session.pid)
    session.stop()

    window = [(t, d) for t, d in session.chunks[first_chunks:] if t <= full["t"] + args.seconds]
    sent = 0
    least = 0
    idle_updates = 0
    colours = term.colours()
    sizes = []
    for group in bursts(window, 0.05):
        before = term.snapshot()
        size = 0
        for _, data in group:
            term.feed(data)
            size += len(data)
        need, colours, changed = minimum_bytes(before, term.snapshot(), colours)
        sent += size
        least += need
        sizes.append(size)
        if changed == 0:
            idle_updates += 1
    if term.unknown:
        print("cruise: sequences the terminal (pyte) does not know:", term.unknown)

    seconds = args.seconds
    cycles = int(seconds * args.pace * args.rate)
    cpu_share = (end["cpu_ns"] - full["proc"]["cpu_ns"]) / (seconds * 1e9)
    woken = end["voluntary"] - full["proc"]["voluntary"]
    wakeups = woken / seconds
    involuntary = (end["involuntary"] - full["proc"]["involuntary"]) / seconds
    ratio = sent / least if least else float("inf") if sent else 1.0

    print("1. terminal output, SKYROUTE cruise, 80x25 pty, pace %d, x%d, %s, no keys, %g s after "
          "the first full draw (%.0f ms after start)" %
          (args.pace, args.rate, "not recorded" if args.no_record else "recorded", seconds,
           full["t"] * 1000))
    print("   sent      %8d bytes  %7.1f B/s  %6.1f B/cycle  (%d updates in %d cycles)" %
          (sent, sent / seconds, sent / cycles, len(sizes), cycles))
    print("   minimum   %8d bytes  %7.1f B/s  %6.1f B/cycle" % (least, least / seconds,
                                                                least / cycles))
    print(check("sent/minimum %.2f (target at most 1.5)" % ratio, ratio <= 1.5))
    print(check("%.1f B/s of 960 B/s (9,600 baud): ratio %.3f" % (sent / seconds,
                                                                 sent / seconds / 960),
                sent / seconds < 960))
    print(check("updates that changed nothing: %d (target 0)" % idle_updates,
                idle_updates == 0))
    print("2. CPU in the cruise, pace %d, x%d, %g s" % (args.pace, args.rate, seconds))
    print(check("CPU %.3f%% of one core (target at most 1%%): ratio %.3f" %
                (cpu_share * 100, cpu_share / 0.01), cpu_share <= 0.01))
    print(check("wake-ups %.2f/s: %d in %g s, at most %d cycles and no key" %
                (wakeups, woken, seconds, cycles + 1), woken <= cycles + 1))
    print("   (involuntary context switches, preemptions by other work: %.2f/s)" % involuntary)
    print(check("peak memory after the run %d kB of 10,240 kB: ratio %.3f" %
                (end["peak_kb"], end["peak_kb"] / 10240), end["peak_kb"] < 10240))
    print("RESULT pace=%d rate=%d " % (args.pace, args.rate) + "output_bps=%.1f output_ratio=%.3f idle_updates=%d cpu_pct=%.3f wakeups=%.2f "
          "peak_kb=%d" % (sent / seconds, ratio, idle_updates, cpu_share * 100, wakeups,
                          end["peak_kb"]))
    return 0


if __name__ == "__main__":
    sys.exit(main())
