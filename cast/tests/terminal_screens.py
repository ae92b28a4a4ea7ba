#!/usr/bin/env python3
"""What an xterm shows after the terminal output on standard input: Debian's pyte follows it,
with xterm's alternate screen (mode 1049), which pyte lacks, added, so that a full-screen
program's frames and the screen left behind after it are told apart.

Prints two screens as the headless driver's `screen` and `attrs` do: 25 rows of text and a
line '.', then 25 rows of '#' (a cell with a lit background: reverse video or a background
colour) and '.', and a line '.':
  the screen as it is at the end (the normal screen once the program has given it back),
  then the alternate screen as the program last drew it.

With --row25 CAST it reads an asciicast instead and prints, each time row 25 changes, the
event's time and the row's text (trailing blanks dropped), a tab between them.
"""

import copy
import json
import sys

import pyte

ROWS, COLUMNS = 25, 80


class Screen(pyte.Screen):
    def __init__(self, columns, rows):
        super().__init__(columns, rows)
        self.saved = None  # the normal screen while the alternate one shows
        self.alternate = None  # the alternate screen as it was left

    def set_mode(self, *modes, **kwargs):
        if kwargs.get("private") and 1049 in modes:
            self.saved = (copy.deepcopy(self.buffer), copy.copy(self.cursor))
            self.erase_in_display(2)
        super().set_mode(*modes, **kwargs)

    def reset_mode(self, *modes, **kwargs):
        if kwargs.get("private") and 1049 in modes and self.saved is not None:
            self.alternate = copy.deepcopy(self.buffer)
            buffer, cursor = self.saved
            self.buffer.clear()
            self.buffer.update(buffer)
            self.cursor = cursor
            self.saved = None
        super().reset_mode(*modes, **kwargs)


def lit(char):
    return char.reverse or char.bg not in ("default", "black")


def show(buffer):
    for r in range(ROWS):
        print("".join(buffer[r][c].data for c in range(COLUMNS)))
    print(".")
    for r in range(ROWS):
        print("".join("#" if lit(buffer[r][c]) else "." for c in range(COLUMNS)))
    print(".")


def row25(path):
    screen = Screen(COLUMNS, ROWS)
    stream = pyte.Stream(screen)
    shown = None
    with open(path, encoding="utf-8") as cast:
        json.loads(cast.readline())
        for line in cast:
            time, kind, data = json.loads(line)
            if kind != "o":
                continue
            stream.feed(data)
            text = "".join(screen.buffer[ROWS - 1][c].data for c in range(COLUMNS)).rstrip()
            if text != shown:
                print("%.6f\t%s" % (time, text))
                shown = text


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "--row25":
        row25(sys.argv[2])
        return
    screen = Screen(COLUMNS, ROWS)
    stream = pyte.ByteStream(screen)
    stream.feed(sys.stdin.buffer.read())
    show(screen.buffer)
    show(screen.alternate if screen.alternate is not None else screen.buffer)


if __name__ == "__main__":
    main()
