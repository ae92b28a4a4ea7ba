/*
 * Builds what a front end shows over the program's screen, always on a copy: a row-25 notice of
 * pause and time rate, and help pages that HelpViewer turns one key at a time.
 */
#include "console/overlay.h"

#include "console/keys.h"

namespace console {

std::string time_notice(bool paused, int rate) {
  std::string notice = paused ? "PAUSED - P continues" : "";
  if (rate > 1) {
    if (!notice.empty()) notice += "   ";
    // Paused at rate 4 gives "PAUSED - P continues   TIME x4"; running at rate 1 gives "", and
    // with_notice then returns the screen unchanged.
    notice += "TIME x" + std::to_string(rate);
  }
  return notice;
}

Screen with_notice(const Screen& screen, std::string_view notice) {
  Screen shown = screen;
  if (notice.empty()) return shown;
  // The whole row, so that nothing of the program's row 25 shows beside it.
  for (int column = 1; column <= kColumns; ++column) {
    // Columns past the end of the notice are filled with blanks.
    const std::size_t at = static_cast<std::size_t>(column - 1);
    const char ch = at < notice.size() ? notice[at] : ' ';
    shown.put(kRows, column, Cell{static_cast<std::uint8_t>(ch), kNormal});
  }
  return shown;
}

Screen help_screen(const HelpPage& page) {
  Screen screen;
  for (int row = 1; row <= kRows; ++row) {
    const std::string& text = page[static_cast<std::size_t>(row - 1)];
    for (int column = 1; column <= kColumns; ++column) {
      const std::size_t at = static_cast<std::size_t>(column - 1);
      // A byte outside printable ASCII shows as '?', so page text cannot put control or graphics
      // characters on the screen.
      const unsigned char ch = at < text.size() ? static_cast<unsigned char>(text[at]) : ' ';
      screen.put(row, column,
                 Cell{ch >= 0x20 && ch < 0x7f ? ch : static_cast<unsigned char>('?'), kNormal});
    }
  }
  return screen;
}

bool HelpViewer::opens(const std::string& key) {
  return key == "?" || key == scan_key(kScanF1);
}

void HelpViewer::show(HelpPages pages) {
  pages_ = std::move(pages);
  page_ = pages_.empty() ? -1 : 0;
}

void HelpViewer::key(const std::string& key) {
  if (key == "\x1b" || opens(key)) {
    page_ = -1;
    pages_.clear();
  } else {
    // Any other key turns the page, wrapping from the last back to the first: with 3 pages, page 2
    // goes to page 0.
    page_ = (page_ + 1) % static_cast<int>(pages_.size());
  }
}

}  // namespace console
