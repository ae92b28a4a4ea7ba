/*
 * Converts between "HH:MM:SS" clock readings and seconds since midnight, turns a nanosecond time
 * of day into a reading, and measures the span between two readings across midnight.
 * parse_clock_text checks form and ranges itself, while clock_to_seconds trusts its text.
 */
#include "console/clock.h"

namespace console {

namespace {
// No bounds or digit check: the caller must ensure both characters exist and are digits.
int two_digits(std::string_view text, std::size_t at) {
  // The programs only hand over readings of read_clock(), which are always digits.
  return (text[at] - '0') * 10 + (text[at + 1] - '0');
}
}  // namespace

float clock_to_seconds(std::string_view clock_text) {
  // Seconds, minutes, hours: positions 7, 4 and 1 counted from 1.
  const float seconds = static_cast<float>(two_digits(clock_text, 6));
  const float minutes = static_cast<float>(two_digits(clock_text, 3));
  const float hours = static_cast<float>(two_digits(clock_text, 0));
  return hours * 3600.0f + minutes * 60.0f + seconds;
}

float elapsed_s(float later_clock_s, float earlier_clock_s) {
  const float difference = later_clock_s - earlier_clock_s;
  // Example: earlier 23:59:50 (86390 s), later 00:00:10 (10 s) gives -86380, plus 86400 is 20.
  return difference < 0.0f ? difference + kSecondsPerDay : difference;
}

std::string clock_text_at(std::int64_t nanos_since_midnight) {
  // The second modulo keeps negative input inside the day: -1 ns becomes kNanosPerDay - 1.
  const std::int64_t in_day = ((nanos_since_midnight % kNanosPerDay) + kNanosPerDay) % kNanosPerDay;
  const std::int64_t hundredths = in_day / (kNanosPerSecond / 100);
  // From 23:59:59.50 on, rounding reaches 86400, which the % 86400 wraps to "00:00:00".
  const std::int64_t seconds = (hundredths / 100 + (hundredths % 100 >= 50 ? 1 : 0)) % 86400;
  // Written digit by digit: the programs read the clock every cycle.
  const int parts[3] = {static_cast<int>(seconds / 3600), static_cast<int>(seconds / 60 % 60),
                        static_cast<int>(seconds % 60)};
  std::string text = "00:00:00";
  for (int i = 0; i < 3; ++i) {
    text[3 * i] = static_cast<char>('0' + parts[i] / 10);
    text[3 * i + 1] = static_cast<char>('0' + parts[i] % 10);
  }
  return text;
}

std::optional<int> parse_clock_text(std::string_view text) {
  // Form is checked first, so two_digits only ever sees digits here.
  if (text.size() != 8 || text[2] != ':' || text[5] != ':') return std::nullopt;
  for (std::size_t i : {0u, 1u, 3u, 4u, 6u, 7u}) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
  }
  const int hours = two_digits(text, 0), minutes = two_digits(text, 3),
            seconds = two_digits(text, 6);
  // "24:00:00" or "12:60:00" are rejected.
  if (hours > 23 || minutes > 59 || seconds > 59) return std::nullopt;
  return hours * 3600 + minutes * 60 + seconds;
}

}  // namespace console
