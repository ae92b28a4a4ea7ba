/*
 * Works out the approach gate of each station with an ILS. The gate's point is midway between the
 * gate's near and far limits along the station's ILS radial, found with the chart's rhumb-line
 * routine. Every gate shares one crossing height. approach_gates keeps only the stations has_ils
 * accepts and orders them by frequency for the gate table.
 */
#include "chart/approach_gate.h"

#include <algorithm>
#include <cmath>

#include "chart/geometry.h"
#include "skyroute/approach/runway.h"
#include "skyroute/flight/gate.h"

namespace chart {

ApproachGate approach_gate(const skyroute::Station& station) {
  ApproachGate gate;
  gate.station = station;
  // Midpoint of the two limits: with limits of 4 and 8 nm this would be 6 nm.
  gate.from_station_nm = (skyroute::kGateNearNm + skyroute::kGateFarNm) / 2;
  const skyroute::RhumbPoint middle = rhumb_destination_from(
      station.lat_deg, station.long_deg, station.ils_radial_deg, gate.from_station_nm);
  gate.lat_deg = middle.lat_deg;
  gate.long_deg = middle.long_deg;
  gate.cross_height_ft = gate_cross_height_ft();
  return gate;
}

std::vector<ApproachGate> approach_gates() {
  std::vector<ApproachGate> gates;
  for (const auto& station : skyroute::kStationTable) {
    if (skyroute::has_ils(station)) gates.push_back(approach_gate(station));
  }
  // std::sort is not stable, so two gates of the same frequency keep no set order.
  std::sort(gates.begin(), gates.end(), [](const ApproachGate& a, const ApproachGate& b) {
    return a.station.freq_mhz < b.station.freq_mhz;
  });
  return gates;
}

float gate_cross_height_ft() {
  // Height equals distance times the tangent of the glide path, with the angle turned to radians
  // by the chart's factor.
  const float height =
      skyroute::kApproachEntryDistFt * std::tan(skyroute::kGlidePathDeg / kDegPerRad);
  // To the nearest 100 feet, as an altimeter is read; never above the gate's ceiling.
  return std::min(std::round(height / 100) * 100, skyroute::kGateCeilingFt);
}

}  // namespace chart
