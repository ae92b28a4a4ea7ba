// The station chart's option.

#include <getopt.h>

#include "app/options.h"
#include "app/program.h"

namespace app {

namespace {

const LongOption kChartLongOptions[] = {
    {"chart", no_argument,
     [](Options& options, const std::string&, const char*) {
       // --chart takes no value, so only the flag is set; the empty string tells parse_options
       // there was no error.
       options.chart = true;
       return std::string();
     }},
};

}  // namespace

// Offered only where the program has a chart printer; any other program reports --chart as
// unknown.
const OptionGroup kChartOptions{
    kChartLongOptions,
    "      --chart            print the chart of the stations and the approach\n",
    [](const Program& program) { return program.chart != nullptr; },
};

}  // namespace app
