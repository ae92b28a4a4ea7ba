#include "console/overlay.h"

namespace console {

std::string time_notice(bool paused, int rate) {
  std::string notice = paused ? "PAUSED - P continues" : "";
  if (rate > 1) {
    if (!notice.empty()) notice += "   ";
    notice += "TIME x" + std::to_string(rate);
  }
  return notice;
}

Screen with_notice(const Screen& screen, std::string_view notice) {
  Screen shown = screen;
  if (notice.empty()) return shown;
  const ColorPair pair = screen.color();
  shown.locate(kRows, 1);
  shown.set_color(kNormal.foreground, kNormal.background);
  // The whole row, so that nothing of the program's row 25 shows beside it.
  std::string row(notice.substr(0, kColumns - 1));
  row.resize(kColumns - 1, ' ');
  shown.print_text(row, false);
  shown.set_color(pair.foreground, pair.background);
  shown.locate(screen.cursor_row(), screen.cursor_column());
  return shown;
}

}  // namespace console
