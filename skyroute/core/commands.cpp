#include "skyroute/core/commands.h"

#include <cmath>
#include <string_view>

#include "skyroute/core/state.h"

namespace skyroute {

namespace {

// "2" and "8": five degrees a press, one with the flaps down, within -40..+40. The pitch need
// not be a multiple of five: raising the flaps does not realign it.
void pitch_step(float direction) {
  State& s = state();
  const float step = s.flaps_pos == kDown ? 1.0f : 5.0f;
  s.pitch_deg += direction * step;
  if (s.pitch_deg > 40.0f) s.pitch_deg = 40.0f;
  if (s.pitch_deg < -40.0f) s.pitch_deg = -40.0f;
  if (s.pitch_deg > 0.0f) {
    s.pitch_marker = 1.0f;
  } else if (s.pitch_deg == 0.0f) {
    s.pitch_marker = 2.0f;
  } else {
    s.pitch_marker = 3.0f;
  }
}

// The prompt prints at row 15, column 56 in the colour pair the readouts left (reverse), and
// the typed number is erased afterwards. The simulation stands while the prompt waits; the
// time step of this cycle then covers the whole wait.
float prompt_number(std::string_view prompt) {
  console::Console& c = con();
  c.locate(15, 56);
  c.print_text("", false);
  const float value = c.input_line(prompt);
  c.locate(15, 56);
  c.print_text(state().spaces[16], true);
  return value;
}

float toggle_lever(float pos) {
  return pos == kUp ? kDown : kUp;
}

}  // namespace

float reduce_radial(float radial_deg) {
  if (radial_deg >= 0.0f && radial_deg < 360.0f) return radial_deg;
  float reduced = std::fmod(radial_deg, 360.0f);
  if (reduced < 0.0f) reduced += 360.0f;
  // A tiny negative remainder rounds up to exactly 360 when 360 is added.
  if (reduced >= 360.0f) reduced = 0.0f;
  return reduced;
}

void apply_key(const std::string& key) {
  State& s = state();
  if (key.size() != 1) return;
  switch (key[0]) {
    case 'F':  // more thrust; from REV straight to IDLE
      s.throttle_pos = std::fmax(s.throttle_pos - 1.0f, kThrottleMax);
      break;
    case 'S':  // less thrust, never as far as REV
      s.throttle_pos = std::fmin(s.throttle_pos + 1.0f, kThrottleIdle);
      break;
    case 'Q':  // reverse thrust, on the runway only
      if (s.on_ground == 1.0f) s.throttle_pos = kThrottleReverse;
      break;
    case ',':
      s.rudder_pos = std::fmax(s.rudder_pos - 1.0f, -4.0f);
      break;
    case '.':
      s.rudder_pos = std::fmin(s.rudder_pos + 1.0f, 4.0f);
      break;
    case '/':
      s.rudder_pos = 0.0f;
      break;
    case '2':
      pitch_step(1.0f);
      break;
    case '8':
      pitch_step(-1.0f);
      break;
    case 'M':  // level the nose in the cruise; the marker stays until the next pitch key
      if (s.approach_mode == 0.0f) s.pitch_deg = 0.0f;
      break;
    case '6':  // level in the cruise; on final approach one degree up, the flare
      if (s.approach_mode == 0.0f) {
        s.pitch_deg = 0.0f;
        s.pitch_marker = 2.0f;
      } else {
        s.pitch_deg = 1.0f;
        s.pitch_marker = 1.0f;
      }
      break;
    case 'L':
      s.flaps_pos = toggle_lever(s.flaps_pos);
      break;
    case 'W':
      s.wheels_pos = toggle_lever(s.wheels_pos);
      break;
    case 'A':  // the VOR receiver takes the present bearing as the radial
      s.radial_sync_request = 1.0f;
      break;
    case 'V':
      s.vor_freq_set_mhz = prompt_number("VOR FREQ ");
      break;
    case 'R':
      // Kept within one turn so that the receiver's TO/FROM test always settles.
      s.vor_radial_deg = reduce_radial(prompt_number("VOR RADIAL "));
      break;
    case 'G':  // go-around: only on final approach while still airborne
      if (s.approach_mode == 1.0f && s.on_ground == 0.0f) s.go_around_mode = 1.0f;
      break;
    default:
      break;
  }
}

}  // namespace skyroute
