#include "console/status_line.h"

#include "console/screen.h"

namespace console {

std::string StatusLines::text(const Console& console) const {
  for (StatusLine* line : lines_) {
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

std::string row_notice(const std::string& time_notice, const std::string& status) {
  std::string notice = time_notice;
  if (!status.empty()) {
    if (!notice.empty()) notice += "   ";
    notice += status;
  }
  if (notice.size() > kColumns - 1) notice.resize(kColumns - 1);
  return notice;
}

}  // namespace console
