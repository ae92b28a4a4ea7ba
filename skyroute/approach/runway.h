#pragma once
// The runway and its instrument landing system in the runway frame the final approach is
// flown in: distances along the centreline to the aim point (positive before it), lateral
// offsets from the centreline (positive to the right). Shared by the approach and touchdown
// steps, the ILS display and the debrief, and by the help, the logbook and the landing report,
// which quote or draw them.

namespace skyroute {

// The glide path through the aim point; its tangent is 1800 / 36481, 1,800 feet at the entry.
inline constexpr float kGlidePathDeg = 2.82471f;
inline constexpr float kApproachEntryDistFt = 36481;  // from the aim point, at the capture

// Marker beacons, each lit strictly between its two distances from the aim point.
inline constexpr float kOuterMarkerNearFt = 34960;
inline constexpr float kOuterMarkerFarFt = 38000;
inline constexpr float kMiddleMarkerNearFt = 2534;
inline constexpr float kMiddleMarkerFarFt = 5574;

// The threshold lies 750 feet before the aim point, the far end 10,500 feet beyond the
// threshold, the edges 100 feet either side of the centreline.
inline constexpr float kThresholdDistFt = 750;
inline constexpr float kRunwayLengthFt = 10500;
inline constexpr float kFarEndDistFt = kThresholdDistFt - kRunwayLengthFt;  // -9,750
inline constexpr float kRunwayHalfWidthFt = 100;
inline constexpr float kRunwayWidthFt = 2 * kRunwayHalfWidthFt;  // 200

}  // namespace skyroute
