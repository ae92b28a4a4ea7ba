#pragma once
// The VOR receiver's range and the approach gate: the numbers the receiver tests every
// cruise cycle, shared with the chart and the help pages that explain them to the pilot.
//
// The gate: kGateNearNm to kGateFarNm from the station on its ILS radial (within the radial
// window), at or below the ceiling, lights the MARKER lamp. With the lamp lit, a heading
// within kCaptureHeadingDeg of the runway heading and the rudder centred capture the final
// approach. Every bound is inclusive; radials and headings are compared without folding at
// 360.

namespace skyroute {

inline constexpr float kVorRangeNm = 300.0f;         // farthest station received, nm
inline constexpr float kGateNearNm = 10.0f;          // gate's nearest distance, nm
inline constexpr float kGateFarNm = 12.0f;           // gate's farthest distance, nm
inline constexpr float kGateCeilingFt = 4000.0f;     // highest altitude in the gate, feet
inline constexpr float kGateHalfWidthDeg = 2.5f;     // radial window either side, degrees
inline constexpr float kLatchedHalfWidthDeg = 9.0f;  // the same once the lamp has lit
inline constexpr float kCaptureHeadingDeg = 1.0f;    // heading off the runway's, degrees
inline constexpr float kRudderCentredPos = 0.0f;     // rudder position that allows capture

}  // namespace skyroute
