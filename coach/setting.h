#pragma once
// Whether the coach is on: the user's own choice once H has been pressed in a flight, kept in
// a small file beside the logbook; until then on for the first flights in the logbook.

#include <filesystem>
#include <optional>
#include <string>

namespace coach {

// Flights the coach is on for, by default: those with fewer flights than this in the logbook.
inline constexpr int kFirstFlights = 3;

// $XDG_DATA_HOME/airliner/coach, or ~/.local/share/airliner/coach (an unset, empty or relative
// XDG_DATA_HOME is ignored); nothing when neither names an absolute folder.
std::optional<std::filesystem::path> choice_path();

// The stored choice: "on" or "off" on one line. Nothing when there is no file; a file that
// holds anything else is no choice, and `problem` gets one line that names it.
std::optional<bool> read_choice(const std::filesystem::path& path, std::string& problem);

// Stores the choice: a new file beside it, renamed over the old one when complete, so that a
// failure leaves what was there. The folders are made (mode 0700) when missing. "" or one line
// on what failed.
std::string write_choice(const std::filesystem::path& path, bool on);

// On or off at the start of a flight: the stored choice, else on for the first flights.
bool on_at_start(std::optional<bool> stored, int logged_flights);

}  // namespace coach
