// DEPART's help: its keys and the takeoff from the brake release to the hand-over.

#include "depart/climb_out.h"
#include "depart/state.h"
#include "help/common.h"
#include "help/help.h"
#include "help/page.h"
#include "text/numbers.h"

namespace help {

namespace {

// Builds DEPART's key table: a note on case and digits, a blank line, one entry per key with its
// phase in brackets, a blank line, then the shared flight keys.
PageText depart_keys_page() {
  PageText page("the keys");
  page.line("Letters may be typed in either case; keypad and top-row digits work alike.")
      .line()
      .key("B", "release the brake")
      .key("F", "full thrust (after the brake release)")
      .key(", .", "steer left / right, one degree a press (on the ground, above 50 knots)")
      .key("8 2", "nose down / nose up 10 degrees (on the ground, above 50 knots)")
      .key("L",
           "lower the flaps on the ground (once); in the climb-out, raise them (wheels up "
           "first)")
      .key("W", "raise the wheels (climb-out)")
      .key("S", "reduce to climb thrust (climb-out, flaps up)")
      .line();
  // Called last so the shared keys follow DEPART's own after a blank line; the tests expect P, +,
  // -, F1 and ? among the keys listed across the pages.
  flight_keys(page);
  return page;
}

PageText takeoff_page() {
  PageText page("the takeoff");
  // The runway's length and width and the trim height come from DEPART's constants through the
  // text number formatters, so the page follows any change to them.
  page.numbered(
      {"B releases the brake; F then gives full thrust and the roll begins.",
       "L lowers the flaps. Do it before the rotation: without flaps the aircraft does not "
       "lift off and runs out of runway.",
       "Keep to the centre line. The runway is " + text::plain_number(depart::kRunwayLengthFt) +
           " feet long and " + text::plain_number(depart::kRunwayWidthFt) +
           " feet wide, on heading 075, and the heading drifts to the left now and then: above "
           "50 knots . steers right and , left, one degree a press.",
       "Rotate at 150 knots or more: 2 once, nose up 10 degrees, and the aircraft lifts off. "
       "Earlier, or higher than 10 degrees, the tail strikes the runway. Full thrust takes "
       "about a minute to reach 150 knots.",
       "Then trim in this order: W (wheels up), accepted from the third cycle after the "
       "lift-off, three seconds at the usual pace (a W before that is ignored: press it "
       "again); L (flaps up), accepted once the wheels are up; S (climb thrust), once the "
       "flaps are up. The wheels and flaps must be up before " +
           text::grouped_whole(depart::kTrimLimitFt) + " feet, or the flight is aborted.",
       "Above 1,800 feet, with the wheels and flaps up and climb thrust set, SKYROUTE takes "
       "over for the cruise."});
  return page;
}

}  // namespace

// Keys first, then the takeoff; finish_pages adds each title, the rule and the footer, and throws
// std::length_error if either body runs past 21 lines.
std::vector<HelpPage> depart_help() {
  return finish_pages("DEPART", {depart_keys_page(), takeoff_page()});
}

}  // namespace help
