// The gates the chart prints (and the coach flies to) lie where SKYROUTE's own receiver lights
// the MARKER lamp, and their height centres the glide-slope needle at the capture.

#include "chart/approach_gate.h"

#include <gtest/gtest.h>

#include <cmath>

#include "skyroute/approach/runway.h"
#include "skyroute/core/state.h"
#include "skyroute/flight/gate.h"
#include "skyroute/flight/rhumb.h"

namespace {

TEST(ApproachGate, EachIlsStationsGateIsInTheMiddleOfWhereTheLampLights) {
  const auto gates = chart::approach_gates();
  ASSERT_EQ(gates.size(), 6u);
  skyroute::state().deg_per_rad = 57.2958f;  // as the start-up sets it
  float previous_mhz = 0;
  for (const auto& gate : gates) {
    EXPECT_GT(gate.station.freq_mhz, previous_mhz) << "in the order of the frequencies";
    previous_mhz = gate.station.freq_mhz;
    // The receiver's radial and distance from the station, as vor_step works them out.
    const auto seen = skyroute::rhumb_course_distance(gate.station.lat_deg, gate.station.long_deg,
                                                      gate.lat_deg, gate.long_deg);
    const float radial = std::fmod(seen.course_deg, 360.0f);
    EXPECT_NEAR(radial, gate.station.ils_radial_deg, 0.1f) << gate.station.freq_mhz;
    EXPECT_NEAR(seen.distance_nm, (skyroute::kGateNearNm + skyroute::kGateFarNm) / 2, 0.02f)
        << gate.station.freq_mhz;
    EXPECT_LE(gate.cross_height_ft, skyroute::kGateCeilingFt);
  }
}

TEST(ApproachGate, CrossingHeightCentresTheGlideSlopeNeedleAtTheCapture) {
  const float height = chart::gate_cross_height_ft();
  const float elevation_deg =
      std::atan(height / skyroute::kApproachEntryDistFt) * 57.2958f - skyroute::kGlidePathDeg;
  // The needle shows quarter degrees, truncated: within a quarter it stands centred.
  EXPECT_EQ(std::trunc(elevation_deg * 4), 0.0f) << height;
  EXPECT_EQ(std::fmod(height, 100.0f), 0.0f) << "read off an altimeter in hundreds";
}

}  // namespace
