#pragma once
// The pilot's single-key commands and the typed VOR frequency and radial.

#include <string>

namespace skyroute {

// Applies one key read by the cycle. Reads approach_mode, on_ground, flaps_pos and the
// controls; writes throttle_pos, rudder_pos, pitch_deg, pitch_marker, flaps_pos, wheels_pos,
// radial_sync_request, vor_freq_set_mhz, vor_radial_deg, go_around_mode. A key that is no
// command (lower-case letters and two-character keys included) changes nothing.
void apply_key(const std::string& key);

// Brings a typed radial into [0, 360); a radial already in that range stays as typed.
float reduce_radial(float radial_deg);

}  // namespace skyroute
