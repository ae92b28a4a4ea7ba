// The VOR receiver: tuning, range, TO/FROM flag, course-deviation needle, DME, the radial
// request of key A, and the approach gate with its MARKER lamp, latch and capture.

#include "skyroute/flight/vor.h"

#include <gtest/gtest.h>

#include <array>
#include <ostream>

#include "console/testing/manual_host.h"
#include "skyroute/core/state.h"
#include "skyroute/flight/rhumb.h"

namespace skyroute {
namespace {

// One row of the station table; the fixture copies each field into the matching per-station array
// of State, and a station whose ILS radial and runway heading are both 0 still has a gate, on
// radial 0 with runway heading 0.
struct Station {
  float freq, lat, lon, ils_radial, runway_heading;
};

// The built-in station table.
constexpr std::array<Station, kStations> kTable{{
    {115.9f, 40.633f, 73.773f, 238, 28},
    {113.8f, 40.202f, 74.495f, 0, 0},
    {112.7f, 42.358f, 70.993f, 240, 30},
    {117.7f, 41.282f, 70.027f, 0, 0},
    {117.8f, 42.743f, 73.802f, 0, 0},
    {112.2f, 46.412f, 84.315f, 90, 217},
    {117.4f, 38.35f, 81.77f, 0, 0},
    {115.5f, 40.917f, 77.993f, 299, 164},
    {116.4f, 42.928f, 78.647f, 166, 42},
    {113.6f, 41.358f, 82.162f, 0, 0},
    {116.9f, 42.967f, 83.742f, 0, 0},
    {117.0f, 44.555f, 88.195f, 0, 0},
    {112.3f, 41.547f, 88.318f, 0, 0},
    {117.9f, 39.495f, 76.978f, 0, 0},
    {115.7f, 42.048f, 83.458f, 0, 0},
    {112.8f, 39.637f, 75.303f, 341, 75},
}};

// Indices into kTable, so that place() and the expected numbers name the same station.
constexpr int kKennedy = 0;  // 115.9: ILS radial 238, runway heading 28
constexpr int kNoIls = 1;    // 113.8: ILS radial and runway heading 0
constexpr int kStart = 15;   // 112.8: 14 nautical miles south of the start position

class VorTest : public ::testing::Test {
 protected:
  VorTest() {
    // The state is shared by every test, so each one starts from a fresh State with this console
    // bound, and no test sees another's values.
    state() = State{};
    bind_console(term_.console);
    State& s = state();
    // 57.2958 is 180 divided by pi, the degrees in one radian.
    s.deg_per_rad = 57.2958f;
    for (int i = 0; i < kStations; ++i) {
      s.vor_freq_mhz[i] = kTable[i].freq;
      s.vor_lat_deg[i] = kTable[i].lat;
      s.vor_long_deg[i] = kTable[i].lon;
      s.ils_radial_deg[i] = kTable[i].ils_radial;
      s.runway_heading_deg[i] = kTable[i].runway_heading;
    }
    // "OUT " and 999.9 are the no-reception values that expect_out() checks, so a test that never
    // receives a station still sees them.
    s.vor_flag = "OUT ";
    s.dme_nm = 999.9f;
    s.dr_lat_deg = 39.8667f;
    s.dr_long_deg = 75.25f;
    s.altitude_ft = 1900;
    s.heading_deg = 75;
  }

  // Tunes the station and puts the aircraft on its radial at the distance.
  void place(int station, float radial_deg, float distance_nm) {
    // Sets only the frequency and the position, found by rhumb line from the station along the
    // radial; the selected radial, altitude and heading are left as they are.
    State& s = state();
    s.vor_freq_set_mhz = kTable[station].freq;
    const RhumbPoint p =
        rhumb_destination(kTable[station].lat, kTable[station].lon, radial_deg, distance_nm);
    s.dr_lat_deg = p.lat_deg;
    s.dr_long_deg = p.long_deg;
  }

  // The lamp is drawn as two reverse-video cells, columns 22 and 23 of row 19; the expectation
  // fails if only one of them is lit.
  bool lamp_on_screen() {
    const console::Screen& screen = term_.console.screen();
    EXPECT_EQ(screen.cell(19, 22).reverse(), screen.cell(19, 23).reverse());
    return screen.cell(19, 22).reverse();
  }

  // No reception: the flag is out, the DME shows 999.9, and a pending radial request has been
  // cleared rather than kept.
  void expect_out() {
    EXPECT_EQ(state().vor_flag, "OUT ");
    EXPECT_EQ(state().dme_nm, 999.9f);
    EXPECT_EQ(state().radial_sync_request, 0);
  }

