// The logbook's options: the table of flights, and the best landings.

#include <getopt.h>

#include <cstdio>

#include "app/options.h"
#include "logbook/logbook.h"

namespace app {

namespace {

const LongOption kLogbookLongOptions[] = {
    {"logbook", optional_argument,
     [](Options& options, const std::string&, const char* value) {
       options.logbook.print = true;
       // A bare --logbook leaves the count unset.
       if (value != nullptr) {
         long long last = 0;
         // Bounding the count before the narrowing cast keeps it within int; for example, 0 or
         // "abc" is refused with one line.
         if (!parse_int(value, last) || last < 1 || last > 1'000'000) {
           return "option '--logbook' takes a number of flights from 1, not '" +
                  std::string(value) + "'";
         }
         options.logbook.last = static_cast<int>(last);
       }
       return std::string();
     }},
    {"logbook-best", no_argument,
     [](Options& options, const std::string&, const char*) {
       options.logbook.best = true;
       return std::string();
     }},
};

}  // namespace

// With no offered test, every program accepts these options.
const OptionGroup kLogbookOptions{
    kLogbookLongOptions,
    "      --logbook[=N]      print the logbook, newest first (the last N flights)\n"
    "      --logbook-best     print the best landing at each ILS station\n",
};

// --logbook-best takes precedence over a count when both are given.
int print_from_logbook(const LogbookRequest& request, std::string_view program) {
  const auto path = logbook::default_logbook_path();
  // The result starts as the path's error, so a failed lookup ends in the same message and exit
  // status as a failed print.
  logbook::Result printed{path.error};
  if (path.ok()) {
    printed = request.best ? logbook::print_best(path.path, stdout)
                           : logbook::print_logbook(path.path, request.last, stdout);
  }
  // Exit 0 on success; otherwise one line prefixed with the program's name, then exit 1.
  if (printed.ok()) return 0;
  std::fprintf(stderr, "%.*s: %s\n", static_cast<int>(program.size()), program.data(),
               printed.error.c_str());
  return 1;
}

}  // namespace app
