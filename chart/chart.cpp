/*
 * Joins the four chart sections, each drawn in the glyph set the output's encoding calls for, into
 * one text that the console page printer writes out.
 */
#include "chart/chart.h"

#include "chart/glyphs.h"
#include "chart/sections.h"
#include "console/page_output.h"

namespace chart {

std::string render_chart(bool utf8) {
  const Glyphs& g = glyphs(utf8);
  std::string text = "SKYROUTE chart: the VOR/DME stations and the approach gate\n\n";
  bool first = true;
  for (const auto& section :
       {station_table(g), station_map(g), gate_table(g), approach_procedure(g)}) {
    // The blank line goes only between sections, never before the first.
    if (!first) text += "\n";
    first = false;
    for (const auto& line : section) text += line + "\n";
  }
  return text;
}

int print_chart() {
  return console::print_page("skyroute", "the chart", render_chart(console::utf8_locale()));
}

}  // namespace chart
