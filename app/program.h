#pragma once
// A program as the application runs it: the model's own description (name, entry, keys) and
// what the capabilities add to it.

#include "console/console.h"
#include "console/overlay.h"
#include "recorder/services.h"
#include "report/command.h"

namespace app {

struct Program : console::Program {
  // The help pages for the present moment of the flight (F1 or ?); none when null.
  console::HelpPages (*help)() = nullptr;
  // `--chart`: prints the chart and returns the exit status; the option exists when set.
  int (*chart)() = nullptr;
  // The landing report and the exports of a recorded flight (`--report`, `--logbook-report`,
  // `--export-csv`, `--export-gpx`): returns the exit status; the options exist when set.
  int (*report)(const report::Command& command) = nullptr;
  // After the program has ended: what the logbook keeps of the flight (null: nothing).
  recorder::Summarize summarize = nullptr;
  // `--retry=N`: sets the replay of the logbook's flight N up to be taken over before its
  // approach gate; returns -1 to go on, or the exit status. The option exists when set.
  int (*retry)(long long number, recorder::Settings& settings) = nullptr;
};

}  // namespace app
