// A whole cruise flown through `skyroute --headless`, by keys only: tune 112.8, take over the
// present radial, then navigate by the VOR radial and DME to the station's approach gate
// (radial 341, 10 to 12 nautical miles, runway heading 75) and capture the approach.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>

#include "console/testing/headless_process.h"

namespace {

// The program under test, as the build names it.
std::string skyroute_path() {
  return SKYROUTE_EXECUTABLE;
}

// One screen dump with the colour map of the same moment, read as the panel.
struct Panel : console::testing::ScreenDump {
  explicit Panel(ScreenDump dump) : ScreenDump(std::move(dump)) {}

  // A numeric readout; commas and blanks are ignored.
  double number(int row, int column, int width) const {
    std::string digits;
    for (char ch : text(row, column, width)) {
      if (ch != ',' && ch != ' ') digits += ch;
    }
    return digits.empty() ? NAN : std::stod(digits);
  }
  // Column of the first upward arrow within [from, to], 0 when there is none.
  int arrow(int row, int from, int to) const {
    for (int c = from; c <= to; ++c) {
      if (cell(row, c) == "\u2191") return c;
    }
    return 0;
  }

  int heading() const { return static_cast<int>(number(2, 40, 3)); }
  double altitude() const { return number(5, 56, 6); }
  double airspeed() const { return number(5, 40, 3); }
  int rudder() const { return (arrow(8, 33, 49) - 41) / 2; }
  std::string flag() const { return text(14, 40, 4); }
  double radial() const { return number(19, 40, 3); }
  double dme() const { return number(23, 39, 5); }
  int needle() const { return arrow(18, 35, 47); }
  bool marker_lamp() const { return reverse(19, 22) && reverse(19, 23); }
  std::string radar_altimeter() const { return text(11, 7, 5); }
  std::string omega() const { return text(5, 70, 10) + text(6, 70, 10); }
};

// `skyroute --headless` from 12:00:00, read as the panel.
class Headless : public console::testing::HeadlessProcess {
 public:
  Headless() : HeadlessProcess(skyroute_path(), {"--start", "12:00:00"}) {}

  // The driver takes the seconds as text; the legs are flown to the tenth of a second.
  void run_seconds(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", seconds);
    run(text);
  }

  // The screen as it stands after the commands sent so far.
  Panel panel() { return Panel(screen_with_attrs()); }
};

// Position relative to the tuned station, nautical miles east and north, on a flat chart:
// within 15 nautical miles of the station the rhumb lines differ from it by far less than the
// gate's width.
struct Point {
  double east = 0;
  double north = 0;
};

constexpr double kPi = 3.14159265358979;

Point on_radial(double radial_deg, double distance_nm) {
  return {distance_nm * std::sin(radial_deg * kPi / 180),
          distance_nm * std::cos(radial_deg * kPi / 180)};
}

double bearing(Point from, Point to) {
  const double b = std::atan2(to.east - from.east, to.north - from.north) * 180 / kPi;
  return b < 0 ? b + 360 : b;
}

double distance(Point a, Point b) {
  return std::hypot(b.east - a.east, b.north - a.north);
}

class Pilot {
 public:
  explicit Pilot(Headless& sim) : sim_(sim) {}

  // Key A takes the present radial; the panel then reads the radial and the DME.
  Point fix() {
    sim_.cycles(2, "A");
    const Panel p = sim_.panel();
    return on_radial(p.radial(), p.dme());
  }

  // Turns onto `target` with the rudder, as a pilot would by the compass: two steps right or
  // left (10 degrees a cycle) while far off, one step for the last degrees, centred on it.
  // The readouts show the state before the latest cycle, so the keys are worked out from the
  // heading and rudder known before the turn and the turn rule of the flight model.
  void turn_to(int target) {
    sim_.cycles(2);
    const Panel before = sim_.panel();
    int heading = before.heading();
    int rudder = before.rudder();
    ASSERT_EQ(rudder, 0) << "turns start with the rudder centred";
    for (int cycle = 0; cycle < 200; ++cycle) {
      int diff = ((target - heading) % 360 + 360) % 360;
      if (diff > 180) diff -= 360;
      if (diff == 0 && rudder == 0) break;
      const int want = diff == 0 ? 0 : (diff > 0 ? 1 : -1) * (std::abs(diff) >= 10 ? 2 : 1);
      std::string key;
      if (want == 0 || (rudder != 0 && (want > 0) != (rudder > 0))) {
        key = "/";
        rudder = 0;
      } else if (want > rudder) {
        key = ".";
        ++rudder;
      } else if (want < rudder) {
        key = ",";
        --rudder;
      }
      const int step = std::abs(rudder) == 1 ? 1 : std::abs(rudder) == 2 ? 10 : 0;
      heading = ((heading + (rudder > 0 ? step : -step)) % 360 + 360) % 360;
      sim_.cycles(1, key);
    }
    sim_.cycles(2);
    const Panel after = sim_.panel();
    EXPECT_EQ(after.heading(), target);
    EXPECT_EQ(after.rudder(), 0);
  }

