// Mercator sailing, vectors, winds aloft and the cruise position advance, checked against
// worked figures of the navigation model.

#include "skyroute/flight/navigation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "skyroute/core/state.h"
#include "skyroute/flight/rhumb.h"

namespace skyroute {
namespace {

constexpr float kStartLat = 39.8667f;  // 39 degrees 52 minutes north
constexpr float kStartLong = 75.25f;   // 75 degrees 15 minutes west

class NavigationTest : public ::testing::Test {
 protected:
  NavigationTest() {
    state() = State{};
    state().deg_per_rad = 57.2958f;
  }
};

// ---- Meridional parts

struct MeridionalCase {
  float lat_deg;
  float minutes;
  float tolerance;
};
std::ostream& operator<<(std::ostream& os, const MeridionalCase& c) {
  return os << "latitude " << c.lat_deg;
}

class MeridionalPartsTest : public NavigationTest,
                            public ::testing::WithParamInterface<MeridionalCase> {};

TEST_P(MeridionalPartsTest, MatchesClarkeSpheroid) {
  const MeridionalCase c = GetParam();
  EXPECT_NEAR(meridional_parts(c.lat_deg), c.minutes, c.tolerance) << "latitude " << c.lat_deg;
}

// Latitude 0 is taken as one minute of arc, so it gives the parts of one minute, not 0.
INSTANTIATE_TEST_SUITE_P(WorkedFigures, MeridionalPartsTest,
                         ::testing::Values(MeridionalCase{0.0f, 0.991f, 0.002f},
                                           MeridionalCase{kStartLat, 2597.3f, 0.1f},
                                           MeridionalCase{45.0f, 3013.5f, 0.1f},
                                           MeridionalCase{60.0f, 4507.2f, 0.1f}));

TEST_F(NavigationTest, MeridionalPartsStayFiniteAtThePole) {
  const float limit = meridional_parts(89.98333f);
  EXPECT_TRUE(std::isfinite(limit));
  EXPECT_GT(limit, meridional_parts(89.9f));
  EXPECT_EQ(meridional_parts(90.0f), limit);
}

// ---- Rhumb destination

struct DestinationCase {
  const char* name;
  float lat_deg, long_deg, course_deg, distance_nm;
  float want_lat, want_long;
};
std::ostream& operator<<(std::ostream& os, const DestinationCase& c) {
  return os << c.name;
}

class RhumbDestinationTest : public NavigationTest,
                             public ::testing::WithParamInterface<DestinationCase> {};

TEST_P(RhumbDestinationTest, ReachesThePoint) {
  const DestinationCase c = GetParam();
  const RhumbPoint p = rhumb_destination(c.lat_deg, c.long_deg, c.course_deg, c.distance_nm);
  EXPECT_NEAR(p.lat_deg, c.want_lat, 0.0001f) << c.name;
  EXPECT_NEAR(p.long_deg, c.want_long, 0.0001f) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    WorkedFigures, RhumbDestinationTest,
    ::testing::Values(
        DestinationCase{"course 75, 6 nm", kStartLat, kStartLong, 75, 6, 39.8926f, 75.1246f},
        // Parallel sailing: 60 / cos(39.8667) minutes of longitude.
        DestinationCase{"due west", kStartLat, kStartLong, 270, 60, kStartLat, 76.5529f},
        DestinationCase{"due north", kStartLat, kStartLong, 0, 60, 40.8667f, kStartLong},
        DestinationCase{"north as 360", kStartLat, kStartLong, 360, 60, 40.8667f, kStartLong},
        DestinationCase{"due south", kStartLat, kStartLong, 180, 60, 38.8667f, kStartLong},
        // Within half a degree of east counts as due east.
        DestinationCase{"89.6 as east", kStartLat, kStartLong, 89.6f, 60, kStartLat, 73.9471f},
        DestinationCase{"no distance", kStartLat, kStartLong, 123, 0, kStartLat, kStartLong},
        // Crossing the equator southward folds the latitude back to positive.
        DestinationCase{"across the equator", 0.5f, 10.0f, 180, 60, 0.5f, 10.0f}));

TEST_F(NavigationTest, RhumbDestinationGivesTheOmegaValues) {
  const RhumbPoint p = rhumb_destination(kStartLat, kStartLong, 75, 6);
  EXPECT_EQ(p.omega_lat_deg, 39);
  EXPECT_NEAR(p.omega_lat_min, 53.55f, 0.01f);
  EXPECT_EQ(p.omega_long_deg, 75);
  EXPECT_NEAR(p.omega_long_min, 7.48f, 0.01f);
}

// ---- Rhumb course and distance

struct CourseCase {
  const char* name;
  float from_lat, from_long, to_lat, to_long;
  float course_deg, distance_nm;
};
std::ostream& operator<<(std::ostream& os, const CourseCase& c) {
  return os << c.name;
}

class RhumbCourseTest : public NavigationTest, public ::testing::WithParamInterface<CourseCase> {};

TEST_P(RhumbCourseTest, GivesCourseAndDistance) {
  const CourseCase c = GetParam();
  const CourseDistance r = rhumb_course_distance(c.from_lat, c.from_long, c.to_lat, c.to_long);
  EXPECT_NEAR(r.course_deg, c.course_deg, 0.05f) << c.name;
  EXPECT_NEAR(r.distance_nm, c.distance_nm, 0.05f) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    WorkedFigures, RhumbCourseTest,
    ::testing::Values(CourseCase{"from 112.8 to the start", 39.637f, 75.303f, kStartLat, kStartLong,
                                 10.1f, 14.0f},
                      CourseCase{"from 115.9 to the start", 40.633f, 73.773f, kStartLat, kStartLong,
                                 235.9f, 82.0f},
                      // Two equal points: no division, course 270 and distance 0.
                      CourseCase{"same point", kStartLat, kStartLong, kStartLat, kStartLong, 270,
                                 0},
                      CourseCase{"due north", 40, 75, 41, 75, 360, 60},
                      CourseCase{"due south", 41, 75, 40, 75, 180, 60},
                      // Same latitude: the departure along the parallel, cos(40) x 60 x 1 degree.
                      CourseCase{"due east", 40, 75, 40, 74, 90, 45.96f},
                      CourseCase{"due west", 40, 75, 40, 76, 270, 45.96f}));

// ---- Vectors

struct DirectionCase {
  float east, north;
  float direction_deg, length;
};
std::ostream& operator<<(std::ostream& os, const DirectionCase& c) {
  return os << "(" << c.east << ", " << c.north << ")";
}

class VectorDirectionTest : public NavigationTest,
                            public ::testing::WithParamInterface<DirectionCase> {};

TEST_P(VectorDirectionTest, LiesInOpenZeroTo360) {
  const DirectionCase c = GetParam();
  const VectorDirection v = vector_direction(c.east, c.north);
  EXPECT_NEAR(v.direction_deg, c.direction_deg, 0.001f) << c.east << ", " << c.north;
  EXPECT_NEAR(v.length, c.length, 0.001f) << c.east << ", " << c.north;
}

INSTANTIATE_TEST_SUITE_P(Quadrants, VectorDirectionTest,
                         ::testing::Values(DirectionCase{0, 100, 360, 100},  // north is 360
                                           DirectionCase{0, 0, 180, 0},
                                           DirectionCase{100, 0, 90, 100},
                                           DirectionCase{-100, 0, 270, 100},
                                           DirectionCase{0, -100, 180, 100},
                                           DirectionCase{100, 100, 45, 141.421f},
                                           DirectionCase{100, -100, 135, 141.421f},
                                           DirectionCase{-100, -100, 225, 141.421f},
                                           DirectionCase{-100, 100, 315, 141.421f}));

TEST_F(NavigationTest, VectorComponentsPointTheWayOfEachQuadrant) {
  struct Case {
    float direction, east, north;
  };
  // 200 x sin and cos of 30 degrees, with the signs of each quadrant.
  for (const Case c : {Case{30, 100, 173.205f}, Case{120, 173.205f, -100},
                       Case{210, -100, -173.205f}, Case{300, -173.205f, 100}}) {
    const VectorComponents v = vector_components(c.direction, 200);
    EXPECT_NEAR(v.east, c.east, 0.01f) << c.direction;
    EXPECT_NEAR(v.north, c.north, 0.01f) << c.direction;
  }
}

// A due-north vector built from the components has an east part of a few millionths, and
// with 57.2958 degrees per radian its angle comes out a hair above 90. The direction must
// still read north, not a small negative angle that a rhumb line would take as due west.
TEST_F(NavigationTest, NorthboundVectorStaysNorth) {
  const VectorComponents v = vector_components(0, 380);
  const VectorDirection d = vector_direction(v.east, v.north);
  EXPECT_GT(d.direction_deg, 359.99f);
  EXPECT_LE(d.direction_deg, 360.0f);

  const RhumbPoint p = rhumb_destination(kStartLat, kStartLong, d.direction_deg, 60);
  EXPECT_NEAR(p.lat_deg, 40.8667f, 0.0001f);
  EXPECT_NEAR(p.long_deg, kStartLong, 0.0001f);
}

// ---- Winds aloft and the ground vector

TEST_F(NavigationTest, WindBandsAreFourThousandFeetDeep) {
  for (int band = 0; band < kWindBands; ++band) {
    state().wind_dir_deg[band] = 100.0f + static_cast<float>(band);
    state().wind_speed_kt[band] = 10.0f * static_cast<float>(band);
  }
  struct Case {
    float altitude_ft;
    int band;
  };
  for (const Case c : {Case{0, 0}, Case{3999, 0}, Case{4000, 1}, Case{39999, 9}, Case{40000, 10},
                       Case{45000, 10}}) {
    const Wind w = wind_at(c.altitude_ft);
    EXPECT_EQ(w.from_deg, 100.0f + static_cast<float>(c.band)) << c.altitude_ft;
    EXPECT_EQ(w.speed_kt, 10.0f * static_cast<float>(c.band)) << c.altitude_ft;
  }
}

TEST_F(NavigationTest, GroundVectorInCalmAirIsTheHorizontalAirspeed) {
  // Initial climb: 380 knots at pitch 10 is 374.2 knots over the ground in band 0.
  const float horizontal = std::cos(10.0f / state().deg_per_rad) * 380.0f;
  const GroundVector g = ground_vector(75, horizontal, 1900);
  EXPECT_NEAR(g.track_deg, 75, 0.001f);
  EXPECT_NEAR(g.speed_kt, 374.2f, 0.05f);
}

TEST_F(NavigationTest, GroundVectorAddsTheWindOfTheBand) {
  state().wind_dir_deg[1] = 270;  // from the west: a tailwind for an eastbound aircraft
  state().wind_speed_kt[1] = 50;
  state().wind_dir_deg[2] = 90;  // from the east, across a northbound track
  state().wind_speed_kt[2] = 100;

  GroundVector g = ground_vector(90, 300, 5000);
  EXPECT_NEAR(g.track_deg, 90, 0.01f);
  EXPECT_NEAR(g.speed_kt, 350, 0.01f);

  g = ground_vector(0, 100, 9000);
  EXPECT_NEAR(g.track_deg, 315, 0.01f);
  EXPECT_NEAR(g.speed_kt, 141.421f, 0.01f);

  g = ground_vector(90, 300, 3000);  // band 0 keeps its calm
  EXPECT_NEAR(g.speed_kt, 300, 0.01f);
}

// ---- The navigation step

class NavigationStepTest : public NavigationTest {
 protected:
  NavigationStepTest() {
    State& s = state();
    s.airspeed_kt = s.prev_airspeed_kt = 380;
    s.pitch_deg = s.prev_pitch_deg = 10;
    s.heading_deg = s.prev_heading_deg = 75;
    s.altitude_ft = s.prev_altitude_ft = 1900;
    s.dr_lat_deg = s.fix_lat_deg = s.step_lat_deg = kStartLat;
    s.dr_long_deg = s.fix_long_deg = s.step_long_deg = kStartLong;
    s.clock_s = s.fix_clock_s = 43200;
  }

