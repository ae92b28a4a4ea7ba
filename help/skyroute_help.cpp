// SKYROUTE's help: its keys, what to do in the present phase, and the stations. The gate's
// numbers and the stations come from the program's own tables.

#include <algorithm>
#include <string>
#include <vector>

#include "help/common.h"
#include "help/help.h"
#include "help/page.h"
#include "skyroute/approach/runway.h"
#include "skyroute/approach/touchdown.h"
#include "skyroute/core/stations.h"
#include "skyroute/flight/gate.h"
#include "text/numbers.h"

namespace help {

namespace {

// Key table for both phases: a note, each SKYROUTE key with its use, a blank line, the shared
// flight keys and a note on the VOR prompt; both page sets open with it.
PageText skyroute_keys_page() {
  PageText page("the keys");
  page.line("Letters may be typed in either case; keypad and top-row digits work alike.")
      .line()
      .key("F S", "thrust: one step toward MAX / toward IDLE")
      .key("Q", "reverse thrust (on the runway only)")
      .key(", . /", "rudder left / right / centre")
      .key("2 8", "nose up / nose down: 5 degrees a press, 1 with the flaps down")
      .key("M", "pitch to 0 in the cruise (the pitch marker stays)")
      .key("6", "level in the cruise; on final approach the flare (pitch +1)")
      .key("L W", "flaps / wheels: up or down")
      .key("V", "tune the VOR: type the frequency, then Enter")
      .key("R", "select a radial: type it, then Enter")
      .key("A", "select the radial the aircraft is on now")
      .key("G", "go around (final approach, in the air): the flight ends there")
      .line();
  flight_keys(page);
  // Placed after the shared keys because it qualifies them: while a prompt waits, ? and F1 are
  // typed into the number instead of opening the help.
  page.line().line("While a VOR prompt waits, the keys go into the number; Enter ends it.");
  return page;
}

// Cruise instruments and handling: each instrument gets a ten-column label, and the rows its text
// wraps onto hang beneath that text.
PageText cruise_page() {
  PageText page("in the cruise");
  // Each label, such as "  Tune    " or "  DME     ", is two blanks and eight columns, so it
  // matches this indent.
  const std::string indent(10, ' ');
  // The VOR range comes from the receiver's constant; the tests look for "received within" that
  // number and "nm" in the cruise pages.
  page.line("Navigating by VOR and DME")
      .wrapped("V, the frequency (for example 112.8) and Enter. A station is received within " +
                   text::plain_number(skyroute::kVorRangeNm) +
                   " nm, else the flag shows OUT. The stations are listed on the last page.",
               "  Tune    ", indent)
      .wrapped("R and a radial from 0 to 359, then Enter; or A: the radial you are on now.",
               "  Radial  ", indent)
      .wrapped(
          "FROM: you are on the selected radial's side of the station; TO: on the far "
          "side, more than 90 degrees away from it.",
          "  Flag    ", indent)
      .wrapped(
          "the arrow under .....:..... stands on the side of the selected course while "
          "you fly along it: steer toward it. One dot a degree, 5 either side.",
          "  Needle  ", indent)
      .wrapped("the distance to the station in nautical miles.", "  DME     ", indent)
      .line()
      .line("Flying")
      .wrapped(
          "The rudder stays where you put it, and the aircraft keeps turning until you "
          "centre it with /: one notch turns 1 degree a cycle, two 10, three 20, four 30. "
          "The nose keys 2 and 8 climb and descend; 6 levels the aircraft. The airspeed "
          "follows the thrust and the pitch. Keep the altitude above 0.",
          "  ", "  ");
  return page;
}

// Steps from tuning a station to the capture of the approach; every limit is taken from the gate
// constants, so the page follows any change to them.
PageText gate_page() {
  using namespace skyroute;
  PageText page("to the approach gate");
  // text::quantity puts the unit after each angle; the tests expect the half widths to read "N
  // degrees" and the capture heading "(within N degree".
  page.numbered(
      {"Choose a station with an ILS (see the last page) and tune it: V and its frequency.",
       "Select its ILS radial with R, and fly to the gate: " + text::plain_number(kGateNearNm) +
           " to " + text::plain_number(kGateFarNm) +
           " nm from the station (the DME) on that radial, within " +
           text::quantity(kGateHalfWidthDeg, "degree") + " of it, at " +
           text::plain_number(kGateCeilingFt) +
           " feet or lower. The MARKER lamp lights in the gate.",
       "With the lamp lit, turn onto the station's runway heading (within " +
           text::quantity(kCaptureHeadingDeg, "degree") +
           ") and centre the rudder (/): the final approach begins and the ILS takes over. "
           "Once the lamp is lit the radial may be up to " +
           text::quantity(kLatchedHalfWidthDeg, "degree") + " off while you turn."});
  // A blank line and notes indented one blank follow the numbered steps, so the page ends with the
  // chart and practice options.
  page.line().wrapped(
      "The gate's radial and the runway heading differ from station to station; the last page "
      "lists them, and skyroute --chart prints a map of them.",
      " ", " ");
  page.wrapped("To practise: skyroute --practice=MHZ starts 40 seconds before a gate.", " ", " ");
  return page;
}

// The glide path angle is printed to one decimal from kGlidePathDeg; the 6 nm, the 1,800 feet and
// the marker figures are fixed in the text.
PageText final_page() {
  PageText page("on final approach");
  // An empty first indent with two blanks after it makes a hanging paragraph: its first row starts
  // at column 1 and the rest at column 3.
  page.wrapped(
          "The approach begins about 6 nm before the runway, where the glide path is "
          "1,800 feet high; it comes down at " +
              text::fixed(skyroute::kGlidePathDeg, 1) + " degrees.",
          "", "  ")
      .line()
      .line("The ILS (the box at the lower left)")
      .wrapped(
          "The vertical needle is the runway's centre line, the horizontal one the glide "
          "path; the O is you. Steer toward the needles: each step is a quarter of a "
          "degree.",
          "  ", "  ")
      .wrapped(", and . turn the aircraft one degree a press; the rudder springs back.", "  ", "  ")
      .wrapped("2 and 8 move the nose, one degree a press with the flaps down.", "  ", "  ")
      .line()
      .wrapped(
          "The MARKER lamp lights over the outer marker (about 6 nm before the runway) "
          "and the middle marker (under 1 nm) while you are within 2.5 degrees of the "
          "centre line.",
          "", "  ")
      .wrapped("RADAR ALT shows your height above the runway.", "", "  ")
      .wrapped(
          "About 2 nm out the runway appears at the right; the arrow under it shows where "
          "you are across it, under the middle when on the centre line.",
          "", "  ");
  return page;
}

PageText landing_page() {
  using namespace skyroute;
  PageText page("the landing");
  // Steps in the order a landing needs them; the tests expect the flare step to read "At 80 feet
  // or lower, press 6", which fixes how kFlareHighestFt prints.
  page.numbered(
      {"Wheels down (W) and flaps down (L) in good time: the flaps slow the aircraft and make "
       "the pitch steps 1 degree.",
       "Follow the needles down the glide path. Thrust to IDLE (S) before the flare.",
       "At " + text::plain_number(kFlareHighestFt) +
           " feet or lower, press 6: the flare, nose up 1 degree. At IDLE the aircraft then "
           "sinks " +
           text::plain_number(-kFlareSinkIdleFpm) + " feet a minute, with more thrust " +
           text::plain_number(-kFlareSinkThrustFpm) + ".",
       "Touch down with the nose at 0 or 1 degree and the wheels down, past the threshold, "
       "before the far end (the runway is " +
           text::plain_number(kRunwayLengthFt) + " feet long) and within " +
           text::plain_number(kRunwayHalfWidthFt) + " feet of the centre line.",
       "On the runway press Q for reverse thrust, which brings the aircraft to a stop. "
       "Rolling past the far end is an improper landing."});
  // The ways a landing can fail, quoting the same flare ceiling as step 3 so both statements rest
  // on one constant.
  page.line().wrapped(
      "A flare begun above " + text::plain_number(kFlareHighestFt) + " feet is a crash (up to " +
          text::plain_number(kFlareMinorCrashFt) +
          " feet with the wheels down, a minor one); touching down without a flare is an "
          "improper landing. G goes around: the flight ends there.",
      " ", " ");
  return page;
}

PageText stations_page() {
  PageText page("the stations");
  // A copy is sorted so kStationTable keeps its own order; the page lists the stations by rising
  // frequency.
  std::vector<skyroute::Station> stations(std::begin(skyroute::kStationTable),
                                          std::end(skyroute::kStationTable));
  std::sort(stations.begin(), stations.end(),
            [](const auto& a, const auto& b) { return a.freq_mhz < b.freq_mhz; });
  page.line("  MHz     Latitude    Longitude    ILS radial   Runway heading");
  for (const auto& station : stations) {
    // Fields stay separated by blanks, so a row splits into 7 words, or 9 with the ILS columns;
    // the tests parse them back and compare them with the table.
    std::string row = "  " + text::fixed(station.freq_mhz, 1) + "   " +
                      text::degrees_minutes(station.lat_deg, " ") + " N   " +
                      text::degrees_minutes(station.long_deg, " ") + " W";
    // Only stations for which has_ils holds get the radial and runway heading columns.
    if (skyroute::has_ils(station)) {
      row += "      " + text::compass(station.ils_radial_deg) + "          " +
             text::compass(station.runway_heading_deg);
    }
    page.line(row);
  }
  page.line().wrapped(
      "Tune with V and the frequency as listed. Only the stations with an ILS "
      "radial have an approach gate.",
      "  ", "  ");
  return page;
}

}  // namespace

// The phase chooses the middle pages: cruise and gate before the approach is captured, final
// approach and landing after it; the keys page opens each set and the stations page closes it.
std::vector<HelpPage> skyroute_help(bool final_approach) {
  if (final_approach) {
    return finish_pages("SKYROUTE",
                        {skyroute_keys_page(), final_page(), landing_page(), stations_page()});
  }
  return finish_pages("SKYROUTE",
                      {skyroute_keys_page(), cruise_page(), gate_page(), stations_page()});
}

}  // namespace help
