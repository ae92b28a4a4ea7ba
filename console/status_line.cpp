/*
 * Chooses row 25's text from the registered status lines and lays out the row. text and aside_text
 * each return the first non-empty answer of their own kind; key offers a key to each line in order
 * until one takes it; row_notice joins time notice, status and aside within kRoom.
 */
#include "console/status_line.h"

#include "console/screen.h"

namespace console {

std::string StatusLines::text(const Console& console) const {
  for (StatusLine* line : lines_) {
    if (line->aside()) continue;
    std::string text = line->text(console);
    if (!text.empty()) return text;
  }
  return {};
}

std::string StatusLines::aside_text(const Console& console) const {
  for (StatusLine* line : lines_) {
    if (!line->aside()) continue;
    std::string text = line->text(console);
    if (!text.empty()) return text;
  }
  return {};
}

bool StatusLines::key(Console& console, const std::string& key) const {
  for (StatusLine* line : lines_) {
    if (line->key(console, key)) return true;
  }
  return false;
}

std::string row_notice(const std::string& time_notice, const std::string& status,
                       const std::string& aside) {
  constexpr std::size_t kRoom = kColumns - 1;  // never column 80: the terminal would scroll
  std::string notice = time_notice;
  if (!status.empty()) {
    if (!notice.empty()) notice += "   ";
    notice += status;
  }
  if (!aside.empty()) {
    if (notice.empty()) {
      notice = aside;
    } else if (notice.size() + 3 + aside.size() <= kRoom) {
      // With a 20-character notice and a 10-character aside, 33 fits in 79, so the notice is
      // padded to 69 and the aside ends the row; an aside that does not fit is dropped whole.
      notice.resize(kRoom - aside.size(), ' ');
      notice += aside;
    }
  }
  if (notice.size() > kRoom) notice.resize(kRoom);
  return notice;
}

}  // namespace console
