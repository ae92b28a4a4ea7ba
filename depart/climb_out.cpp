#include "depart/climb_out.h"

#include "depart/draw.h"
#include "depart/panel.h"
#include "depart/roll_model.h"
#include "depart/state.h"

namespace depart {

namespace {

constexpr float kCleanIncrementKt = 5;  // per cycle for each of wheels and flaps up

void show_abort_texts() {
  console::Console& c = con();
  print_at(13, 1, kFlightAbortedHeading, true);
  c.print_text("", true);
  c.print_text("", true);
  c.print_text("YOU FAILED TO PERFORM CRUCIAL TRIM MANEUVERS FOLLOWING LIFTOFF", true);
  // A full row: the cursor is on the next row already, and the line end moves it once more.
  c.print_text("THE PROPER TRIM SEQUENCE,WHICH MUST BE COMPLETED BELOW 1200 FEET, IS AS FOLLOWS:",
               true);
  c.print_text("   1-RAISE LANDING GEAR", true);
  c.print_text("   2-RETRACT FLAPS", true);
  c.print_text("   3-REDUCE THRUST", true);
  c.print_text("", true);
  c.print_text(" ---------- END OF PROGRAM ---------- ", true);
}

}  // namespace

void climb_out_step() {
  State& s = state();
  if (!s.climb_out) {
    s.climb_out = true;
    draw_lever_labels();  // only the lever labels, which the lift-off transition blanked
    s.lever_display_hidden = false;
  }
  bool trimmed = false;  // wheels and flaps up: the abort test no longer applies
  if (s.wheels_pos == kUp) {
    s.airspeed_kt = s.airspeed_kt + kCleanIncrementKt;
    if (s.flaps_pos == kUp) {
      s.airspeed_kt = s.airspeed_kt + kCleanIncrementKt;
      if (s.throttle_pos == kThrottleClimb && s.altitude_ft > kHandOverFt) {
        con().chain_program("SKYROUTE");
        return;
      }
      trimmed = true;
    }
  }
  if (!trimmed && s.altitude_ft >= kTrimLimitFt) {
    show_abort_texts();
    con().end_program();
    return;
  }
  burn_fuel();
  update_vertical_speed();
  update_altitude();
}

}  // namespace depart
