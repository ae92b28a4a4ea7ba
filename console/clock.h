#pragma once
// Time of day as the programs read it: "HH:MM:SS" texts, seconds since midnight, and the
// difference of two readings.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace console {

inline constexpr float kSecondsPerDay = 86400.0f;
inline constexpr std::int64_t kNanosPerSecond = 1'000'000'000;
inline constexpr std::int64_t kNanosPerDay = 86'400 * kNanosPerSecond;

// Seconds since midnight of an "HH:MM:SS" reading: hours × 3600 + minutes × 60 + seconds.
float clock_to_seconds(std::string_view clock_text);

// Seconds from one reading to a later one. Readings are times of day, so a negative
// difference means midnight passed in between: it counts one day more.
float elapsed_s(float later_clock_s, float earlier_clock_s);

// The reading of a time of day given in nanoseconds since midnight: rounded to the nearest
// second (50 hundredths or more count as the next second), wrapped into the day.
std::string clock_text_at(std::int64_t nanos_since_midnight);

// Parses "HH:MM:SS" (hours 0-23, minutes and seconds 0-59) into seconds since midnight.
std::optional<int> parse_clock_text(std::string_view text);

}  // namespace console
