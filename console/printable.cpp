/*
 * Copies text byte by byte; each byte below 0x20, and 0x7f, becomes a four-character lowercase hex
 * escape, so byte 27 becomes \x1b.
 */
#include "console/printable.h"

namespace console {

std::string printable(std::string_view text) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f) {
      out += "\\x";
      out += kDigits[byte >> 4];
      out += kDigits[byte & 15];
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace console
