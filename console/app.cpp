/*
 * Turns a program's command line into Options and starts the requested work. parse_options reads
 * the arguments with getopt_long, prints help or the version, and checks how options combine; it
 * returns -1 to go on, 0 when it printed what was asked, and 2 on a usage error. run_main then
 * takes one path in a fixed order: the chart, a report, the logbook, the services' prepare step, a
 * headless run or a terminal run. A headless run starts with the first program of the span and,
 * while a program ends chained, finds the next by name and runs it on the same Console.
 * flight_so_far_argument and parse_flight_so_far write and read the five-field text that carries a
 * flight's logbook figures across a hand-over.
 */
#include "console/app.h"

#include <getopt.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include "console/clock.h"
#include "console/headless.h"
#include "console/terminal.h"

#ifndef AIRLINER_VERSION
// Only the -V output uses this value, when the build defines none.
#define AIRLINER_VERSION "0"
#endif

namespace console {

namespace {

// The help's optional lines follow program.chart, program.report and program.help being non-null,
// the same tests parse_options uses to reject --chart and the report options. about and keys are
// string_views, so they are printed with a length (%.*s) and need no terminating null.
void print_help(const Program& program) {
  const std::string name(program.name);
  std::printf("usage: %s [OPTION]...\n%.*s\n\n", name.c_str(),
              static_cast<int>(program.about.size()), program.about.data());
  std::printf(
      "Options:\n"
      "  -p, --pace=N           cycles per second, 1 to 60 (default %d); turning and the\n"
      "                         climb-out speed follow it\n"
      "      --start=HH:MM:SS   time of day at start (headless default 12:00:00; in a\n"
      "                         terminal the computer's clock)\n"
      "      --headless         run without a terminal, driven by commands on standard\n"
      "                         input (key, keys, type, cycles, run, screen, attrs,\n"
      "                         status, quit)\n"
      "%s"
      "      --record=FILE      record the flight to FILE (in a terminal flights are\n"
      "                         recorded anyway, in $XDG_DATA_HOME/airliner/flights/)\n"
      "      --no-record        do not record the flight\n"
      "      --replay=FILE      show a recorded flight (with --headless: check it)\n"
      "      --logbook[=N]      print the logbook, newest first (the last N flights)\n"
      "      --logbook-best     print the best landing at each ILS station\n"
      "%s"
      "  -h, --help             this text\n"
      "  -V, --version          the version\n\n"
      "Keys:\n%.*s"
      "  P          pause; P again continues (the clock stands still)\n"
      "  + -        time faster / slower: x1, x2, x4, x8, x16 (back to x1 at a prompt)\n"
      "%s\n"
      "See the manual page %s(6).\n",
      kDefaultPace,
      program.chart != nullptr
          ? "      --chart            print the chart of the stations and the approach\n"
          : "",
      program.report != nullptr
          ? "      --report=FILE      print the landing report of a recorded flight\n"
            "      --logbook-report=N the landing report of the logbook's flight N\n"
            "      --export-csv=OUT RECORDING\n"
            "                         write a recorded flight as CSV, a row for each cycle\n"
            "      --export-gpx=OUT RECORDING\n"
            "                         write a recorded flight's cruise as a GPX track\n"
          : "",
      static_cast<int>(program.keys.size()), program.keys.data(),
      program.help != nullptr
          ? "  F1 ?       help over the panel; any key turns the page, Esc, F1 or ? closes it\n"
          : "",
      name.c_str());
}

bool parse_int(std::string_view text, long long& value) {
  // from_chars accepts no leading '+' or blanks, so "+5", " 5" and "12x" all fail.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be consumed: "12" gives true, "12x" stops at 'x' and gives false. An empty
  // text is refused even though from_chars would report no error for it.
  return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

// Numbering starts at 256 so no long-only value can equal a short option character ('p', 'h', 'V')
// or getopt's own returns ':' and '?', which are all below 256.
enum LongOnly {
  kStart = 256,
  kHeadless,
  kClockOffset,
  kChart,
  kRecord,
  kNoRecord,
  kRecordContinue,
  kLogbookContinue,
  kReplay,
  kLogbook,
  kLogbookBest,
  kReport,
  kLogbookReport,
  kExportCsv,
  kExportGpx
};

bool is_date(std::string_view text) {
  // Checks the shape YYYY-MM-DD only: "2026-13-45" passes, "2026-1-05" fails on its length.
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
  for (std::size_t i : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u}) {
    if (text[i] < '0' || text[i] > '9') return false;
  }
  return true;
}

// The fields of a comma-separated text; the last may be empty.
std::vector<std::string_view> fields(std::string_view text) {
  std::vector<std::string_view> out;
  // Splits at every comma with no limit, so "a,,b" gives "a", "", "b", a trailing comma gives a
  // last empty field, and an empty text gives one empty field.
  for (;;) {
    const std::size_t comma = text.find(',');
    out.push_back(text.substr(0, comma));
    if (comma == std::string_view::npos) return out;
    text.remove_prefix(comma + 1);
  }
}

}  // namespace

std::string flight_so_far_argument(const FlightSoFar& so_far) {
  // to_chars: the shortest text that reads back as the same number, whatever the locale.
  char seconds[64];
  const auto written = std::to_chars(seconds, seconds + sizeof seconds, so_far.flight_time_s);
  // The field order is the one parse_flight_so_far expects: date, start time, programs, seconds,
  // last clock.
  return so_far.date + "," + so_far.start_time + "," + so_far.programs + "," +
         std::string(seconds, written.ptr) + "," + so_far.last_clock;
}

std::optional<FlightSoFar> parse_flight_so_far(std::string_view text) {
  const auto field = fields(text);
  // Exactly five fields; a sixth comma or a missing one refuses the whole text.
  if (field.size() != 5) return std::nullopt;
  FlightSoFar so_far;
  const std::string_view seconds = field[3];
  const auto [end, error] =
      std::from_chars(seconds.data(), seconds.data() + seconds.size(), so_far.flight_time_s);
  // The range test is written as a negation so that a NaN, for which both comparisons are false,
  // is refused too; "-1" and "1e12" fail as well, "0" and "3600.5" pass.
  if (seconds.empty() || error != std::errc() || end != seconds.data() + seconds.size() ||
      !(so_far.flight_time_s >= 0 && so_far.flight_time_s < 1e12)) {
    return std::nullopt;
  }
  if (!is_date(field[0]) || !parse_clock_text(field[1])) return std::nullopt;
  if (field[2] != "DEPART" && field[2] != "SKYROUTE" && field[2] != "DEPART+SKYROUTE") {
    return std::nullopt;
  }
  if (!field[4].empty() && !parse_clock_text(field[4])) return std::nullopt;
  // Fields are stored only after every check has passed, so a refused text leaves nothing
  // half-filled.
  so_far.date = field[0];
  so_far.start_time = field[1];
  so_far.programs = field[2];
  so_far.last_clock = field[4];
  return so_far;
}

int parse_options(int argc, char** argv, const Program& program, Options& options) {
  const std::string name(program.name);
  // One line on standard error, and the way to more; the terminal is never touched.
  const auto bad = [&](const std::string& why) {
    std::fprintf(stderr, "%s: %s; try '%s --help'\n", name.c_str(), why.c_str(), name.c_str());
    return 2;
  };
  // --clock-offset is how one program hands its time of day to the next; it is not listed.
  static const option kLongOptions[] = {
      {"pace", required_argument, nullptr, 'p'},
      {"start", required_argument, nullptr, kStart},
      {"headless", no_argument, nullptr, kHeadless},
      {"clock-offset", required_argument, nullptr, kClockOffset},
      {"chart", no_argument, nullptr, kChart},
      {"record", required_argument, nullptr, kRecord},
      {"no-record", no_argument, nullptr, kNoRecord},
      // How a hand-over passes the recording on; not listed.
      {"record-continue", required_argument, nullptr, kRecordContinue},
      // How a hand-over passes the logbook's figures of the flight so far on; not listed.
      {"logbook-continue", required_argument, nullptr, kLogbookContinue},
      {"replay", required_argument, nullptr, kReplay},
      {"logbook", optional_argument, nullptr, kLogbook},
      {"logbook-best", no_argument, nullptr, kLogbookBest},
      {"report", required_argument, nullptr, kReport},
      {"logbook-report", required_argument, nullptr, kLogbookReport},
      {"export-csv", required_argument, nullptr, kExportCsv},
      {"export-gpx", required_argument, nullptr, kExportGpx},
      {"help", no_argument, nullptr, 'h'},
      {"version", no_argument, nullptr, 'V'},
      {nullptr, 0, nullptr, 0},
  };
  opterr = 0;  // the messages are ours
  optind = 0;  // a full restart of the scan, also when called again (tests)
  for (;;) {
    // getopt_long sets index only for a long option, so -1 left here marks a short one when the
    // option's name is built for messages.
    int index = -1;
    // '+': options end at the first argument that is not one, as POSIX has it; a leading ':'
    // tells a missing argument from an unknown option.
    const int c = getopt_long(argc, argv, "+:p:hV", kLongOptions, &index);
    if (c == -1) break;
    // The option as the user wrote it, for messages.
    const std::string given =
        index >= 0 ? "--" + std::string(kLongOptions[index].name) : "-" + std::string(1, char(c));
    switch (c) {
      case 'h':
        print_help(program);
        return 0;
      case 'V':
        std::printf("%s %s\n", name.c_str(), AIRLINER_VERSION);
        return 0;
      case kHeadless:
        options.headless = true;
        break;
      case kRecord:
        // "--record=" reaches here with an empty optarg, not a null one, because the option
        // requires an argument.
        if (*optarg == 0) return bad("option '--record' needs a file name");
        options.record_path = optarg;
        break;
      case kNoRecord:
        options.no_record = true;
        break;
      case kRecordContinue:
        options.record_continue_path = optarg;
        break;
      case kLogbookContinue:
        options.flight_so_far = parse_flight_so_far(optarg);
        if (!options.flight_so_far) {
          return bad(
              "option '--logbook-continue' needs DATE,TIME,PROGRAMS,SECONDS,LAST_CLOCK, not '" +
              std::string(optarg) + "'");
        }
        break;
      case kReplay:
        if (*optarg == 0) return bad("option '--replay' needs a file name");
        options.replay_path = optarg;
        break;
      case kLogbook:
        options.logbook = true;
        // An optional argument is taken only when attached, as "--logbook=5"; with "--logbook 5"
        // optarg is null, the scan stops at "5" and the later unexpected-argument check refuses
        // it.
        if (optarg != nullptr) {
          long long last = 0;
          if (!parse_int(optarg, last) || last < 1 || last > 1'000'000) {
            return bad("option '--logbook' takes a number of flights from 1, not '" +
                       std::string(optarg) + "'");
          }
          options.logbook_last = static_cast<int>(last);
        }
        break;
      case kLogbookBest:
        options.logbook_best = true;
        break;
      case kReport:
      case kLogbookReport:
      case kExportCsv:
      case kExportGpx: {
        // Report and export options exist only for a program with a report function; otherwise
        // they are reported as unknown, matching the help, which lists them only then.
        if (program.report == nullptr) return bad("unknown option '" + given + "'");
        // --logbook-report takes a number, and parse_int already refuses an empty one, so only the
        // file-name options are checked here.
        if (c != kLogbookReport && *optarg == 0) {
          return bad("option '" + given + "' needs a file name");
        }
        if (c == kReport) options.report_path = optarg;
        if (c == kExportCsv) options.export_csv_path = optarg;
        if (c == kExportGpx) options.export_gpx_path = optarg;
        long long number = 0;
        if (c == kLogbookReport) {
          if (!parse_int(optarg, number) || number < 1) {
            return bad(
                "option '--logbook-report' takes a flight's number from the logbook, "
                "not '" +
                std::string(optarg) + "'");
          }
          options.logbook_report = number;
        }
        break;
      }
      case kChart:
        if (program.chart == nullptr) return bad("unknown option '--chart'");
        options.chart = true;
        break;
      case 'p': {
        long long pace = 0;
        // "0", "61" and "5x" are all refused; the range matches the help's 1 to 60.
        if (!parse_int(optarg, pace) || pace < 1 || pace > 60) {
          return bad("option '" + given + "' needs a whole number from 1 to 60, not '" + optarg +
                     "'");
        }
        options.pace = static_cast<int>(pace);
        break;
      }
      case kStart: {
        const auto seconds = parse_clock_text(optarg);
        if (!seconds) {
          return bad("option '--start' needs a time of day as HH:MM:SS, not '" +
                     std::string(optarg) + "'");
        }
        options.start_s = *seconds;
        options.start_given = true;
        break;
      }
      case kClockOffset:
        // Any whole number is taken, negative ones included; the value is stored even when the
        // parse fails, but the run stops with status 2.
        if (!parse_int(optarg, options.clock_offset_ns)) {
          return bad("option '--clock-offset' needs a whole number of nanoseconds");
        }
        options.clock_offset_given = true;
        break;
      case ':': {
        // A short option can lack its value only at the end of the line, so the argument
        // just read is either that short option or the long one.
        const std::string last = argv[optind - 1];
        const std::string option =
            last.rfind("--", 0) == 0 ? last : "-" + std::string(1, char(optopt));
        return bad("option '" + option + "' needs a value");
      }
      default: {
        // optopt is 0 for an unknown long option, an option's own value for a long option
        // given a value it does not take, and the character for an unknown short option.
        const std::string last = argv[optind - 1];
        if (optopt == 0) return bad("unknown or ambiguous option '" + last + "'");
        // optopt holds a long-only option's value (256 and above) or 'h'/'V' when a value was
        // attached to an option that takes none: "--headless=1" gives "option '--headless' takes
        // no value".
        if (optopt > 0xff || std::strchr("hV", optopt) != nullptr) {
          return bad("option '" + last.substr(0, last.find('=')) + "' takes no value");
        }
        return bad("unknown option '-" + std::string(1, char(optopt)) + "'");
      }
    }
  }
  const bool exporting = !options.export_csv_path.empty() || !options.export_gpx_path.empty();
  // An export reads one recording given after the options, e.g. "--export-csv=out.csv flight.rec";
  // because the scan stops at the first non-option, that recording is argv[optind].
  if (exporting && optind < argc) options.export_recording = argv[optind++];
  if (optind < argc) return bad("unexpected argument '" + std::string(argv[optind]) + "'");
  if (exporting && options.export_recording.empty()) {
    const std::string which = options.export_csv_path.empty() ? "--export-gpx" : "--export-csv";
    return bad("option '" + which + "' needs the recording to read after it: " + which +
               "=OUT RECORDING");
  }
  // Each bool counts as 0 or 1, so the sum is the number of report-like options given.
  const int reports = !options.report_path.empty() + options.logbook_report.has_value() +
                      !options.export_csv_path.empty() + !options.export_gpx_path.empty();
  if (reports > 1) {
    return bad(
        "options '--report', '--logbook-report', '--export-csv' and '--export-gpx' are "
        "given one at a time");
  }
  // The figures of the flight so far only make sense together with the recording that is being
  // continued.
  if (options.flight_so_far && options.record_continue_path.empty()) {
    return bad("option '--logbook-continue' goes with '--record-continue'");
  }
  if (!options.record_path.empty() && options.no_record) {
    return bad("options '--record' and '--no-record' exclude each other");
  }
  if (!options.replay_path.empty() && !options.record_path.empty()) {
    return bad("a replay is not recorded: options '--replay' and '--record' exclude each other");
  }
  // -1 means parsing succeeded and the caller should go on to run.
  return -1;
}

namespace {

const Program* find_program(std::span<const Program> programs, std::string_view name) {
  for (const auto& program : programs) {
    // Names are compared exactly; the first match in the span wins.
    if (program.name == name) return &program;
  }
  return nullptr;
}

int run_headless(const Options& options, std::span<const Program> programs,
                 FlightServices* services) {
  // The host reads commands from standard input and answers on standard output; the start time of
  // day is converted from seconds to nanoseconds.
  HeadlessHost host(std::cin, std::cout, options.pace,
                    static_cast<std::int64_t>(options.start_s) * kNanosPerSecond,
                    std::string(programs.front().name));
  Console console(host);
  if (options.clock_offset_given) console.set_clock_offset_ns(options.clock_offset_ns);
  if (services != nullptr) {
    // A non-negative status from begin ends the run before any program starts.
    if (const int status = services->begin(options, console); status >= 0) return status;
  }
  // A replay runs through as fast as it can; then the driver answers.
  host.set_free_running(console.replaying());
  const Program* program = &programs.front();
  for (;;) {
    // Each program in a chain restarts under its own name and gets its own help, while the
    // Console, its clock and the host carry over from the previous one.
    console.restart_program(program->name);
    host.set_help(program->help);
    program->run(console);
    if (services != nullptr) services->program_done(console);
    if (console.outcome() != Outcome::kChained) break;
    const std::string target = console.chain_target();
    program = find_program(programs, target);
    // A chain target not among the given programs ends the run with status 1; standard output is
    // flushed first so the driver's answers come before the message.
    if (program == nullptr) {
      std::cout.flush();
      std::fprintf(stderr, "cannot start %s: no such program\n", target.c_str());
      return 1;
    }
  }
  // After the last program, free running is turned off so the host answers the driver's commands
  // until it sends quit.
  host.set_free_running(false);
  host.serve_until_quit(console);
  int status = host.finish();
  // program points at the last program run, so finish sees whichever program ended the chain.
  if (services != nullptr) status = services->finish(console, *program, status);
  return status;
}

}  // namespace

int run_main(int argc, char** argv, std::span<const Program> programs, FlightServices* services) {
  Options options;
  const Program& program = programs.front();
  // Options are checked against the first program only; the chart, the report and the logbook also
  // use that program.
  if (const int status = parse_options(argc, argv, program, options); status >= 0) {
    // Status 0 means help or the version was printed; if that text cannot be flushed, for instance
    // to a full device, the exit status is 1 rather than success.
    if (status == 0 && (std::fflush(stdout) != 0 || std::ferror(stdout))) {
      std::fprintf(stderr, "%.*s: cannot write to standard output: %s\n",
                   static_cast<int>(program.name.size()), program.name.data(),
                   std::strerror(errno));
      return 1;
    }
    return status;
  }
  if (options.chart) return program.chart();
  if (options.report_requested()) return program.report(options);
  if (options.logbook || options.logbook_best) {
    // The logbook needs the flight services; a program run without them exits with 1 here.
    if (services == nullptr) return 1;
    return options.logbook_best ? services->print_best(program.name)
                                : services->print_logbook(program.name, options.logbook_last);
  }
  if (services != nullptr) {
    // A non-negative status from prepare ends the run before any flight starts.
    if (const int status = services->prepare(options, program.name); status >= 0) return status;
  }
  if (options.headless) return run_headless(options, programs, services);
  run_in_terminal(options, programs, argc > 0 ? argv[0] : "", services);
}

}  // namespace console
