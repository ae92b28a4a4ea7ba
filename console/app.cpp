#include "console/app.h"

#include <charconv>
#include <cstdio>
#include <iostream>
#include <string>

#include "console/clock.h"
#include "console/headless.h"
#include "console/terminal.h"

#ifndef AIRLINER_VERSION
#define AIRLINER_VERSION "0"
#endif

namespace console {

namespace {

void print_usage(std::FILE* to, std::string_view name) {
  std::fprintf(to, "usage: %.*s [--pace N] [--headless] [--start HH:MM:SS] [--help] [--version]\n",
               static_cast<int>(name.size()), name.data());
}

void print_help(const Program& program) {
  print_usage(stdout, program.name);
  std::printf("%.*s\n\n", static_cast<int>(program.about.size()), program.about.data());
  std::printf(
      "options:\n"
      "  --pace N          cycles per second, 1 to 60 (default 5)\n"
      "  --headless        run without a terminal, driven by commands on standard input\n"
      "                    (key K, keys TEXT, type TEXT, cycles N, run S, screen, attrs,\n"
      "                    status, quit)\n"
      "  --start HH:MM:SS  time of day at start (headless default 12:00:00; in a terminal\n"
      "                    the computer's clock)\n"
      "  --clock-offset NS time-of-day offset handed over when one program starts the next\n"
      "  --help            this text\n"
      "  --version         the version\n\n"
      "keys:\n%.*s",
      static_cast<int>(program.keys.size()), program.keys.data());
}

bool parse_int(std::string_view text, long long& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

// Returns 0 to go on, or the exit status to end with.
int parse_options(int argc, char** argv, const Program& program, Options& options) {
  const auto bad = [&](const std::string& why) {
    std::fprintf(stderr, "%.*s: %s\n", static_cast<int>(program.name.size()), program.name.data(),
                 why.c_str());
    print_usage(stderr, program.name);
    return 2;
  };
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    const auto value = [&]() -> std::string_view {
      return i + 1 < argc ? std::string_view(argv[++i]) : std::string_view();
    };
    if (arg == "--help") {
      print_help(program);
      return -1;
    } else if (arg == "--version") {
      std::printf("%.*s %s\n", static_cast<int>(program.name.size()), program.name.data(),
                  AIRLINER_VERSION);
      return -1;
    } else if (arg == "--headless") {
      options.headless = true;
    } else if (arg == "--pace") {
      long long pace = 0;
      const auto text = value();
      if (!parse_int(text, pace) || pace < 1 || pace > 60) {
        return bad("--pace needs a whole number from 1 to 60");
      }
      options.pace = static_cast<int>(pace);
    } else if (arg == "--start") {
      const auto seconds = parse_clock_text(value());
      if (!seconds) return bad("--start needs a time of day as HH:MM:SS");
      options.start_s = *seconds;
      options.start_given = true;
    } else if (arg == "--clock-offset") {
      if (!parse_int(value(), options.clock_offset_ns)) {
        return bad("--clock-offset needs a whole number of nanoseconds");
      }
      options.clock_offset_given = true;
    } else {
      return bad("unknown option '" + std::string(arg) + "'");
    }
  }
  return 0;
}

const Program* find_program(std::span<const Program> programs, std::string_view name) {
  for (const auto& program : programs) {
    if (program.name == name) return &program;
  }
  return nullptr;
}

int run_headless(const Options& options, std::span<const Program> programs) {
  HeadlessHost host(std::cin, std::cout, options.pace,
                    static_cast<std::int64_t>(options.start_s) * kNanosPerSecond);
  Console console(host);
  if (options.clock_offset_given) console.set_clock_offset_ns(options.clock_offset_ns);
  const Program* program = &programs.front();
  for (;;) {
    console.restart_program(program->name);
    program->run(console);
    if (console.outcome() != Outcome::kChained) break;
    const std::string target = console.chain_target();
    program = find_program(programs, target);
    if (program == nullptr) {
      std::cout.flush();
      std::fprintf(stderr, "cannot start %s: no such program\n", target.c_str());
      return 1;
    }
  }
  host.serve_until_quit(console);
  return 0;
}

}  // namespace

int run_main(int argc, char** argv, std::span<const Program> programs) {
  Options options;
  const Program& program = programs.front();
  if (const int status = parse_options(argc, argv, program, options)) {
    return status < 0 ? 0 : status;
  }
  if (options.headless) return run_headless(options, programs);
  run_in_terminal(options, program, argv[0]);
}

}  // namespace console
