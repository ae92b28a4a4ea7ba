// Whole flights through `skyroute --headless`, from the start-up to the debrief, flown only
// with keys by a pilot that reads the instruments off the screen: the VOR approach gate of
// station 15 (112.8 MHz, ILS radial 341, runway heading 75), the ILS final approach with its
// cross-pointer, radar altimeter and lateral arrow, the flare, touchdown and reverse thrust;
// and flights that end in crashes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "console/testing/headless_process.h"

namespace skyroute {
namespace {

using console::testing::HeadlessProcess;
using console::testing::ScreenDump;

// The program under test, as the build names it.
std::string skyroute_path() {
  return SKYROUTE_EXECUTABLE;
}

constexpr double kPi = 3.14159265358979;
const std::string kCross = "\u253C";  // ┼, the ILS needles
const std::string kArrow = "\u2191";  // ↑, the lateral arrow

double rad(double deg) {
  return deg * kPi / 180;
}

// The cells of screen row `row`, columns `first` to `last` (1-based, inclusive).
std::string cells_text(const ScreenDump& screen, int row, int first, int last) {
  return screen.text(row, first, last - first + 1);
}

// A readout as a number ("1,900" reads 1900); nothing for a blank field.
std::optional<double> readout(const ScreenDump& screen, int row, int first, int last) {
  std::string digits;
  for (char c : cells_text(screen, row, first, last)) {
    if (c != ',' && c != ' ') digits += c;
  }
  if (digits.empty()) return std::nullopt;
  return std::stod(digits);
}

struct Instruments {
  int heading = 0;
  double lat_deg = 0, long_deg = 0;  // OMEGA position
  std::optional<double> radar_ft;    // shown only on final approach
  double airspeed_kt = 0;
  int loc = 0, gs = 0;              // ILS needle deflections as drawn
  std::optional<int> arrow_column;  // lateral arrow under the runway picture
  std::string clock;

  explicit Instruments(const ScreenDump& screen) {
    heading = static_cast<int>(readout(screen, 2, 40, 42).value_or(-1));
    airspeed_kt = readout(screen, 5, 40, 42).value_or(0);
    lat_deg = readout(screen, 5, 70, 72).value_or(0) + readout(screen, 5, 74, 77).value_or(0) / 60;
    long_deg = readout(screen, 6, 70, 72).value_or(0) + readout(screen, 6, 74, 77).value_or(0) / 60;
    radar_ft = readout(screen, 11, 7, 11);
    for (int column = 2; column <= 16; ++column) {
      if (screen.cell(16, column) == kCross) loc = column - 9;
    }
    for (int row = 16; row <= 22; ++row) {
      if (cells_text(screen, row, 2, 16).find(kCross + kCross + kCross) != std::string::npos) {
        gs = row - 19;
      }
    }
    for (int column = 50; column <= 80; ++column) {
      if (screen.cell(18, column) == kArrow) arrow_column = column;
    }
    clock = cells_text(screen, 1, 67, 74);
  }
};

class Pilot {
 public:
  // Starts the program with the virtual clock at `start` (HH:MM:SS); the seconds of it seed
  // the weather, so a fixed start gives the same flight every time.
  explicit Pilot(const std::string& start) : sim_(skyroute_path(), {"--start", start}) {}

  HeadlessProcess& sim() { return sim_; }

  // One cycle, with a key read in it or none.
  void cycle(const std::string& key = "") {
    if (!key.empty()) sim_.key(key);
    sim_.cycles(1);
  }

  // Levels off at idle thrust (200 knots), tunes station 15, flies west of its ILS radial and
  // crosses it eastbound on the runway heading 11 miles out, where the approach is captured.
  // True once the radar altimeter shows, the sign of the final approach.
  bool fly_to_capture() {
    cycle("6");
    cycle("S");
    cycle("S");
    sim_.key("V");
    sim_.type("112.8");
    cycle();
    const double gate_e = 11 * std::sin(rad(341)), gate_n = 11 * std::cos(rad(341));
    std::optional<std::pair<double, double>> waypoint{
        {gate_e - 3 * std::sin(rad(75)), gate_n - 3 * std::cos(rad(75))}};
    for (int i = 0; i < 3000; ++i) {
      const Instruments now(sim_.screen());
      if (now.radar_ft) return true;
      // Miles east and north of the station.
      const double east = -(now.long_deg - 75.303) * 60 * std::cos(rad(39.7));
      const double north = (now.lat_deg - 39.637) * 60;
      int target = 75;
      if (waypoint) {
        const double de = waypoint->first - east, dn = waypoint->second - north;
        target = (static_cast<int>(std::lround(std::atan2(de, dn) * 180 / kPi)) + 360) % 360;
        if (std::hypot(de, dn) < 0.15) {
          waypoint.reset();
          target = 75;
        }
      }
      turn_towards(target);
    }
    return false;
  }