  // One cruise cycle `dt` seconds after the previous one.
  void cycle(float dt) {
    state().dt_s = dt;
    state().clock_s += dt;
    navigation_step();
  }
};

TEST_F(NavigationStepTest, StandingClockLeavesThePositionAlone) {
  cycle(0);
  const State& s = state();
  EXPECT_EQ(s.fix_segment_flag, 1);
  EXPECT_EQ(s.dr_lat_deg, kStartLat);
  EXPECT_EQ(s.dr_long_deg, kStartLong);
  EXPECT_EQ(s.omega_lat_deg, 39);
  EXPECT_NEAR(s.omega_lat_min, 52.0f, 0.01f);
  EXPECT_EQ(s.omega_long_deg, 75);
  EXPECT_NEAR(s.omega_long_min, 15.0f, 0.01f);
}

TEST_F(NavigationStepTest, CycleAdvanceShowsTheNewPositionOnTheOmegaReadout) {
  // Level at 360 knots for a 60-second wait (a typed prompt): 6 nautical miles on course 75.
  State& s = state();
  s.airspeed_kt = s.prev_airspeed_kt = 360;
  s.pitch_deg = s.prev_pitch_deg = 0;
  s.fix_clock_s = s.clock_s + 30;  // a fix too recent for a re-fix
  cycle(60);
  EXPECT_EQ(s.fix_segment_flag, 1);
  EXPECT_NEAR(s.dr_lat_deg, 39.8926f, 0.0001f);
  EXPECT_NEAR(s.dr_long_deg, 75.1246f, 0.0001f);
  EXPECT_EQ(s.step_lat_deg, kStartLat);
  EXPECT_EQ(s.step_long_deg, kStartLong);
  EXPECT_EQ(s.omega_lat_deg, 39);
  EXPECT_NEAR(s.omega_lat_min, 53.55f, 0.01f);
  EXPECT_EQ(s.omega_long_deg, 75);
  EXPECT_NEAR(s.omega_long_min, 7.48f, 0.01f);
  EXPECT_EQ(s.omega_calc[5], s.omega_lat_min);
  // The fix stays where the steady segment began.
  EXPECT_EQ(s.fix_lat_deg, kStartLat);
  EXPECT_EQ(s.fix_long_deg, kStartLong);
}

TEST_F(NavigationStepTest, AChangeTakesEffectOneCycleLater) {
  State& s = state();
  s.heading_deg = 165;  // the turn step of this cycle; the elapsed second was flown on 75
  s.altitude_ft = 2011.7f;
  cycle(10);
  // 10 seconds at 374.2 knots: 1.0395 nautical miles on course 75.
  CourseDistance flown = rhumb_course_distance(kStartLat, kStartLong, s.dr_lat_deg, s.dr_long_deg);
  EXPECT_NEAR(flown.course_deg, 75, 0.05f);
  EXPECT_NEAR(flown.distance_nm, 1.0395f, 0.001f);
  EXPECT_EQ(s.fix_segment_flag, 0);
  EXPECT_EQ(s.fix_clock_s, s.clock_s);
  EXPECT_EQ(s.fix_lat_deg, s.dr_lat_deg);
  EXPECT_EQ(s.fix_long_deg, s.dr_long_deg);
  EXPECT_EQ(s.prev_heading_deg, 165);
  EXPECT_EQ(s.prev_altitude_ft, 2011.7f);
  EXPECT_EQ(s.heading_deg, 165);
  EXPECT_EQ(s.altitude_ft, 2011.7f);
  EXPECT_EQ(s.cur_heading_deg, 165);

  // The next cycle flies the new heading.
  const float lat = s.dr_lat_deg;
  const float lon = s.dr_long_deg;
  cycle(10);
  flown = rhumb_course_distance(lat, lon, s.dr_lat_deg, s.dr_long_deg);
  EXPECT_NEAR(flown.course_deg, 165, 0.05f);
  EXPECT_EQ(s.fix_segment_flag, 1);
}

TEST_F(NavigationStepTest, SteadyMinuteIsRefixedInOneLegFromTheFix) {
  State& s = state();
  const float fix_clock = s.clock_s;
  for (int second = 1; second < 60; ++second) {
    cycle(0);  // cycles within the second move nothing
    cycle(1);
    ASSERT_EQ(s.fix_segment_flag, 1) << second;
    ASSERT_EQ(s.fix_clock_s, fix_clock) << second;
    ASSERT_EQ(s.fix_lat_deg, kStartLat) << second;
  }
  // The small legs have flown 59 seconds, give or take their rounding.
  const CourseDistance summed =
      rhumb_course_distance(kStartLat, kStartLong, s.dr_lat_deg, s.dr_long_deg);
  EXPECT_NEAR(summed.distance_nm, 59 * 374.227f / 3600.0f, 0.05f);

  cycle(1);  // the clock reaches the fix + 60 seconds
  EXPECT_EQ(s.fix_segment_flag, 0);
  EXPECT_EQ(s.fix_clock_s, fix_clock + 60);
  EXPECT_EQ(s.step_lat_deg, kStartLat);  // one leg from the fix
  EXPECT_EQ(s.step_long_deg, kStartLong);
  EXPECT_EQ(s.fix_lat_deg, s.dr_lat_deg);
  EXPECT_EQ(s.fix_long_deg, s.dr_long_deg);
  // Exactly 60 seconds at 374.2 knots from the fix.
  const CourseDistance flown =
      rhumb_course_distance(kStartLat, kStartLong, s.dr_lat_deg, s.dr_long_deg);
  EXPECT_NEAR(flown.course_deg, 75, 0.01f);
  EXPECT_NEAR(flown.distance_nm, 6.237f, 0.001f);

  cycle(1);  // a new segment starts at the re-fixed position
  EXPECT_EQ(s.fix_segment_flag, 1);
  EXPECT_EQ(s.step_lat_deg, s.fix_lat_deg);
}

TEST_F(NavigationStepTest, AdvanceFliesTheWindOfThePreviousAltitude) {
  State& s = state();
  s.wind_dir_deg[2] = 165;  // from the south-south-east, straight behind a 345 track
  s.wind_speed_kt[2] = 60;
  s.airspeed_kt = s.prev_airspeed_kt = 300;
  s.pitch_deg = s.prev_pitch_deg = 0;
  s.heading_deg = s.prev_heading_deg = 345;
  s.altitude_ft = s.prev_altitude_ft = 9000;
  s.fix_clock_s = s.clock_s + 30;
  cycle(60);
  EXPECT_NEAR(s.ground_track_deg, 345, 0.01f);
  EXPECT_NEAR(s.ground_speed_kt, 360, 0.01f);
  const CourseDistance flown =
      rhumb_course_distance(kStartLat, kStartLong, s.dr_lat_deg, s.dr_long_deg);
  EXPECT_NEAR(flown.distance_nm, 6, 0.002f);
}

}  // namespace
}  // namespace skyroute
