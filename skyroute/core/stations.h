#pragma once
// The VOR stations SKYROUTE can tune: frequency, position and, for those with an instrument
// landing system, the capture radial and the final approach course; and the start position.
// The start-up copies them into the state; the chart prints them.

#include "skyroute/core/state.h"

namespace skyroute {

struct Station {
  float freq_mhz, lat_deg, long_deg, ils_radial_deg, runway_heading_deg;
};

// Latitudes north, longitudes west. Six stations have an ILS: its capture radial and the
// final approach course; the others hold 0 in both.
// clang-format off
inline constexpr Station kStationTable[kStations] = {
    // MHz   lat N     long W    ILS radial, runway heading
    {115.9f, 40.633f,  73.773f,  238.0f, 28.0f  },  // 0
    {113.8f, 40.202f,  74.495f,  0.0f,   0.0f   },  // 1
    {112.7f, 42.358f,  70.993f,  240.0f, 30.0f  },  // 2
    {117.7f, 41.282f,  70.027f,  0.0f,   0.0f   },  // 3
    {117.8f, 42.743f,  73.802f,  0.0f,   0.0f   },  // 4
    {112.2f, 46.412f,  84.315f,  90.0f,  217.0f },  // 5
    {117.4f, 38.35f,   81.77f,   0.0f,   0.0f   },  // 6
    {115.5f, 40.917f,  77.993f,  299.0f, 164.0f },  // 7
    {116.4f, 42.928f,  78.647f,  166.0f, 42.0f  },  // 8
    {113.6f, 41.358f,  82.162f,  0.0f,   0.0f   },  // 9
    {116.9f, 42.967f,  83.742f,  0.0f,   0.0f   },  // 10
    {117.0f, 44.555f,  88.195f,  0.0f,   0.0f   },  // 11
    {112.3f, 41.547f,  88.318f,  0.0f,   0.0f   },  // 12
    {117.9f, 39.495f,  76.978f,  0.0f,   0.0f   },  // 13
    {115.7f, 42.048f,  83.458f,  0.0f,   0.0f   },  // 14
    {112.8f, 39.637f,  75.303f,  341.0f, 75.0f  },  // 15
};
// clang-format on

// A station with an instrument landing system has its capture radial and runway heading set.
constexpr bool has_ils(const Station& station) {
  return station.ils_radial_deg != 0.0f || station.runway_heading_deg != 0.0f;
}

// Where every flight starts, north-east of station 15 (112.8): the position the navigation
// starts from, decimal degrees, and the OMEGA readout's whole degrees and minutes of it.
inline constexpr float kStartLatDeg = 39.8667f;  // north
inline constexpr float kStartLongDeg = 75.25f;   // west
inline constexpr float kStartOmegaLatDeg = 39.0f;
inline constexpr float kStartOmegaLatMin = 52.0f;
inline constexpr float kStartOmegaLongDeg = 75.0f;
inline constexpr float kStartOmegaLongMin = 15.0f;

}  // namespace skyroute
