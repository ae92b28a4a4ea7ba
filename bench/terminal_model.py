"""What an xterm-like terminal shows while a curses program writes to it, and what the least
output that shows the same changes would take.

Debian's pyte (python3-pyte) follows the output; this module reads pyte's screen as cells so
that the measurements can tell which cells a piece of output changed, and counts the bytes
that sending only those cells would have taken (the counting is ours).

A cell is (text, fg, bg): text is the character as drawn, fg and bg are the colours the cell
shows (0-7, or 9 for the terminal's default), with reverse video already applied. Sequences
pyte does not know are counted in `unknown`, so a measurement can refuse to trust a run that
used them.

pyte decodes the output as UTF-8 and, as a UTF-8 terminal does, ignores the VT100 line-drawing
set (ESC ( 0, SO, SI) and the repeat sequence CSI b is unknown to it: the measurements run the
programs in a UTF-8 locale, where they send neither (a use would show in `unknown` or as a first
full draw that never appears).
"""

import pyte

DEFAULT = 9  # the terminal's own default colour

# pyte's colour names for SGR 30-37 and 40-47 (it names the bright 90-97 and 100-107 alike).
COLOURS = {"black": 0, "red": 1, "green": 2, "brown": 3, "blue": 4, "magenta": 5, "cyan": 6,
           "white": 7, "default": DEFAULT}


class _Screen(pyte.Screen):
    def __init__(self, columns, rows, unknown):
        super().__init__(columns, rows)
        self.unknown = unknown

    # pyte keeps each row as a sparse mapping and erases only the cells that have been
    # written, so a cell never written keeps the default colours where a terminal with
    # back-colour erase (xterm) shows the colours in force. Every cell of the rows an erase
    # reaches is made present first, so that the erase colours them all.
    def _make_present(self, rows):
        for y in rows:
            line = self.buffer[y]
            for x in range(self.columns):
                line[x] = line[x]

    def erase_in_display(self, how=0, *args, **kwargs):
        self._make_present(range(self.lines))
        super().erase_in_display(how, *args, **kwargs)

    def erase_in_line(self, how=0, private=False):
        self._make_present([self.cursor.y])
        super().erase_in_line(how, private)

    def erase_characters(self, count=None):
        self._make_present([self.cursor.y])
        super().erase_characters(count)

    def debug(self, *args, **kwargs):
        what = "sequence %s%s" % (args, " private" if kwargs.get("private") else "")
        self.unknown[what] = self.unknown.get(what, 0) + 1

    def no_effect(self, *args, **kwargs):
        """Window operations and the keypad modes: nothing changes on the screen."""


class _Stream(pyte.ByteStream):
    csi = dict(pyte.ByteStream.csi, t="no_effect")
    escape = dict(pyte.ByteStream.escape, **{"=": "no_effect", ">": "no_effect"})


class Terminal:
    def __init__(self, rows=25, columns=80):
        self.rows = rows
        self.columns = columns
        self.unknown = {}
        self._screen = _Screen(columns, rows, self.unknown)
        self._stream = _Stream(self._screen)

    def feed(self, data):
        self._stream.feed(data)

    def _colour(self, name):
        number = COLOURS.get(name)
        if number is None:  # a 256-colour or direct colour: not told apart here
            self.unknown["colour " + name] = self.unknown.get("colour " + name, 0) + 1
            return DEFAULT
        return number

    def _shown(self, char):
        fg, bg = self._colour(char.fg), self._colour(char.bg)
        return (bg, fg) if char.reverse else (fg, bg)

    # ---- what the screen shows
    def cell(self, row, column):
        """(text, fg, bg) of one cell, counted from 0."""
        char = self._screen.buffer[row][column]
        return (char.data,) + self._shown(char)

    def snapshot(self):
        return [[self.cell(r, c) for c in range(self.columns)] for r in range(self.rows)]

    def text_rows(self):
        buffer = self._screen.buffer
        return ["".join(buffer[r][c].data for c in range(self.columns)) for r in range(self.rows)]

    def reverse_rows(self):
        """'#' where the cell shows a lit background, '.' elsewhere (the headless 'attrs')."""
        return ["".join("#" if self.cell(r, c)[2] not in (0, DEFAULT) else "."
                        for c in range(self.columns)) for r in range(self.rows)]

    def colours(self):
        """The (fg, bg) that the next character written would show."""
        return self._shown(self._screen.cursor.attrs)


def cup_length(row, column):
    """Bytes of the cursor move ESC [ row ; column H (1-based), the short forms included."""
    if row == 1 and column == 1:
        return 3  # ESC [ H
    if column == 1:
        return 3 + len(str(row))  # ESC [ row H
    return 4 + len(str(row)) + len(str(column))


def sgr_length(fg, bg):
    """Bytes of one SGR that gives both colours: ESC [ 3f ; 4b m (ESC [ m for the defaults)."""
    if fg == DEFAULT and bg == DEFAULT:
        return 3
    return 8


def minimum_bytes(before, after, colours):
    """The bytes that send only the changed cells of `after`: for every run of changed cells
    in a row one cursor move (ESC [ r ; c H), an SGR wherever the colours differ from those the
    stream has in force, and each character in UTF-8. `colours` is the (fg, bg) in force at the
    start; returns (bytes, colours in force at the end, changed cells)."""
    total = 0
    changed = 0
    for r, (old_row, new_row) in enumerate(zip(before, after)):
        c = 0
        n = len(new_row)
        while c < n:
            if old_row[c] == new_row[c]:
                c += 1
                continue
            total += cup_length(r + 1, c + 1)
            while c < n and old_row[c] != new_row[c]:
                text, fg, bg = new_row[c]
                if (fg, bg) != colours:
                    total += sgr_length(fg, bg)
                    colours = (fg, bg)
                total += len(text.encode("utf-8"))
                changed += 1
                c += 1
    return total, colours, changed
