#pragma once
// Keys as the programs see them: "" for none, one character, or character 0 followed by the
// key's scan code for a key without a character (arrows, function keys).

#include <deque>
#include <optional>
#include <string>
#include <string_view>

namespace console {

// Scan codes of the keys without a character that the front ends deliver.
enum ScanCode : unsigned char {
  kScanF1 = 59,  // F1..F10 are 59..68
  kScanUp = 72,
  kScanLeft = 75,
  kScanRight = 77,
  kScanDown = 80,
};

std::string scan_key(unsigned char scan_code);

// The keys typed and not yet read. Bounded like a PC keyboard buffer: once 15 keys wait,
// further keys are dropped, so a held key stops acting soon after it is released.
class KeyQueue {
 public:
  static constexpr std::size_t kCapacity = 15;
  void push(std::string key);  // dropped when full
  std::optional<std::string> pop();
  bool empty() const { return keys_.empty(); }
  std::size_t size() const { return keys_.size(); }
  void clear() { keys_.clear(); }

 private:
  std::deque<std::string> keys_;
};

// Parses the driver's key names: a single printable character, or one of <ENTER>, <ESC>,
// <UP>, <DOWN>, <LEFT>, <RIGHT>, <F1> .. <F10>.
std::optional<std::string> parse_key_name(std::string_view name);

}  // namespace console
