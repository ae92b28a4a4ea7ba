"""Runs a program on a pseudo-terminal of 80x25 the way a user's terminal would, and records
everything it writes with the time it arrived; reads the process's CPU time, context switches
and peak memory from /proc; and asks the headless driver for the screen a flight should show.
"""

import fcntl
import os
import pty
import re
import select
import signal
import struct
import subprocess
import termios
import time

ROWS = 25
COLUMNS = 80


class Session:
    def __init__(self, argv, rows=ROWS, columns=COLUMNS):
        env = dict(os.environ)
        env["TERM"] = "xterm-256color"
        env["LANG"] = "C.UTF-8"
        env.pop("LC_ALL", None)
        env["LINES"] = str(rows)
        env["COLUMNS"] = str(columns)
        self.started = time.monotonic()
        pid, fd = pty.fork()
        if pid == 0:  # the child: the pty is its controlling terminal
            try:
                fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, 0, 0))
                os.execve(argv[0], argv, env)
            finally:
                os._exit(127)
        self.pid = pid
        self.fd = fd
        self.chunks = []  # (seconds since start, bytes)
        self.closed = False

    def read_until(self, deadline, on_chunk=None):
        """Reads until the monotonic `deadline` (or the end of the output); calls on_chunk(t,
        data) for every piece. Returns False once the program's side is closed."""
        while not self.closed:
            left = deadline - time.monotonic()
            if left <= 0:
                return True
            ready, _, _ = select.select([self.fd], [], [], left)
            if not ready:
                continue
            try:
                data = os.read(self.fd, 65536)
            except OSError:
                data = b""
            if not data:
                self.closed = True
                return False
            t = time.monotonic() - self.started
            self.chunks.append((t, data))
            if on_chunk is not None and on_chunk(t, data):
                return True
        return False

    def write(self, data):
        os.write(self.fd, data)
        return time.monotonic() - self.started

    def stop(self):
        """Ends the program with SIGTERM, as a closing terminal or kill would, and collects it.
        Returns the seconds from the signal to its end; None when it had to be killed."""
        sent = time.monotonic()
        try:
            os.kill(self.pid, signal.SIGTERM)
        except ProcessLookupError:
            pass
        took = None
        while time.monotonic() < sent + 3:
            pid, _ = os.waitpid(self.pid, os.WNOHANG)
            if pid:
                took = time.monotonic() - sent
                break
            # Its last output is read, so that it never waits on a full terminal.
            if not self.read_until(time.monotonic() + 0.001):
                time.sleep(0.0005)
        if took is None:
            try:
                os.kill(self.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            try:
                os.waitpid(self.pid, 0)
            except ChildProcessError:
                pass
        os.close(self.fd)
        return took


def proc_figures(pid):
    """CPU time on a core (ns, from schedstat), voluntary and involuntary context switches,
    and the peak resident memory (kB)."""
    with open("/proc/%d/schedstat" % pid) as f:
        cpu_ns = int(f.read().split()[0])
    figures = {"cpu_ns": cpu_ns}
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            key, _, value = line.partition(":")
            if key == "voluntary_ctxt_switches":
                figures["voluntary"] = int(value)
            elif key == "nonvoluntary_ctxt_switches":
                figures["involuntary"] = int(value)
            elif key == "VmHWM":
                figures["peak_kb"] = int(value.split()[0])
    return figures


def headless_screen(program, commands, options=()):
    """The text rows and the reverse-video map after the headless driver ran `commands`
    (which should end with 'screen' and 'attrs')."""
    out = subprocess.run([program, "--headless", *options], input=commands + "\nquit\n",
                         capture_output=True, text=True, timeout=60, check=True).stdout
    # Each dump is 25 rows and then a line holding only ".".
    lines = out.split("\n")
    text = lines[0:ROWS]
    attrs = lines[ROWS + 1:2 * ROWS + 1]
    return text, attrs


# SKYROUTE's clock readout (row 1, columns 67-74). The headless driver's first cycle comes
# after one period of its virtual clock, a terminal's at once: at one cycle a second the two
# read different seconds. Every other cell of the first panel is the same.
CLOCK_ROW, CLOCK_COLUMNS = 0, slice(66, 74)


def without_clock(rows):
    rows = list(rows)
    if rows:
        row = rows[CLOCK_ROW]
        rows[CLOCK_ROW] = row[:CLOCK_COLUMNS.start] + "*" * 8 + row[CLOCK_COLUMNS.stop:]
    return rows


def is_first_panel(term, want_text, want_attrs):
    """Whether the terminal shows the headless driver's screen after the first cycle (text
    and reverse video), with a time of day for the clock readout."""
    rows = term.text_rows()
    return (bool(rows) and re.fullmatch(r"\d\d:\d\d:\d\d", rows[CLOCK_ROW][CLOCK_COLUMNS]) and
            without_clock(rows) == without_clock(want_text) and
            term.reverse_rows() == want_attrs)


def bursts(chunks, gap):
    """Groups chunks into bursts: pieces less than `gap` seconds after the previous one belong
    to the same screen update."""
    groups = []
    for t, data in chunks:
        if groups and t - groups[-1][-1][0] < gap:
            groups[-1].append((t, data))
        else:
            groups.append([(t, data)])
    return groups


def percentile(values, fraction):
    ordered = sorted(values)
    if not ordered:
        return float("nan")
    k = min(len(ordered) - 1, max(0, int(round(fraction * (len(ordered) - 1)))))
    return ordered[k]


def verdict(ok):
    return "PASS" if ok else "MISS"


def check(text, ok):
    """A figure against its target, with PASS or MISS at the end of the line."""
    return "   %-72s %s" % (text, verdict(ok))
