/*
 * Draws SKYROUTE's closing screen once the flight has stopped, then ends the program. debrief
 * first turns the touchdown figures into report values and texts in the state, since
 * landing_position_report prints them on most screens. A flight that came to rest gets the success
 * screen. Every other cause floors the crash figures and is sent by end_cause to its own screen.
 * ending() splits kFlaredHigh by the wheel lever, and debrief_heading maps each ending to the
 * headline the screens print first.
 */
#include "skyroute/approach/debrief.h"

#include <cmath>
#include <string>

#include "console/number_format.h"
#include "skyroute/approach/runway.h"
#include "skyroute/core/state.h"

namespace skyroute {

namespace {

constexpr std::string_view kCrashHeadline = "---------- A CRASH HAS OCCURRED ----------";
constexpr std::string_view kMinorCrashHeadline = "---------- A MINOR CRASH HAS OCCURRED ----------";
constexpr std::string_view kImproperHeadline =
    "------------- AN IMPROPER LANDING WAS MADE ----------";
constexpr std::string_view kSuccessHeadline =
    "----- YOU HAVE SUCCESFULLY COMPLETED THE FLIGHT -----";
constexpr std::string_view kMissedApproachHeadline =
    "----- YOUR MISSED APPROACH SIGNAL IS ACKNOWLEDGED -----";
constexpr std::string_view kCrashTitle = "---- LOCATION OF CRASH ----";
constexpr std::string_view kLandingTitle = "---- LANDING POSITION ----";
constexpr std::string_view kFlaredTooHigh =
    "YOU FLARED AT TOO HIGH AN ALTITUDE DURING FINAL APPROACH.";
constexpr std::string_view kResultingStall = "THE RESULTING STALL OCCURRED AT AN ALTITUDE OF";
constexpr std::string_view kForgotGear = "YOU FORGOT TO LOWER THE LANDING GEAR";
constexpr std::string_view kEvacuated = "ALL PASSENGERS HAVE BEEN SAFELY EVACUATED.";
constexpr std::string_view kNoDamage = "NO DAMAGE OR INJURIES OCCURRED";

// Prints the text and closes the line, as the last call of line_with_number does.
void line(std::string_view text) {
  con().print_text(text, true);
}

// The first line of the screen of this flight's ending.
std::string_view headline() {
  // Goes through ending(), so a flare a little high with the wheels down gets the minor-crash
  // headline instead of the crash one.
  return debrief_heading(ending());
}

// A text, a number in the free format (its own blanks around it) and a closing text.
void line_with_number(std::string_view before, float value, std::string_view after) {
  con().print_text(before, false);
  con().print_number(value, false);
  con().print_text(after, true);
}

// A line in reverse video when `highlight` is 1; only the printed cells change colour.
void report_line(float value, const std::string& text, float highlight) {
  // Only the exact value 1 highlights; the colour is put back to 7 on 0 after the line.
  if (highlight == 1) con().set_color(0, 7);
  con().print_number(value, false);
  con().print_text(text, true);
  if (highlight == 1) con().set_color(7, 0);
}

void fuselage_line() {
  // The three pieces print as "THE IMPACT RUPTURED THE FUSELAGE." on one line.
  con().print_text("THE IMPACT RUPTURED THE", false);
  con().print_text(" ", false);
  con().print_text("FUSELAGE.", true);
}

void prepare_report_values() {
  State& s = state();
  // The highlight needs a touchdown strictly short (above 0), while the text below already says
  // "SHORT" at exactly 0. So a touchdown at 0 reads "0 FEET SHORT OF RUNWAY" without reverse
  // video.
  s.short_highlight = s.touchdown_dist_ft > 0 ? 1.0f : 0.0f;
  // Reverse video only when first contact was beyond the runway's half width on either side.
  s.lateral_highlight = std::fabs(s.touchdown_lateral_ft) > kRunwayHalfWidthFt ? 1.0f : 0.0f;
  s.distance_text = s.touchdown_dist_ft >= 0 ? "FEET SHORT OF RUNWAY" : "FEET INSIDE THE RUNWAY";
  s.side_text = s.touchdown_lateral_ft >= 0 ? "FEET TO RIGHT OF RUNWAY CENTERLINE"
                                            : "FEET TO LEFT OF RUNWAY CENTERLINE";
  // Truncated, then made positive, because the text carries the side: -123.7 becomes -123 and then
  // 123 "FEET INSIDE THE RUNWAY".
  s.report_distance_ft = std::fabs(std::trunc(s.touchdown_dist_ft));
  s.report_lateral_ft = std::fabs(std::trunc(s.touchdown_lateral_ft));
}

void success_screen() {
  const State& s = state();
  con().clear_screen();
  line(headline());
  line("ALL PROCEDURES WERE PROPERLY EXECUTED.");
  line("CONGRATULATIONS ON A SUCCESSFUL FLIGHT.");
  landing_position_report(kLandingTitle);
  line("");
  line("YOUR AIRCRAFT CAME TO REST AT THE FOLLOWING POSITION :");
  // From the threshold, which lies before the aim point.
  line_with_number("     ", std::trunc(kThresholdDistFt - s.runway_dist_ft),
                   "FEET INSIDE THE RUNWAY");
  // Only the size of the offset is shown; this line does not say which side.
  line_with_number("     ", std::trunc(std::fabs(s.lateral_offset_ft)),
                   "FEET FROM RUNWAY CENTERLINE");
}

// Altitude 0 in the cruise: the panel above row 10 stays, with the final altitude.
void cruise_crash_screen() {
  State& s = state();
  // Rows 10 to 24 are blanked and the altitude field redrawn, so the upper panel shows the final
  // reading. The texts then start at row 16.
  clear_lower_screen();
  s.field.print_field(con(), 4, 55, "##,###", s.altitude_ft);
  con().locate(16, 1);
  line(headline());
  line("YOU FLEW INTO THE GROUND");
  line("THE INSTRUMENT READINGS AT TIME OF CRASH ARE AS SHOWN ABOVE.");
}

void stall_screen() {
  con().clear_screen();
  line(headline());
  line("YOU ACCIDENTALLY STALLED THE AIRCRAFT DURING FINAL APPROACH.");
  // flare_altitude_ft has already been floored by debrief.
  line_with_number("THE STALL OCCURRED AT AN ALTITUDE OF", state().flare_altitude_ft, "FEET.");
  line("THE AIRCRAFT STRUCK THE GROUND IN A NOSE-HIGH ATTITUDE");
  line("THE IMPACT RUPTURED THE TAILSECTION OF THE FUSELAGE");
  landing_position_report(kCrashTitle);
}

void final_approach_crash_screen() {
  const State& s = state();
  con().clear_screen();
  line(headline());
  line("YOU FLEW INTO THE GROUND DURING FINAL APPROACH.");
  line("AT TIME OF CRASH, THE AIRCRAFT PROFILE WAS AS FOLLOWS :");
  line_with_number("    PITCH ANGLE=", s.pitch_deg, "DEGREES");
  con().print_text("    AIRSPEED=", false);
  // Here the number itself closes the line, since no text follows it.
  con().print_number(s.airspeed_kt, true);
  landing_position_report(kCrashTitle);
}

void flared_too_high_screen() {
  con().clear_screen();
  line(headline());
  line(kFlaredTooHigh);
  line_with_number(kResultingStall, state().flare_altitude_ft, "FEET.");
  fuselage_line();
  landing_position_report(kCrashTitle);
}

void flared_a_little_high_screen() {
  const State& s = state();
  // With the lever neither up nor down, the screen has no headline and no gear lines. Only the
  // flare and stall lines and the position report are drawn.
  const bool wheels_up = s.wheels_pos == kUp;
  const bool wheels_down = s.wheels_pos == kDown;
  con().clear_screen();
  if (wheels_up || wheels_down) line(headline());
  line(kFlaredTooHigh);
  line_with_number(kResultingStall, s.flare_altitude_ft, "FEET.");
  if (wheels_up) {
    line(kForgotGear);
    fuselage_line();
  }
  if (wheels_down) {
    line("THE IMPACT DAMAGED THE LANDING GEAR.");
    line(kEvacuated);
  }
  landing_position_report(kCrashTitle);
}

void belly_landing_screen() {
  con().clear_screen();
  line(headline());
  line(kForgotGear);
  line("THE AIRCRAFT LANDED ON ITS BELLY, CAUSING MODERATE DAMAGE.");
  line(kEvacuated);
  landing_position_report(kCrashTitle);
}

void outside_runway_screen() {
  con().clear_screen();
  line(headline());
  line("YOU FAILED TO TOUCH DOWN INSIDE THE RUNWAY");
  landing_position_report(kLandingTitle);
}

void no_flare_screen() {
  con().clear_screen();
  line(headline());
  line("YOU FAILED TO EXECUTE A FLARE PRIOR TO TOUCHING DOWN.");
  line("THIS IS A VIOLATION OF COMPANY PROCEDURES.");
  line(kNoDamage);
  landing_position_report(kLandingTitle);
}

void rolled_off_screen() {
  const State& s = state();
  con().clear_screen();
  line(headline());
  line("YOU ROLLED OFF THE RUNWAY AFTER TOUCHING DOWN.");
  line(kNoDamage);
  landing_position_report(kLandingTitle);
  line("");
  // Distances fall below zero beyond the aim point, so a value under the far end's distance means
  // the roll went past it.
  if (s.runway_dist_ft < kFarEndDistFt) line("YOU ROLLED PAST FAR END OF RUNWAY.");
  if (std::fabs(s.lateral_offset_ft) > kRunwayHalfWidthFt) {
    line("YOU ROLLED THRU RUNWAY SIDE BORDERS.");
  }
}

void missed_approach_screen() {
  con().clear_screen();
  line(headline());
  line("YOU HAVE FOLLOWED PROPER PROCEDURES.");
}

}  // namespace

void debrief() {
  State& s = state();
  // Prepared before any branch, since the success screen's landing report prints these values too.
  prepare_report_values();
  // The switch below tests the raw end_cause, so kFlaredHigh reaches the same screen whichever way
  // the wheels stand.
  if (ending() == Ending::kCameToRest) {
    success_screen();
    con().end_program();
    return;
  }
  // The crash texts report whole numbers, rounded down (a flare at 95.9 feet reads 95).
  s.flare_altitude_ft = std::floor(s.flare_altitude_ft);
  // floor, not trunc: a pitch of -2.3 degrees reads -3.
  s.pitch_deg = std::floor(s.pitch_deg);
  s.airspeed_kt = std::floor(s.airspeed_kt);
  switch (static_cast<Ending>(s.end_cause)) {
    case Ending::kCruiseCrash:
      cruise_crash_screen();
      break;
    case Ending::kStall:
      stall_screen();
      break;
    case Ending::kFinalApproachCrash:
      final_approach_crash_screen();
      break;
    case Ending::kFlaredTooHigh:
      flared_too_high_screen();
      break;
    case Ending::kFlaredHigh:
      flared_a_little_high_screen();
      break;
    case Ending::kBellyLanding:
      belly_landing_screen();
      break;
    case Ending::kTouchedDownOutside:
      outside_runway_screen();
      break;
    case Ending::kNoFlare:
      no_flare_screen();
      break;
    case Ending::kRolledOff:
      rolled_off_screen();
      break;
    case Ending::kMissedApproach:
      missed_approach_screen();
      break;
    default:
      break;  // no other cause is ever set
  }
  con().end_program();
}

Ending ending() {
  const State& s = state();
  const auto cause = static_cast<Ending>(s.end_cause);
  // Only the wheel lever at exactly kDown turns kFlaredHigh into the minor-crash ending.
  if (cause == Ending::kFlaredHigh && s.wheels_pos == kDown) return Ending::kFlaredHighWheelsDown;
  return cause;
}

std::string_view debrief_heading(Ending ending) {
  switch (ending) {
    case Ending::kCameToRest:
      return kSuccessHeadline;
    case Ending::kFlaredHighWheelsDown:
      return kMinorCrashHeadline;
    case Ending::kTouchedDownOutside:
    case Ending::kNoFlare:
    case Ending::kRolledOff:
      return kImproperHeadline;
    case Ending::kMissedApproach:
      return kMissedApproachHeadline;
    case Ending::kTailStrike:
    case Ending::kOffTheRunway:
    case Ending::kTrimAbort:
      return "";  // DEPART's, which has no debrief
    // Every other ending reads as a crash: the cruise and final-approach crashes, the stall, the
    // high flares with the wheels not down and the belly landing.
    default:
      return kCrashHeadline;
  }
}

void landing_position_report(std::string_view title) {
  const State& s = state();
  line("");
  // 26 blanks set the title in from the left margin.
  con().print_text(std::string(26, ' '), false);
  con().print_text(title, true);
  line("");
  report_line(s.report_distance_ft, s.distance_text, s.short_highlight);
  line("");
  report_line(s.report_lateral_ft, s.side_text, s.lateral_highlight);
  line("");
  // Both runway sizes go through the console's format patterns, so the length is printed with a
  // thousands comma.
  line("--- SIZE OF RUNWAY IS " + console::format_using("##,###", kRunwayLengthFt) + " FEET X " +
       console::format_using("###", kRunwayWidthFt) + " FEET ---");
}

void clear_lower_screen() {
  // No colour is set here: the blanks take the pair the last cycle left in force.
  for (int row = 10; row <= 24; ++row) {
    con().locate(row, 1);
    con().print_text(std::string(79, ' '), false);
  }
}

}  // namespace skyroute
