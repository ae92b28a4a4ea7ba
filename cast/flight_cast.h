#pragma once
// A recorded flight as an asciicast: the replay drawn by the terminal front end itself
// (curses, for an xterm-256color terminal of 80x25) into a file instead of a terminal, against
// a clock that moves as the flight's did instead of sleeping. Every byte of the cast is what a
// terminal replay sends; each piece is timed by the front end's clock when it was written.
//
// The timing is the flight's: the cycles at the recorded pace, the briefing's pauses their
// length, the time rate where the pilot changed it (the row-25 notice shows it), and a pause
// shown for kPauseShownNs, which is all a recording keeps of it (the program's clock stood
// still). The time spent typing at a prompt, whose line the replay takes at once, is taken
// from the recorded clock: the screen of the prompt's cycle stays that long.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace cast {

// How long a recorded pause is shown, before the speed.
inline constexpr std::int64_t kPauseShownNs = 2'000'000'000;

// The fastest and slowest --speed.
inline constexpr double kMinSpeed = 0.01;
inline constexpr double kMaxSpeed = 1000.0;

struct FlightCast {
  std::string text;       // the asciicast file
  bool complete = true;   // false: the recording was cut short, and so is the cast
  double duration_s = 0;  // the cast's length, after the speed
  int events = 0;
};

// Why a recording gave no cast: the message (one line, quoting the file as it is) and the exit
// status, 2 for a file that cannot be used, 1 for a flight that does not replay as recorded.
struct CastFailure {
  std::string message;
  int exit_status = 2;
};

// Draws the recording's flight `speed` times as fast as it was flown (kMinSpeed-kMaxSpeed).
std::optional<FlightCast> cast_flight(const std::filesystem::path& recording, double speed,
                                      CastFailure& failure);

}  // namespace cast
