"""A small model of an xterm-like terminal: enough of VT100/xterm to follow what a curses
program writes, so that the measurements can tell which cells of the screen a piece of output
changed, and how many bytes sending only those cells would have taken.

A cell is (text, fg, bg): text is the character as UTF-8 (box characters drawn through the
line-drawing set are turned into their Unicode form), fg and bg are the colours the cell shows
(0-7, or 9 for the terminal's default), with reverse video already applied. Sequences the model
does not know are counted in `unknown`, so a measurement can refuse to trust a run that used
them.
"""

import re

# The VT100 line-drawing set (ESC ( 0) as Unicode.
LINE_DRAWING = {
    "j": "\u2518", "k": "\u2510", "l": "\u250c", "m": "\u2514", "n": "\u253c", "q": "\u2500",
    "t": "\u251c", "u": "\u2524", "v": "\u2534", "w": "\u252c", "x": "\u2502", "-": "\u2191",
    ".": "\u2193", ",": "\u2190", "+": "\u2192", "a": "\u2592", "`": "\u25c6", "0": "\u2588",
    "~": "\u00b7", "f": "\u00b0", "g": "\u00b1", "y": "\u2264", "z": "\u2265", "{": "\u03c0",
    "|": "\u2260", "}": "\u00a3", "o": "\u23ba", "p": "\u23bb", "r": "\u23bc", "s": "\u23bd",
    "h": "\u2424", "i": "\u240b",
}

DEFAULT = 9  # the terminal's own default colour

CSI = re.compile(rb"\x1b\[([?>=]?)([0-9;:]*)([ -/]*)([@-~])")


