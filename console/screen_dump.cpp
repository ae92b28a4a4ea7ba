#include "console/screen_dump.h"

#include "console/cp437.h"

namespace console {

namespace {
std::string_view ascii_look_alike(std::uint8_t ch) {
  switch (ch) {
    case kArrowUp:
      return "^";
    case kBoxVertical:
      return "|";
    case kBoxHorizontal:
      return "-";
    case kBoxDownLeft:
    case kBoxUpRight:
    case kBoxCross:
    case kBoxUpLeft:
    case kBoxDownRight:
      return "+";
    case 0:
      return " ";
    default:
      // Printable ASCII goes through cp437_to_utf8; any other byte without a case above becomes
      // "?".
      return ch >= 0x20 && ch < 0x7f ? cp437_to_utf8(ch) : std::string_view("?");
  }
}
}  // namespace

std::string screen_dump(const Screen& screen, bool utf8, std::string_view reverse_on,
                        std::string_view reverse_off) {
  std::string out;
  for (int row = 1; row <= kRows; ++row) {
    int last = kColumns;
    // A reverse blank stops the trim so a highlighted bar keeps its width; a row of normal spaces
    // ends with last at 0 and gives only its newline.
    while (last >= 1 && screen.cell(row, last).ch == ' ' && !screen.cell(row, last).reverse()) {
      --last;
    }
    bool reverse = false;
    for (int column = 1; column <= last; ++column) {
      const Cell& cell = screen.cell(row, column);
      if (cell.reverse() != reverse) {
        reverse = cell.reverse();
        out += reverse ? reverse_on : reverse_off;
      }
      out += utf8 ? cp437_to_utf8(cell.ch) : ascii_look_alike(cell.ch);
    }
    if (reverse) out += reverse_off;
    out += '\n';
  }
  // Trailing empty rows are left out, so that the screen and the shell's next prompt fit in
  // the terminal together.
  while (out.size() >= 2 && out[out.size() - 1] == '\n' && out[out.size() - 2] == '\n')
    out.pop_back();
  return out;
}

std::string without_padding(std::string_view capability) {
  std::string out;
  for (std::size_t i = 0; i < capability.size(); ++i) {
    // An unclosed "$<" is copied as it stands; otherwise i jumps to the ">" and the loop's ++i
    // resumes after it, so "a$<2>b" gives "ab".
    if (capability.compare(i, 2, "$<") == 0) {
      const auto end = capability.find('>', i);
      if (end != std::string_view::npos) {
        i = end;
        continue;
      }
    }
    out += capability[i];
  }
  return out;
}

}  // namespace console