  // Flies the final approach on the ILS and lands: flaps (and wheels) down, pitch on the glide
  // slope, heading on the localizer and the lateral arrow, flare at 70 feet or below on the
  // radar altimeter, reverse thrust on the runway. Returns once the program has ended.
  bool fly_final_approach(bool lower_wheels) {
    cycle("L");
    if (lower_wheels) cycle("W");
    int pitch = 0;
    int offset = Instruments(sim_.screen()).heading - 75;  // heading off the runway heading
    double dist_ft = 36481, integral = 0;
    bool flared = false;
    std::string last_clock;
    for (int i = 0; i < 6000; ++i) {
      if (sim_.ended()) return true;
      const Instruments now(sim_.screen());
      if (now.arrow_column) saw_runway_ = true;
      std::string key;
      if (!flared && now.radar_ft && *now.radar_ft <= 70) {
        key = "6";
        flared = true;
      } else if (!flared) {
        // A quarter degree above the glide path asks for one degree more nose-down.
        const int want = std::clamp(-3 - now.gs, -6, -1);
        if (want != pitch) {
          key = want < pitch ? "8" : "2";
          pitch += want < pitch ? -1 : 1;
        }
      }
      if (flared && now.radar_ft && *now.radar_ft == 0) key = "Q";
      if (key.empty() && now.clock != last_clock) {
        // Once a second: steer onto the centreline, the integral finding the crab angle.
        last_clock = now.clock;
        dist_ft -= now.airspeed_kt * 1.69;
        double right_ft = 0;
        if (now.arrow_column) {
          const int cols = *now.arrow_column - 65;
          right_ft = cols * 16.7 + (cols > 0 ? 8 : cols < 0 ? -8 : 0);
        } else if (now.loc != 0) {
          right_ft = -std::copysign((std::abs(now.loc) + 0.5) / 4, now.loc) * dist_ft / 57.3;
        }
        integral += right_ft;
        const int want = std::clamp(
            static_cast<int>(std::lround(-(0.06 * right_ft + 0.004 * integral))), -15, 15);
        if (want != offset) {
          key = want > offset ? "." : ",";
          offset += want > offset ? 1 : -1;
        }
      }
      cycle(key);
    }
    return false;
  }

  bool saw_runway() const { return saw_runway_; }

 private:
  static int turn_of(int rudder) {
    static constexpr int kSteps[] = {0, 1, 10, 20, 30};
    return rudder < 0 ? -kSteps[-rudder] : kSteps[rudder];
  }

  // One cruise cycle of turning: the rudder key that brings the heading nearest the target
  // without needless deflection. The heading is followed in a model of the turn step, as the
  // compass shows the heading of the cycle before.
  void turn_towards(int target) {
    const int diff = ((target - heading_ + 540) % 360) - 180;
    struct Option {
      const char* key;
      int rudder;
    };
    const Option options[] = {
        {"", rudder_}, {".", std::min(rudder_ + 1, 4)}, {",", std::max(rudder_ - 1, -4)}, {"/", 0}};
    const Option* best = &options[0];
    for (const auto& option : options) {
      const auto cost = [&](const Option& o) {
        return std::make_pair(std::abs(diff - turn_of(o.rudder)), std::abs(o.rudder));
      };
      if (cost(option) < cost(*best)) best = &option;
    }
    rudder_ = best->rudder;
    heading_ = (heading_ + turn_of(rudder_) + 360) % 360;
    cycle(best->key);
  }

