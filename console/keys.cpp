/*
 * Converts the driver's key names into the strings the programs read as keys, and holds typed keys
 * first in, first out until read, with a fixed capacity.
 */
#include "console/keys.h"

namespace console {

std::string scan_key(unsigned char scan_code) {
  // Two bytes, a zero byte and then the scan code: the up arrow gives bytes 0 and 72.
  return std::string{'\0', static_cast<char>(scan_code)};
}

void KeyQueue::push(std::string key) {
  // A key that arrives when kCapacity keys already wait is discarded; the waiting keys stay.
  if (keys_.size() < kCapacity) keys_.push_back(std::move(key));
}

std::optional<std::string> KeyQueue::pop() {
  if (keys_.empty()) return std::nullopt;
  std::string key = std::move(keys_.front());
  keys_.pop_front();
  return key;
}

std::optional<std::string> parse_key_name(std::string_view name) {
  if (name.size() == 1 && name[0] >= 0x20 && name[0] < 0x7f) return std::string(name);
  if (name == "<ENTER>") return std::string("\r");
  if (name == "<ESC>") return std::string("\x1b");
  if (name == "<UP>") return scan_key(kScanUp);
  if (name == "<DOWN>") return scan_key(kScanDown);
  if (name == "<LEFT>") return scan_key(kScanLeft);
  if (name == "<RIGHT>") return scan_key(kScanRight);
  if (name.size() >= 4 && name.substr(0, 2) == "<F" && name.back() == '>') {
    const std::string_view digits = name.substr(2, name.size() - 3);
    int n = 0;
    for (char c : digits) {
      if (c < '0' || c > '9') return std::nullopt;
      n = n * 10 + (c - '0');
    }
    // Digits are checked before the range, so "<F1x>" fails. "<F010>" has three digits and fails.
    // "<F7>" gives scan code 59 + 6 = 65.
    if (digits.size() <= 2 && n >= 1 && n <= 10) {
      return scan_key(static_cast<unsigned char>(kScanF1 + n - 1));
    }
  }
  return std::nullopt;
}

}  // namespace console
