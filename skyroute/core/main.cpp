/*
 * Builds the SKYROUTE program description, attaches its chart printer and report command, and
 * passes it with the recorder services to console::run_main.
 */
#include <array>

#include "chart/chart.h"
#include "help/programs.h"
#include "recorder/services.h"
#include "report/command.h"

int main(int argc, char** argv) {
  console::Program skyroute = help::skyroute_program();
  skyroute.chart = chart::print_chart;
  skyroute.report = report::run_report_command;
  const std::array programs{skyroute};
  recorder::Services services;
  return console::run_main(argc, argv, programs, &services);
}
