/*
 * Tests start_up: weather seeded from the seconds of the clock, the ranges of the weather bands,
 * the built-in station and panel tables, the initial state, and a restart over an earlier flight.
 * weather_at runs start_up on a fresh TestConsole set to a chosen time and reads the crosswind and
 * wind arrays back from the shared state().
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "skyroute/core/startup.h"
#include "skyroute/tests/core_test_support.h"

namespace skyroute::core_testing {
namespace {

using CoreStartUp = StartedTest;

// Compared by value with the defaulted ==, so two start-ups can be checked for the same weather.
struct Weather {
  float crosswind;
  std::array<float, kWindBands> dir, speed;
  bool operator==(const Weather&) const = default;
};

// The weather of a start-up at the given time of day, in seconds since midnight.
Weather weather_at(int clock_s) {
  // A fresh console per call, with its own clock and generator, bound before start_up so the seed
  // comes from this clock.
  console::testing::TestConsole term;
  term.host.set_time_s(clock_s);
  bind_console(term.console);
  start_up();
  return {state().crosswind_kt, state().wind_dir_deg, state().wind_speed_kt};
}

TEST_F(CoreStartUp, WeatherDependsOnlyOnTheSecondsOfTheClock) {
  // 12:00:17 and 07:59:17 share the seconds 17, so they match; 17 and 18 do not.
  EXPECT_EQ(weather_at(12 * 3600 + 17), weather_at(7 * 3600 + 59 * 60 + 17));
  EXPECT_FALSE(weather_at(12 * 3600 + 17) == weather_at(12 * 3600 + 18));

  // The seed is ten times the seconds: at :59 the generator starts from 590.
  const Weather w = weather_at(12 * 3600 + 59);
  // Replays the first two draws from seed 590: the first gives the sign (≤ 0.5 is negative), and
  // the second scales to a magnitude from 5 up to 15.
  console::testing::TestConsole reference;
  reference.console.seed_random(590);
  const float sign = reference.console.random_unit() <= 0.5f ? -1.0f : 1.0f;
  EXPECT_EQ(w.crosswind, (10.0f * reference.console.random_unit() + 5.0f) * sign);
}

TEST_F(CoreStartUp, WeatherStaysInItsRanges) {
  // Seconds 0–59 cover every seed start_up can use.
  for (int seconds = 0; seconds < 60; ++seconds) {
    const Weather w = weather_at(seconds);
    EXPECT_GE(std::fabs(w.crosswind), 5.0f);
    EXPECT_LT(std::fabs(w.crosswind), 15.0f);
    EXPECT_EQ(w.speed[0], 0.0f) << "no wind below 4,000 feet";
    for (int band = 1; band < kWindBands; ++band) {
      // Band n has a speed in [25(n−1), 25n): band 1 is 0–25 kt, band 2 is 25–50, and so on.
      EXPECT_GE(w.speed[band], 25.0f * static_cast<float>(band - 1));
      EXPECT_LT(w.speed[band], 25.0f * static_cast<float>(band));
    }
    // Bands 0–7 take any whole degree from 1 to 359; bands 8–10 stay between 225 and 315.
    for (int band = 0; band <= 7; ++band) {
      EXPECT_EQ(w.dir[band], std::trunc(w.dir[band]));
      EXPECT_GE(w.dir[band], 1.0f);
      EXPECT_LE(w.dir[band], 359.0f);
    }
    for (int band = 8; band <= 10; ++band) {
      EXPECT_GE(w.dir[band], 225.0f);
      EXPECT_LT(w.dir[band], 315.0f);
    }
  }
}

TEST_F(CoreStartUp, BuiltInTables) {
  // Spot checks of the station tables; a 0 ILS radial, as at index 6, marks a station counted
  // without ILS below.
  EXPECT_EQ(s().vor_freq_mhz[0], 115.9f);
  EXPECT_EQ(s().vor_lat_deg[5], 46.412f);
  EXPECT_EQ(s().vor_long_deg[12], 88.318f);
  EXPECT_EQ(s().ils_radial_deg[15], 341.0f);
  EXPECT_EQ(s().runway_heading_deg[7], 164.0f);
  EXPECT_EQ(s().ils_radial_deg[6], 0.0f);
  int with_ils = 0;
  std::set<float> frequencies;
  for (int i = 0; i < kStations; ++i) {
    frequencies.insert(s().vor_freq_mhz[i]);
    if (s().ils_radial_deg[i] != 0) ++with_ils;
  }
  // Of the kStations entries, 16 frequencies are distinct and 6 stations have an ILS radial.
  EXPECT_EQ(frequencies.size(), 16u);
  EXPECT_EQ(with_ils, 6);

  // Labels keep their leading spaces; spaces[n] holds n spaces.
  EXPECT_EQ(s().panel_label[0], "FUEL");
  EXPECT_EQ(s().panel_label[10], " +");
  EXPECT_EQ(s().panel_label[23], " VERT");
  EXPECT_EQ(s().panel_label[28], "CLOCK");
  EXPECT_EQ(s().spaces[1], " ");
  EXPECT_EQ(s().spaces[25], std::string(25, ' '));

  // The runway picture rows as drawn, row 2 without trailing spaces.
  EXPECT_EQ(s().runway_picture[0], std::string(31, '-'));
  EXPECT_EQ(s().runway_picture[1], "             .   .             ");
  EXPECT_EQ(s().runway_picture[2], "           .       .");
  EXPECT_EQ(s().runway_picture[3], "         -------------");
}

TEST_F(CoreStartUp, InitialStateBeyondThePanel) {
  // The prev_ fields start equal to the start flight values: 380 kt, pitch 10, heading 75 and 1900
  // ft.
  EXPECT_EQ(s().deg_per_rad, 57.2958f);
  EXPECT_EQ(s().prev_airspeed_kt, 380.0f);
  EXPECT_EQ(s().prev_pitch_deg, 10.0f);
  EXPECT_EQ(s().prev_heading_deg, 75.0f);
  EXPECT_EQ(s().prev_altitude_ft, 1900.0f);
  EXPECT_EQ(s().dr_lat_deg, 39.8667f);
  EXPECT_EQ(s().fix_long_deg, 75.25f);
  EXPECT_EQ(s().step_long_deg, 75.25f);
  EXPECT_EQ(s().prev_runway_dist_ft, 36481.0f);
  EXPECT_EQ(s().lateral_needle_col, 64.0f);
  EXPECT_EQ(s().rudder_col, 40.0f);
  EXPECT_EQ(s().clock_text, "12:00:00");
  EXPECT_EQ(s().clock_s, 43200.0f);
  EXPECT_EQ(s().last_cycle_clock_s, 43200.0f);
  EXPECT_EQ(s().fix_clock_s, 43200.0f);
  // Adds up the seven mode and end flags to check them together against 0.
  EXPECT_EQ(s().approach_mode + s().on_ground + s().stall_flag + s().go_around_mode +
                s().reverse_started + s().ils_captured + s().end_cause,
            0.0f);
}

TEST_F(CoreStartUp, StartsAfreshOverAnEarlierFlight) {
  // Fields left set by a finished flight, which start_up must reset.
  s().approach_mode = 1;
  s().on_ground = 1;
  s().end_cause = 4;
  s().touchdown_dist_ft = 300;
  start_up();
  EXPECT_EQ(s().approach_mode, 0.0f);
  EXPECT_EQ(s().on_ground, 0.0f);
  EXPECT_EQ(s().end_cause, 0.0f);
  EXPECT_EQ(s().touchdown_dist_ft, 0.0f);
}

}  // namespace
}  // namespace skyroute::core_testing
