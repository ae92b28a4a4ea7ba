#pragma once
// DEPART's built-in tables: the panel labels and the perspective of the runway view. They
// never change while the program runs.

#include <array>
#include <string>
#include <string_view>

namespace depart {

// The panel label texts; a blank at the start of a text belongs to it. Labels 17 to 19 are
// never printed.
inline constexpr std::array<std::string_view, 32> kPanelLabel{
    "FUEL",   "LBS",   "%",        "VHF",  "MHZ",     "THRUST",   "MAX", "IDLE",
    "REV",    "PITCH", " +",       " -",   "DEG",     "FLAPS",    "UP",  "DOWN",
    "WHEELS", "UP",    "MID",      "DOWN", "COMPASS", "AIRSPEED", "KTS", " VERT",
    "SPEED",  "FPM",   "ALTITUDE", "FEET", "CLOCK",   "BRAKE",    "SET", "REL"};

inline std::string_view panel_label(int index) {
  return kPanelLabel.at(index);
}

// n blanks, for padding panel rows.
inline std::string spaces(int n) {
  return std::string(static_cast<std::size_t>(n), ' ');
}

// Perspective of the runway, by depth step k = 0 (row 11, far) to 13 (row 24, near); columns
// counted from 0. A light row of depth k is 5k + 6 wide and centred on column 41 to within
// half a column; the end bar of depth k reaches from one runway edge dot to the other.
inline constexpr int kDepthSteps = 14;
inline constexpr std::array<float, kDepthSteps> kLightsColTable{37, 35, 32, 30, 27, 25, 22,
                                                                20, 17, 15, 12, 10, 7,  5};
inline constexpr std::array<float, kDepthSteps> kLightsWidthTable{6,  11, 16, 21, 26, 31, 36,
                                                                  41, 46, 51, 56, 61, 66, 71};
inline constexpr float end_bar_col_table(int k) {
  return static_cast<float>(29 - 2 * k);
}
inline constexpr float end_bar_width_table(int k) {
  return static_cast<float>(23 + 4 * k);
}

}  // namespace depart
