/*
 * Starts SKYROUTE as the only program, with its chart, report and retry commands attached and the
 * recorder's services given to run_main.
 */
#include <array>

#include "app/programs.h"
#include "app/recorded_flight.h"
#include "app/run.h"
#include "chart/chart.h"
#include "report/command.h"
#include "report/retry.h"

int main(int argc, char** argv) {
  app::Program skyroute = app::skyroute_program();
  skyroute.chart = chart::print_chart;
  skyroute.report = report::run_report_command;
  skyroute.retry = report::prepare_retry;
  const std::array programs{skyroute};
  app::RecordedFlight services;
  return app::run_main(argc, argv, programs, &services);
}