  HeadlessProcess sim_;
  int heading_ = 75;
  int rudder_ = 0;
  bool saw_runway_ = false;
};

std::string trimmed(std::string text) {
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

// A whole number at the start of a debrief line (" 1267 FEET ..."), for range checks.
int leading_number(const std::string& line) {
  return std::stoi(line);
}

TEST(HeadlessFlight, FromStartUpToASuccessfulLanding) {
  Pilot pilot("12:00:00");
  ASSERT_TRUE(pilot.fly_to_capture());
  ASSERT_TRUE(pilot.fly_final_approach(true));
  EXPECT_TRUE(pilot.saw_runway());
  const auto rows = pilot.sim().screen().rows();
  EXPECT_EQ(trimmed(rows[0]), "----- YOU HAVE SUCCESFULLY COMPLETED THE FLIGHT -----");
  EXPECT_EQ(trimmed(rows[1]), "ALL PROCEDURES WERE PROPERLY EXECUTED.");
  EXPECT_EQ(trimmed(rows[4]), "                          ---- LANDING POSITION ----");
  // Touched down past the threshold near the aim point, rolled out to rest on the runway.
  ASSERT_NE(rows[6].find(" FEET INSIDE THE RUNWAY"), std::string::npos) << rows[6];
  const int touchdown_ft = leading_number(rows[6]);
  EXPECT_GT(touchdown_ft, 0);
  EXPECT_LT(touchdown_ft, 3000);
  ASSERT_NE(rows[8].find(" OF RUNWAY CENTERLINE"), std::string::npos) << rows[8];
  EXPECT_LE(leading_number(rows[8]), 100);
  EXPECT_EQ(trimmed(rows[12]), "YOUR AIRCRAFT CAME TO REST AT THE FOLLOWING POSITION :");
  ASSERT_NE(rows[13].find("FEET INSIDE THE RUNWAY"), std::string::npos) << rows[13];
  const int rest_ft = leading_number(rows[13]);
  EXPECT_GT(rest_ft, touchdown_ft);
  EXPECT_LT(rest_ft, 10500);
  EXPECT_NE(rows[14].find("FEET FROM RUNWAY CENTERLINE"), std::string::npos) << rows[14];
}

TEST(HeadlessFlight, DivingIntoTheGroundInTheCruise) {
  Pilot pilot("12:00:30");
  for (int i = 0; i < 4; ++i) pilot.cycle("8");  // pitch -10
  for (int i = 0; i < 600 && !pilot.sim().ended(); ++i) pilot.cycle();
  ASSERT_TRUE(pilot.sim().ended());
  const auto rows = pilot.sim().screen().rows();
  EXPECT_NE(rows[0].find("FUEL"), std::string::npos);  // the panel above row 10 stays
  EXPECT_EQ(readout(pilot.sim().screen(), 5, 56, 61), 0);
  EXPECT_EQ(trimmed(rows[15]), "---------- A CRASH HAS OCCURRED ----------");
  EXPECT_EQ(trimmed(rows[16]), "YOU FLEW INTO THE GROUND");
  EXPECT_EQ(trimmed(rows[17]), "THE INSTRUMENT READINGS AT TIME OF CRASH ARE AS SHOWN ABOVE.");
}

TEST(HeadlessFlight, DivingIntoTheGroundOnFinalApproach) {
  Pilot pilot("12:00:15");
  ASSERT_TRUE(pilot.fly_to_capture());
  for (int i = 0; i < 4; ++i) pilot.cycle("8");  // pitch -20
  for (int i = 0; i < 600 && !pilot.sim().ended(); ++i) pilot.cycle();
  ASSERT_TRUE(pilot.sim().ended());
  const auto rows = pilot.sim().screen().rows();
  EXPECT_EQ(trimmed(rows[0]), "---------- A CRASH HAS OCCURRED ----------");
  EXPECT_EQ(trimmed(rows[1]), "YOU FLEW INTO THE GROUND DURING FINAL APPROACH.");
  EXPECT_EQ(trimmed(rows[3]), "    PITCH ANGLE=-20 DEGREES");
  EXPECT_EQ(trimmed(rows[4]), "    AIRSPEED= 240");
  EXPECT_EQ(trimmed(rows[6]), "                          ---- LOCATION OF CRASH ----");
  EXPECT_NE(rows[8].find(" FEET SHORT OF RUNWAY"), std::string::npos) << rows[8];
}

TEST(HeadlessFlight, LandingWithTheWheelsUp) {
  Pilot pilot("12:00:45");
  ASSERT_TRUE(pilot.fly_to_capture());
  ASSERT_TRUE(pilot.fly_final_approach(false));
  const auto rows = pilot.sim().screen().rows();
  EXPECT_EQ(trimmed(rows[0]), "---------- A CRASH HAS OCCURRED ----------");
  EXPECT_EQ(trimmed(rows[1]), "YOU FORGOT TO LOWER THE LANDING GEAR");
  EXPECT_EQ(trimmed(rows[2]), "THE AIRCRAFT LANDED ON ITS BELLY, CAUSING MODERATE DAMAGE.");
  EXPECT_EQ(trimmed(rows[5]), "                          ---- LOCATION OF CRASH ----");
}

TEST(HeadlessFlight, GoAroundOnFinalIsAcknowledged) {
  Pilot pilot("12:00:00");
  ASSERT_TRUE(pilot.fly_to_capture());
  pilot.cycle("G");
  ASSERT_TRUE(pilot.sim().ended());
  const auto rows = pilot.sim().screen().rows();
  EXPECT_EQ(trimmed(rows[0]), "----- YOUR MISSED APPROACH SIGNAL IS ACKNOWLEDGED -----");
  EXPECT_EQ(trimmed(rows[1]), "YOU HAVE FOLLOWED PROPER PROCEDURES.");
  EXPECT_EQ(trimmed(rows[2]), "");
}

}  // namespace
}  // namespace skyroute