class Terminal:
    def __init__(self, rows=25, columns=80):
        self.rows = rows
        self.columns = columns
        self.blank = (" ", DEFAULT, DEFAULT)
        self.cells = [[self.blank] * columns for _ in range(rows)]
        self.row = 0
        self.column = 0
        self.pending_wrap = False
        self.fg = DEFAULT
        self.bg = DEFAULT
        self.reverse = False
        self.g0_lines = False  # ESC ( 0 is in force
        self.shift_out = False  # SO: G1 in force
        self.g1_lines = False
        self.top = 0
        self.bottom = rows - 1
        self.cursor_visible = True
        self.unknown = {}
        self._partial = b""

    # ---- what the screen shows
    def snapshot(self):
        return [list(row) for row in self.cells]

    def text_rows(self):
        return ["".join(cell[0] for cell in row) for row in self.cells]

    def reverse_rows(self):
        """'#' where the cell shows a lit background, '.' elsewhere (the headless 'attrs')."""
        return ["".join("#" if cell[2] not in (0, DEFAULT) else "." for cell in row)
                for row in self.cells]

    # ---- input
    def feed(self, data):
        data = self._partial + data
        self._partial = b""
        i = 0
        n = len(data)
        while i < n:
            b = data[i]
            if b == 0x1B:
                consumed = self._escape(data, i)
                if consumed == 0:  # incomplete: keep for the next piece
                    self._partial = data[i:]
                    return
                i += consumed
            elif b < 0x20 or b == 0x7F:
                self._control(b)
                i += 1
            else:
                length = 1 if b < 0x80 else 2 if b < 0xE0 else 3 if b < 0xF0 else 4
                if i + length > n:
                    self._partial = data[i:]
                    return
                self._put(data[i:i + length].decode("utf-8", "replace"))
                i += length

    def _note(self, what):
        self.unknown[what] = self.unknown.get(what, 0) + 1

    def _control(self, b):
        if b == 0x0D:
            self.column = 0
            self.pending_wrap = False
        elif b == 0x0A:
            self._line_feed()
        elif b == 0x08:
            if self.column > 0:
                self.column -= 1
            self.pending_wrap = False
        elif b == 0x0E:
            self.shift_out = True
        elif b == 0x0F:
            self.shift_out = False
        elif b == 0x07:
            pass
        elif b == 0x09:
            self.column = min(self.columns - 1, (self.column // 8 + 1) * 8)
        else:
            self._note("ctl %02x" % b)

    def _line_feed(self):
        self.pending_wrap = False
        if self.row == self.bottom:
            self._scroll_up(1)
        elif self.row < self.rows - 1:
            self.row += 1

    def _scroll_up(self, count):
        for _ in range(count):
            del self.cells[self.top]
            self.cells.insert(self.bottom, [self._erased()] * self.columns)

    def _scroll_down(self, count):
        for _ in range(count):
            del self.cells[self.bottom]
            self.cells.insert(self.top, [self._erased()] * self.columns)

    def _erased(self):
        # Erasing fills with blanks in the present colours (back colour erase).
        return (" ", self.fg, self.bg)

    def _shown_colours(self):
        return (self.bg, self.fg) if self.reverse else (self.fg, self.bg)

    def _put(self, text):
        lines = self.g1_lines if self.shift_out else self.g0_lines
        if lines and text in LINE_DRAWING:
            text = LINE_DRAWING[text]
        if self.pending_wrap:
            self.column = 0
            self._line_feed()
        fg, bg = self._shown_colours()
        self.cells[self.row][self.column] = (text, fg, bg)
        self.last_text = text
        if self.column == self.columns - 1:
            self.pending_wrap = True
        else:
            self.column += 1

    def _escape(self, data, i):
        if i + 1 >= len(data):
            return 0
        nxt = data[i + 1]
        if nxt == ord("["):
            m = CSI.match(data, i)
            if not m:
                # Either incomplete or malformed; a CSI is short, so wait for more.
                return 0 if len(data) - i < 32 else self._skip(data, i, 2)
            self._csi(m.group(1), m.group(2), m.group(3), m.group(4))
            return m.end() - i
        if nxt in (ord("("), ord(")")):
            if i + 2 >= len(data):
                return 0
            lines = data[i + 2] == ord("0")
            if nxt == ord("("):
                self.g0_lines = lines
            else:
                self.g1_lines = lines
            return 3
        if nxt == ord("]"):  # OSC, ended by BEL or ST
            end = data.find(b"\x07", i)
            st = data.find(b"\x1b\\", i)
            ends = [e + 1 for e in (end,) if e >= 0] + [e + 2 for e in (st,) if e >= 0]
            if not ends:
                return 0
            return min(ends) - i
        if nxt in (ord("="), ord(">")):
            return 2
        if nxt == ord("7"):
            self.saved = (self.row, self.column)
            return 2
        if nxt == ord("8"):
            self.row, self.column = getattr(self, "saved", (0, 0))
            return 2
        if nxt == ord("M"):
            if self.row == self.top:
                self._scroll_down(1)
            elif self.row > 0:
                self.row -= 1
            return 2
        if nxt == ord("D"):
            self._line_feed()
            return 2
        if nxt == ord("E"):
            self.column = 0
            self._line_feed()
            return 2
        self._note("esc %c" % nxt)
        return 2

    def _skip(self, data, i, n):
        self._note("bad csi")
        return n

    def _csi(self, private, params, intermediate, final):
        private = private.decode()
        final = chr(final[0])
        values = [int(p) if p else None for p in params.decode().split(";")] if params else []

        def arg(k, default=1):
            v = values[k] if k < len(values) else None
            return default if v is None or (v == 0 and default == 1) else v

        if intermediate:
            self._note("csi %s%s" % (intermediate.decode(), final))
            return
        if private:
            if final in "hl":
                for v in values:
                    if v == 25:
                        self.cursor_visible = final == "h"
                    elif v == 1049 and final == "h":
                        self.cells = [[(" ", self.fg, self.bg)] * self.columns
                                      for _ in range(self.rows)]
                return
            self._note("csi %s%s" % (private, final))
            return
        self.pending_wrap = False if final not in "m" else self.pending_wrap
        if final == "H" or final == "f":
            self.row = min(self.rows, arg(0)) - 1
            self.column = min(self.columns, arg(1)) - 1
        elif final == "A":
            self.row = max(0, self.row - arg(0))
        elif final == "B":
            self.row = min(self.rows - 1, self.row + arg(0))
        elif final == "C":
            self.column = min(self.columns - 1, self.column + arg(0))
        elif final == "D":
            self.column = max(0, self.column - arg(0))
        elif final == "G" or final == "`":
            self.column = min(self.columns, arg(0)) - 1
        elif final == "d":
            self.row = min(self.rows, arg(0)) - 1
        elif final == "J":
            mode = arg(0, 0)
            blank = (" ", self.fg, self.bg)
            if mode == 0:
                self.cells[self.row][self.column:] = [blank] * (self.columns - self.column)
                for r in range(self.row + 1, self.rows):
                    self.cells[r] = [blank] * self.columns
            elif mode == 1:
                for r in range(0, self.row):
                    self.cells[r] = [blank] * self.columns
                self.cells[self.row][:self.column + 1] = [blank] * (self.column + 1)
            else:
                self.cells = [[blank] * self.columns for _ in range(self.rows)]
        elif final == "K":
            mode = arg(0, 0)
            blank = (" ", self.fg, self.bg)
            row = self.cells[self.row]
            if mode == 0:
                row[self.column:] = [blank] * (self.columns - self.column)
            elif mode == 1:
                row[:self.column + 1] = [blank] * (self.column + 1)
            else:
                self.cells[self.row] = [blank] * self.columns
        elif final == "X":
            blank = (" ", self.fg, self.bg)
            n = min(arg(0), self.columns - self.column)
            self.cells[self.row][self.column:self.column + n] = [blank] * n
        elif final == "b":  # repeat the last character
            text = getattr(self, "last_text", " ")
            for _ in range(arg(0)):
                self._put(text)
        elif final == "@":
            n = min(arg(0), self.columns - self.column)
            row = self.cells[self.row]
            self.cells[self.row] = (row[:self.column] + [(" ", self.fg, self.bg)] * n +
                                    row[self.column:])[:self.columns]
        elif final == "P":
            n = min(arg(0), self.columns - self.column)
            row = self.cells[self.row]
            self.cells[self.row] = (row[:self.column] + row[self.column + n:] +
                                    [(" ", self.fg, self.bg)] * n)
        elif final == "L":
            if self.top <= self.row <= self.bottom:
                saved = self.top
                self.top = self.row
                self._scroll_down(arg(0))
                self.top = saved
        elif final == "M":
            if self.top <= self.row <= self.bottom:
                saved = self.top
                self.top = self.row
                self._scroll_up(arg(0))
                self.top = saved
        elif final == "S":
            self._scroll_up(arg(0))
        elif final == "T":
            self._scroll_down(arg(0))
        elif final == "r":
            self.top = arg(0) - 1
            self.bottom = min(self.rows, arg(1, self.rows)) - 1
            self.row = 0
            self.column = 0
        elif final == "m":
            self._sgr(values or [0])
        elif final in "lhtc":
            pass  # modes, window operations, identification: no effect on the cells
        else:
            self._note("csi %s" % final)

    def _sgr(self, values):
        k = 0
        while k < len(values):
            v = values[k] or 0
            if v == 0:
                self.fg = self.bg = DEFAULT
                self.reverse = False
            elif v == 7:
                self.reverse = True
            elif v == 27:
                self.reverse = False
            elif 30 <= v <= 37:
                self.fg = v - 30
            elif v == 39:
                self.fg = DEFAULT
            elif 40 <= v <= 47:
                self.bg = v - 40
            elif v == 49:
                self.bg = DEFAULT
            elif 90 <= v <= 97:
                self.fg = v - 90
            elif 100 <= v <= 107:
                self.bg = v - 100
            elif v in (38, 48):
                # 38;5;n and 38;2;r;g;b: colours this model does not tell apart.
                if k + 1 < len(values) and values[k + 1] == 5:
                    k += 2
                elif k + 1 < len(values) and values[k + 1] == 2:
                    k += 4
                self._note("sgr %d" % v)
            elif v in (1, 2, 3, 4, 5, 22, 23, 24, 25):
                pass  # bold, underline, blink: not used for the cells compared here
            else:
                self._note("sgr %d" % v)
            k += 1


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
