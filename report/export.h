#pragma once
// A recorded flight written out for other programs: every cycle as a CSV row for a
// spreadsheet, and the cruise as a GPX track for a map. Both write to an open stream and leave
// opening, renaming and closing it to the caller, so that a failed export never replaces a
// good file.

#include <cstdio>
#include <string>
#include <string_view>

#include "report/trace.h"

namespace report {

// One header row, then one row per sample, CRLF line ends. Fields that do not apply to the
// sample are empty: the position outside the cruise, the runway figures outside the final
// approach and the roll-out, the receiver's when no station is tuned or received.
// False when anything could not be written.
bool write_csv(const Flight& flight, std::FILE* out);

// GPX 1.1: the VOR stations tuned in the cruise as waypoints, and the cruise as one track.
// Times are UTC: the metadata's is the flight's start, each track point's the flight's date
// with the clock of its cycle. False when anything could not be written.
bool write_gpx(const Flight& flight, std::FILE* out);

// Whether the flight has a cruise for write_gpx to draw: one that never reached SKYROUTE has
// none, and its track would be empty.
bool has_track(const Flight& flight);

// A CSV field: as it is, or between double quotes with its quotes doubled when it holds a
// comma, a quote, a CR or an LF.
std::string csv_field(std::string_view text);

// Text for XML character data and attribute values: &, <, >, " and ' as references, and the
// control characters XML does not allow (all but tab, LF and CR) left out.
std::string xml_text(std::string_view text);

// Degrees east in [-180, 180) from the programs' degrees west.
double east_longitude(double long_deg_w);

// The name of the throttle lever's position: MAX, CLIMB (DEPART's climb thrust), IDLE or REV
// (SKYROUTE's reverse thrust); "" for the positions between, which have none.
std::string_view throttle_label(const Sample& sample);

}  // namespace report