  // Flies to the point by radial and DME fixes, correcting the heading on the way.
  void fly_to(Point target, double speed_kt) {
    for (int leg = 0; leg < 12; ++leg) {
      const Point here = fix();
      const double to_go = distance(here, target);
      if (to_go < 0.25) return;
      turn_to(static_cast<int>(std::lround(bearing(here, target))) % 360);
      const double now_to_go = distance(fix(), target);
      const double fly_nm = now_to_go > 1.0 ? 0.7 * now_to_go : now_to_go;
      sim_.run_seconds(fly_nm / speed_kt * 3600.0);
    }
    ADD_FAILURE() << "did not reach the point";
  }

 private:
  Headless& sim_;
};

TEST(VorHeadless, TakesTheRadialAndFliesToTheApproachGate) {
  ASSERT_TRUE(std::filesystem::exists(skyroute_path())) << skyroute_path();
  Headless sim;
  ASSERT_TRUE(sim.running());

  // Tune 112.8, take over the present radial.
  sim.cycles(1, "V");
  sim.send("type 112.8");
  sim.cycles(2, "A");
  Panel p = sim.panel();
  ASSERT_TRUE(sim.running()) << "no panel from skyroute --headless";
  EXPECT_EQ(p.text(12, 39, 5), "112.8");
  EXPECT_EQ(p.flag(), "FROM");
  EXPECT_EQ(p.radial(), 10);
  EXPECT_EQ(p.text(23, 39, 5), " 14.0");
  EXPECT_EQ(p.needle(), 41);  // under the ":" of the scale
  EXPECT_FALSE(p.marker_lamp());

  // Level off at about 2,000 feet, throttle back to IDLE: 200 knots, no wind below 4,000 feet.
  sim.cycles(1, "6");
  sim.cycles(1, "S");
  sim.cycles(3, "S");
  p = sim.panel();
  ASSERT_EQ(p.airspeed(), 200);
  ASSERT_LT(p.altitude(), 2500);
  const double cruise_altitude = p.altitude();

  // The gate of 112.8 is radial 341, 10 to 12 nautical miles out. Fly to a point 4 nautical
  // miles short of it on a course of 80, so that the gate is entered off the runway heading.
  const Point gate = on_radial(341, 11);
  const Point entry{gate.east - 4 * std::sin(80 * kPi / 180),
                    gate.north - 4 * std::cos(80 * kPi / 180)};
  Pilot pilot(sim);
  pilot.fly_to(entry, 200);
  pilot.turn_to(80);
  // Select the gate's radial: the needle now shows the way to it.
  sim.cycles(1, "R");
  sim.send("type 341");

  // Inbound on 80 until the MARKER lamp lights; 80 is not the runway heading, so no capture.
  bool lit = false;
  for (int second = 0; second < 200 && !lit && sim.running(); ++second) {
    sim.cycles(5);
    p = sim.panel();
    lit = p.marker_lamp();
  }
  ASSERT_TRUE(lit) << "the approach gate was not reached";
  EXPECT_GE(p.dme(), 10.0);
  EXPECT_LE(p.dme(), 12.0);
  EXPECT_EQ(p.altitude(), cruise_altitude);
  EXPECT_EQ(p.heading(), 80);
  EXPECT_EQ(p.radar_altimeter(), "     ");  // still in the cruise
  // Just short of radial 341, flying away from the station: the needle stands a few columns
  // right of centre, on the side of the selected course.
  EXPECT_EQ(p.flag(), "FROM");
  EXPECT_EQ(p.radial(), 341);
  EXPECT_GE(p.needle(), 42);
  EXPECT_LE(p.needle(), 44);

  // Onto the runway heading, rudder centred: the approach is captured.
  pilot.turn_to(75);
  p = sim.panel();
  EXPECT_EQ(p.heading(), 75);
  EXPECT_NEAR(p.number(11, 7, 5), cruise_altitude, 1.0) << "radar altimeter on";

  // The cruise steps have stopped for good: the OMEGA and VOR readouts stand still.
  const std::string omega = p.omega();
  const std::string dme = p.text(23, 39, 5);
  sim.run_seconds(10);
  const Panel later = sim.panel();
  EXPECT_EQ(later.omega(), omega);
  EXPECT_EQ(later.text(23, 39, 5), dme);
  EXPECT_NEAR(later.number(11, 7, 5), cruise_altitude, 1.0);
  EXPECT_TRUE(sim.running());
}

}  // namespace
