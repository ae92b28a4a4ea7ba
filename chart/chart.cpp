#include "chart/chart.h"

#include <langinfo.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "chart/glyphs.h"
#include "chart/sections.h"

namespace chart {

std::string render_chart(bool utf8) {
  const Glyphs& g = glyphs(utf8);
  std::string text = "SKYROUTE chart: the VOR/DME stations and the approach gate\n\n";
  bool first = true;
  for (const auto& section : {station_table(g), station_map(g), approach_procedure(g)}) {
    if (!first) text += "\n";
    first = false;
    for (const auto& line : section) text += line + "\n";
  }
  return text;
}

int print_chart() {
  std::setlocale(LC_ALL, "");
  const bool utf8 = std::string_view(nl_langinfo(CODESET)) == "UTF-8";
  const std::string text = render_chart(utf8);
  const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
  // The error of a full disk shows only when the buffer goes out.
  if (std::fflush(stdout) != 0 || !written) {
    const int error = errno;
    std::fprintf(stderr, "skyroute: cannot write the chart to standard output: %s\n",
                 std::strerror(error));
    return 1;
  }
  return 0;
}

}  // namespace chart
