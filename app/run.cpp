#include "app/run.h"

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "app/fast_forward.h"
#include "app/options.h"
#include "app/status_lines.h"
#include "console/clock.h"
#include "console/headless.h"
#include "console/self_path.h"
#include "console/terminal.h"

namespace app {

namespace {

const Program* find_program(std::span<const Program> programs, std::string_view name) {
  for (const auto& program : programs) {
    if (program.name == name) return &program;
  }
  return nullptr;
}

int run_headless(const Options& options, std::span<const Program> programs,
                 FlightServices* services) {
  console::HeadlessHost host(std::cin, std::cout, options.pace,
                             static_cast<std::int64_t>(options.start_s) * console::kNanosPerSecond,
                             std::string(programs.front().name));
  console::Console console(host);
  add_status_lines(options, host);
  if (options.clock_offset_given) console.set_clock_offset_ns(options.clock_offset_ns);
  if (services != nullptr) {
    if (const int status = services->begin(options, console); status >= 0) return status;
  }
  // A replay runs through as fast as it can; then the driver answers.
  host.set_free_running(console.replaying());
  const Program* program = &programs.front();
  for (;;) {
    console.restart_program(program->name);
    host.set_help(program->help);
    program->run(console);
    if (services != nullptr) services->program_done(console);
    if (console.outcome() != console::Outcome::kChained) break;
    const std::string target = console.chain_target();
    program = find_program(programs, target);
    if (program == nullptr) {
      std::cout.flush();
      std::fprintf(stderr, "cannot start %s: no such program\n", target.c_str());
      return 1;
    }
  }
  host.set_free_running(false);
  host.serve_until_quit(console);
  int status = host.finish();
  if (services != nullptr) status = services->finish(console, *program, status);
  return status;
}

// Starts the program `console` has handed over to, beside this executable, in its place in
// the terminal. Returns only when it cannot be started: the exit status.
int hand_over(const Options& options, console::Console& console, console::TerminalHost& host,
              const std::string& name, const std::string& self_path, FlightServices* services) {
  const std::string target = console.chain_target();
  const auto directory = console::executable_directory(console::self_path_clues(self_path));
  if (!directory) {
    host.stop();
    std::fprintf(stderr,
                 "%s: cannot start %s: the directory of this program is not known "
                 "(no /proc, and '%s' is not found in PATH)\n",
                 name.c_str(), target.c_str(), self_path.c_str());
    return 1;
  }
  const std::string path = *directory + "/" + target;
  std::vector<std::string> args = {target, "--pace", std::to_string(options.pace), "--clock-offset",
                                   std::to_string(console.clock_offset_ns())};
  if (services != nullptr) {
    for (auto& arg : services->hand_over_args()) args.push_back(std::move(arg));
  }
  const int error = host.hand_over(path, std::move(args));
  host.stop();
  std::fprintf(stderr, "%s: cannot start %s (%s): %s\n", name.c_str(), target.c_str(), path.c_str(),
               std::strerror(error));
  return 1;
}

// Runs `programs` in the terminal and ends the process: status 0 when the program ends,
// 1 when a hand-over fails, 2 when the terminal cannot be used. On a hand-over the next
// executable (beside this one) replaces this process in the same terminal; a replay holds
// the whole flight and runs the next program in this process.
[[noreturn]] void run_in_terminal(const Options& options, std::span<const Program> programs,
                                  const std::string& self_path, FlightServices* services) {
  const Program* program = &programs.front();
  const std::string name(program->name);
  // A program started by a hand-over goes on in a terminal that has become too small and
  // shows its notice there: refusing would lose the flight, and the terminal with it.
  if (!console::terminal_usable(name, options.clock_offset_given)) std::exit(2);
  std::setlocale(LC_ALL, "");

  console::TerminalHost host(options.pace, name, program->help);
  // A replay that is to be taken over runs as fast as it goes up to there.
  const bool run_ahead = !options.recording.replay_path.empty() && options.recording.take_at;
  FastForwardHost ahead(host, options.pace);
  console::Console console(run_ahead ? static_cast<console::Host&>(ahead) : host);
  add_status_lines(options, host);
  if (options.clock_offset_given) console.set_clock_offset_ns(options.clock_offset_ns);
  if (options.start_given) {
    console.set_clock(console::clock_text_at(options.start_s * console::kNanosPerSecond));
  }
  // A recording that cannot be read is refused before the terminal is touched.
  if (services != nullptr) {
    if (const int status = services->begin(options, console); status >= 0) std::exit(status);
  }
  if (!run_ahead) host.take_terminal(console);
  for (;;) {
    console.restart_program(program->name);
    host.set_help(program->help);
    program->run(console);
    if (services != nullptr) services->program_done(console);
    // A replay holds the whole flight: the next program runs in this process.
    if (console.outcome() != console::Outcome::kChained || !console.replaying()) break;
    const Program* next = find_program(programs, console.chain_target());
    if (next == nullptr) break;
    program = next;
  }
  // A replay that ended before its takeover is shown all the same.
  if (run_ahead) ahead.go_live(console);
  host.programs_over(console);

  if (console.outcome() == console::Outcome::kChained && !console.replaying()) {
    std::exit(hand_over(options, console, host, name, self_path, services));
  }

  host.stop();
  console::leave_last_screen(console);
  int status = 0;
  if (services != nullptr) status = services->finish(console, *program, status);
  std::exit(status);
}

}  // namespace

int run_main(int argc, char** argv, std::span<const Program> programs, FlightServices* services) {
  Options options;
  const Program& program = programs.front();
  if (const int status = parse_options(argc, argv, program, options); status >= 0) {
    if (status == 0 && (std::fflush(stdout) != 0 || std::ferror(stdout))) {
      std::fprintf(stderr, "%.*s: cannot write to standard output: %s\n",
                   static_cast<int>(program.name.size()), program.name.data(),
                   std::strerror(errno));
      return 1;
    }
    return status;
  }
  // The commands that stand in for a flight.
  if (options.chart) return program.chart();
  if (options.report.requested()) return program.report(options.report);
  if (options.logbook.print || options.logbook.best) {
    return print_from_logbook(options.logbook, program.name);
  }
  if (options.recording.retry) {
    if (program.retry == nullptr) {
      std::fprintf(stderr, "%.*s: option '--retry' is SKYROUTE's; try '%.*s --help'\n",
                   static_cast<int>(program.name.size()), program.name.data(),
                   static_cast<int>(program.name.size()), program.name.data());
      return 2;
    }
    const int status = program.retry(*options.recording.retry, options.recording);
    if (status >= 0) return status;
  }
  if (services != nullptr) {
    if (const int status = services->prepare(options, program.name); status >= 0) return status;
  }
  if (options.headless) return run_headless(options, programs, services);
  run_in_terminal(options, programs, argc > 0 ? argv[0] : "", services);
}

}  // namespace app