  console::testing::TestConsole term_;
};

// ---- Tuning and range

TEST_F(VorTest, TunedStationGivesRadialAndDistanceFromIt) {
  // The fixture's start position is 14 nm out on radial 10.1 of 112.8, so selecting 10 leaves a
  // deviation of 0.1, whose floor is 0, and the needle is centred at column 40.
  state().vor_freq_set_mhz = 112.8f;
  state().vor_radial_deg = 10;
  vor_step();
  const State& s = state();
  EXPECT_EQ(s.vor_flag, "FROM");
  EXPECT_NEAR(s.dme_nm, 14.0f, 0.05f);
  EXPECT_NEAR(s.course_dev_deg, 0.1f, 0.05f);
  EXPECT_EQ(s.cdi_col, 40);
  EXPECT_EQ(s.tuned_ils_radial_deg, 341);
  EXPECT_EQ(s.tuned_runway_heading_deg, 75);
}

TEST_F(VorTest, FrequencyMustMatchATableEntryExactly) {
  struct Case {
    float freq;
    bool received;
  };
  // State carries over between cases, so each unmatched case must itself turn the flag back to
  // "OUT " and drop the request; 115.95 differs from 115.9 by only 0.05.
  for (const Case c :
       {Case{115.9f, true}, Case{115.95f, false}, Case{0, false}, Case{108.0f, false}}) {
    state().vor_freq_set_mhz = c.freq;
    state().radial_sync_request = 1;
    vor_step();
    if (c.received) {
      EXPECT_EQ(state().vor_flag, "FROM") << c.freq;
      EXPECT_NEAR(state().vor_radial_deg, 235.9f, 0.05f) << c.freq;
      EXPECT_NEAR(state().dme_nm, 82.0f, 0.05f) << c.freq;
      EXPECT_EQ(state().tuned_runway_heading_deg, 28) << c.freq;
    } else {
      SCOPED_TRACE(c.freq);
      expect_out();
    }
  }
}

TEST_F(VorTest, ReceptionEndsBeyond300NauticalMiles) {
  place(kKennedy, 200, 299.95f);
  state().vor_radial_deg = 200;
  vor_step();
  EXPECT_EQ(state().vor_flag, "FROM");
  EXPECT_NEAR(state().dme_nm, 299.95f, 0.01f);

  // Preset to 44 so that the second step can show that losing reception leaves the needle column
  // untouched.
  state().cdi_col = 44;
  place(kKennedy, 200, 300.05f);
  vor_step();
  expect_out();
  EXPECT_EQ(state().cdi_col, 44);  // the needle keeps its place, undrawn
}

// ---- TO/FROM flag and needle

struct NeedleCase {
  float radial_deg;    // the radial the aircraft is on
  float selected_deg;  // the selected radial
  const char* flag;
  float cdi_col;
};
std::ostream& operator<<(std::ostream& os, const NeedleCase& c) {
  return os << "radial " << c.radial_deg << " selected " << c.selected_deg;
}

class VorNeedleTest : public VorTest, public ::testing::WithParamInterface<NeedleCase> {};

// The needle column is 40 minus the floor of (radial minus selected), folded into -180..180 and
// clamped to 34..46; beyond 90 degrees off the flag reads TO and the column is 40 plus the floor
// of (radial minus reciprocal). For example, radial 100.4 against 270 gives reciprocal 90 and 40 +
// 10 = 50, clamped to 46. At 50 nm the aircraft is far outside any gate.
TEST_P(VorNeedleTest, StandsOnTheSideOfTheSelectedCourse) {
  const NeedleCase c = GetParam();
  place(kNoIls, c.radial_deg, 50);
  state().vor_radial_deg = c.selected_deg;
  vor_step();
  EXPECT_EQ(state().vor_flag, c.flag) << c.radial_deg << " against " << c.selected_deg;
  EXPECT_EQ(state().cdi_col, c.cdi_col) << c.radial_deg << " against " << c.selected_deg;
  EXPECT_EQ(state().vor_radial_deg, c.selected_deg) << "the TO case keeps the selection";
  EXPECT_NEAR(state().dme_nm, 50, 0.01f);
}

// Radials sit a few tenths off whole degrees so that the floor of the deviation is certain.
INSTANTIATE_TEST_SUITE_P(
    Deviations, VorNeedleTest,
    ::testing::Values(NeedleCase{100.4f, 90, "FROM", 34},   // 30 clamped
                      NeedleCase{100.4f, 95, "FROM", 35},   // the last free column left
                      NeedleCase{100.4f, 100, "FROM", 40},  // floor(0.4) = 0: centred
                      NeedleCase{100.5f, 100, "FROM", 40},
                      NeedleCase{99.5f, 100, "FROM", 41},  // floor(-0.5) = -1
                      NeedleCase{95.4f, 100, "FROM", 45},
                      NeedleCase{93.6f, 100, "FROM", 46},   // 47 clamped
                      NeedleCase{100.4f, 270, " TO ", 46},  // reciprocal 90: 50 clamped
                      NeedleCase{87.6f, 270, " TO ", 37},   // reciprocal 90: floor(-2.4) = -3
                      NeedleCase{92.4f, 270, " TO ", 42},
                      NeedleCase{189.6f, 100, "FROM", 34},  // 89.6 off: still FROM
                      NeedleCase{190.4f, 100, " TO ", 34},  // 90.4 off: TO against 280
                      // Folding across north.
                      NeedleCase{357.4f, 1, "FROM", 44}, NeedleCase{0.4f, 180, " TO ", 40},
                      NeedleCase{180.4f, 359, " TO ", 41}));

// ---- Key A: the present radial as the selected one

TEST_F(VorTest, RadialRequestTakesThePresentRadial) {
  state().vor_freq_set_mhz = 112.8f;
  // Any selection is overwritten by the present radial, 10.1, and the request is consumed; the
  // deviation is then 0 and the needle is centred.
  state().vor_radial_deg = 200;
  state().radial_sync_request = 1;
  vor_step();
  const State& s = state();
  EXPECT_NEAR(s.vor_radial_deg, 10.1f, 0.05f);
  EXPECT_EQ(s.radial_sync_request, 0);
  EXPECT_EQ(s.vor_flag, "FROM");
  EXPECT_EQ(s.cdi_col, 40);
}

TEST_F(VorTest, RadialRequestDueNorthGivesRadialZero) {
  state().vor_freq_set_mhz = 112.8f;
  // Due north of the station; the present radial must read 0, never 360.
  state().dr_lat_deg = kTable[kStart].lat + 0.2f;
  state().dr_long_deg = kTable[kStart].lon;
  state().vor_radial_deg = 123;
  state().radial_sync_request = 1;
  vor_step();
  EXPECT_EQ(state().vor_radial_deg, 0);
  EXPECT_EQ(state().vor_flag, "FROM");
  EXPECT_EQ(state().cdi_col, 40);
}

TEST_F(VorTest, RadialRequestWhileOutIsDropped) {
  state().vor_freq_set_mhz = 115.95f;
  state().vor_radial_deg = 200;
  state().radial_sync_request = 1;
  vor_step();
  expect_out();
  EXPECT_EQ(state().vor_radial_deg, 200);

  // The request was cleared while out of range, so regaining reception leaves the selection at
  // 200.
  state().vor_freq_set_mhz = 112.8f;  // retuned: the dropped request does not come back
  vor_step();
  EXPECT_EQ(state().vor_radial_deg, 200);
}

// ---- Approach gate

class VorGateTest : public VorTest {
 protected:
  // Tuned to 115.9 at the gate: 11 nautical miles on radial 240, 3,500 feet, heading 60.
  VorGateTest() {
    // Radial 240 is 2 degrees off the 238 ILS radial of 115.9, inside the narrow window, and 11 nm
    // is inside 10 to 12. A heading of 60 is far from the runway heading of 28, so the first step
    // lights and latches without capturing.
    place(kKennedy, 240, 11);
    state().altitude_ft = 3500;
    state().heading_deg = 60;
    state().vor_radial_deg = 238;
  }
};

TEST_F(VorGateTest, LampLightsAndLatchWidensTheWindow) {
  vor_step();
  EXPECT_EQ(state().marker_lamp, 1);
  EXPECT_EQ(state().ils_captured, 1);
  EXPECT_TRUE(lamp_on_screen());
  EXPECT_EQ(state().approach_mode, 0);
  EXPECT_EQ(state().vor_flag, "FROM");

  // At 8 degrees off, only the latch keeps the lamp lit.
  place(kKennedy, 246, 11);  // outside 238 +- 2.5, inside the latched 238 +- 9
  vor_step();
  EXPECT_EQ(state().marker_lamp, 1);
  EXPECT_TRUE(lamp_on_screen());

  // Capturing sets approach_mode, clears the latch and takes the receiver out, yet the lamp stays
  // drawn.
  state().heading_deg = 28;  // on the runway heading with the rudder centred: captured
  vor_step();
  EXPECT_EQ(state().approach_mode, 1);
  EXPECT_EQ(state().ils_captured, 0);
  expect_out();
  EXPECT_TRUE(lamp_on_screen());
}

TEST_F(VorGateTest, WindowIsNarrowBeforeTheLatch) {
  place(kKennedy, 246, 11);
  vor_step();
  EXPECT_EQ(state().marker_lamp, 0);
  EXPECT_EQ(state().ils_captured, 0);
  EXPECT_FALSE(lamp_on_screen());

  // 2.4 degrees off is inside the unlatched window of 2.5.
  place(kKennedy, 235.6f, 11);  // 238 - 2.4
  vor_step();
  EXPECT_EQ(state().marker_lamp, 1);
}

TEST_F(VorGateTest, AtTheCeilingTheGateStillHolds) {
  // The altitude limit is inclusive: 4,000 feet still counts, while the miss case at 4,001 does
  // not.
  state().altitude_ft = 4000;
  vor_step();
  EXPECT_EQ(state().marker_lamp, 1);
}

struct GateMiss {
  const char* name;
  float radial_deg, distance_nm, altitude_ft;
};
std::ostream& operator<<(std::ostream& os, const GateMiss& c) {
  return os << c.name;
}

class VorGateMissTest : public VorGateTest, public ::testing::WithParamInterface<GateMiss> {};

TEST_P(VorGateMissTest, PutsTheLampOutAndClearsTheLatch) {
  // Each miss starts from a lit, latched gate. The cases sit just past a limit: 1 foot above
  // 4,000, 0.1 nm outside 10 to 12, and 12 degrees off, beyond the latched 9.
  vor_step();  // latched
  ASSERT_EQ(state().ils_captured, 1);
  const GateMiss c = GetParam();
  place(kKennedy, c.radial_deg, c.distance_nm);
  state().altitude_ft = c.altitude_ft;
  vor_step();
  EXPECT_EQ(state().marker_lamp, 0) << c.name;
  EXPECT_EQ(state().ils_captured, 0) << c.name;
  EXPECT_FALSE(lamp_on_screen()) << c.name;
  EXPECT_EQ(state().vor_flag, "FROM") << c.name;
}

INSTANTIATE_TEST_SUITE_P(Misses, VorGateMissTest,
                         ::testing::Values(GateMiss{"too high", 240, 11, 4001},
                                           GateMiss{"too near", 240, 9.9f, 3500},
                                           GateMiss{"too far", 240, 12.1f, 3500},
                                           GateMiss{"off the latched window", 250, 11, 3500}));

TEST_F(VorGateTest, CaptureNeedsTheRunwayHeadingWithinOneDegree) {
  struct Case {
    float heading_deg, rudder_pos;
    bool captured;
  };
  for (const Case c : {Case{27, 0, true}, Case{28, 0, true}, Case{29, 0, true}, Case{26, 0, false},
                       Case{30, 0, false}, Case{28, 1, false}, Case{28, -1, false}}) {
    // A capture sets approach_mode and clears the latch, so both are reset before each case.
    // Headings 27 to 29 lie within one degree of 28, and any rudder offset prevents the capture.
    state().approach_mode = 0;
    state().ils_captured = 0;
    state().heading_deg = c.heading_deg;
    state().rudder_pos = c.rudder_pos;
    vor_step();
    EXPECT_EQ(state().approach_mode, c.captured ? 1 : 0)
        << "heading " << c.heading_deg << " rudder " << c.rudder_pos;
    EXPECT_EQ(state().vor_flag, c.captured ? "OUT " : "FROM") << "heading " << c.heading_deg;
    EXPECT_EQ(state().marker_lamp, 1);
  }
}

TEST_F(VorTest, StationWithoutIlsHasItsGateOnRadialZero) {
  place(kNoIls, 1.5f, 11);
  state().altitude_ft = 3000;
  state().heading_deg = 90;
  vor_step();
  EXPECT_EQ(state().marker_lamp, 1);

  // The window is not folded at 360: 359 is not near radial 0.
  state().ils_captured = 0;
  place(kNoIls, 359, 11);
  vor_step();
  EXPECT_EQ(state().marker_lamp, 0);

  // Radial 2 lights the gate and heading 1 is within a degree of runway heading 0, so a single
  // step both lights and captures.
  place(kNoIls, 2, 11);
  state().heading_deg = 1;
  vor_step();
  EXPECT_EQ(state().approach_mode, 1);
}

TEST_F(VorGateTest, RetuningWhileLitKeepsLampAndLatch) {
  vor_step();
  ASSERT_TRUE(lamp_on_screen());
  // Retuning to a frequency that matches no station puts reception out, but the lamp and the latch
  // are held.
  state().vor_freq_set_mhz = 115.95f;
  vor_step();
  expect_out();
  EXPECT_EQ(state().marker_lamp, 1);
  EXPECT_EQ(state().ils_captured, 1);
  EXPECT_TRUE(lamp_on_screen());
}

}  // namespace
}  // namespace skyroute
