#include "app/options.h"

#include <getopt.h>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/program.h"
#include "console/clock.h"

#ifndef AIRLINER_VERSION
#define AIRLINER_VERSION "0"
#endif

namespace app {

namespace {

// The capabilities' options, in the order --help lists them.
const OptionGroup* const kGroups[] = {&kChartOptions,   &kRecorderOptions, &kRetryOptions,
                                      &kLogbookOptions, &kReportOptions,   &kPracticeOptions,
                                      &kDemoOptions};

bool offered(const OptionGroup& group, const Program& program) {
  return group.offered == nullptr || group.offered(program);
}

// Where problems are reported, as packaging/copyright gives it.
constexpr const char* kContact = "airliner@example.org";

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
      "                         status, quit)\n",
      kDefaultPace);
  for (const OptionGroup* group : kGroups) {
    if (offered(*group, program)) {
      std::printf("%.*s", static_cast<int>(group->help.size()), group->help.data());
    }
  }
  std::printf(
      "  -h, --help             this text\n"
      "  -V, --version          the version\n\n"
      "Keys:\n%.*s"
      "  P          pause; P again continues (the clock stands still)\n"
      "  + -        time faster / slower: x1, x2, x4, x8, x16 (back to x1 at a prompt)\n"
      "  H          the coach on row 25: the next thing to do; on or off\n"
      "%s\n"
      "Environment:\n"
      "  NO_COLOR        set and not empty: no colours of the program's own, the\n"
      "                  reverse fields in the terminal's own reverse video\n"
      "  TERM            the terminal type; it must be able to place the cursor\n"
      "  XDG_DATA_HOME   the recordings and the logbook are kept in airliner/ there\n\n"
      "See the manual page %s(6).\n"
      "Report problems to <%s>.\n",
      static_cast<int>(program.keys.size()), program.keys.data(),
      program.help != nullptr
          ? "  F1 ?       help over the panel; any key turns the page, Esc, F1 or ? closes it\n"
          : "",
      name.c_str(), kContact);
}

void print_version(const Program& program) {
  std::printf(
      "%.*s %s\n"
      "Copyright (C) 2026 Airliner maintainers\n"
      "All rights reserved. No licence to copy, modify or redistribute this software\n"
      "is granted beyond what the copyright holders give in writing.\n",
      static_cast<int>(program.name.size()), program.name.data(), AIRLINER_VERSION);
}

// The options of the flight itself that have no short form; a capability's option is
// kFirstGroupOption and on, in the order of kGroups and of each group's options. All are
// above any character, so that getopt reports one given a value it does not take by itself.
enum LongOnly { kStart = 256, kHeadless, kClockOffset, kFirstGroupOption };

// Every option of every capability, whichever the program offers: a program reports those it
// does not offer as unknown, and an abbreviation means the same option in every program.
struct LongOptions {
  std::vector<option> table;
  std::vector<const OptionGroup*> group_of;  // from kFirstGroupOption on
  std::vector<const LongOption*> entry_of;
};

const LongOptions& long_options() {
  static const LongOptions options = [] {
    // --clock-offset is how one program hands its time of day to the next; it is not listed.
    LongOptions o;
    o.table = {
        {"pace", required_argument, nullptr, 'p'},
        {"start", required_argument, nullptr, kStart},
        {"headless", no_argument, nullptr, kHeadless},
        {"clock-offset", required_argument, nullptr, kClockOffset},
        {"help", no_argument, nullptr, 'h'},
        {"version", no_argument, nullptr, 'V'},
    };
    for (const OptionGroup* group : kGroups) {
      for (const LongOption& entry : group->options) {
        const int value = kFirstGroupOption + static_cast<int>(o.entry_of.size());
        o.table.push_back({entry.name, entry.has_arg, nullptr, value});
        o.group_of.push_back(group);
        o.entry_of.push_back(&entry);
      }
    }
    o.table.push_back({nullptr, 0, nullptr, 0});
    return o;
  }();
  return options;
}

}  // namespace

int parse_options(int argc, char** argv, const Program& program, Options& options) {
  const std::string name(program.name);
  // One line on standard error, and the way to more; the terminal is never touched.
  const auto bad = [&](const std::string& why) {
    std::fprintf(stderr, "%s: %s; try '%s --help'\n", name.c_str(), why.c_str(), name.c_str());
    return 2;
  };
  const LongOptions& known = long_options();
  const option* const kLongOptions = known.table.data();
  opterr = 0;  // the messages are ours
  optind = 0;  // a full restart of the scan, also when called again (tests)
  for (;;) {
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
        print_version(program);
        return 0;
      case kHeadless:
        options.headless = true;
        break;
      case 'p': {
        long long pace = 0;
        if (!parse_int(optarg, pace) || pace < 1 || pace > 60) {
          return bad("option '" + given + "' needs a whole number from 1 to 60, not '" + optarg +
                     "'");
        }
        options.pace = static_cast<int>(pace);
        break;
      }
      case kStart: {
        const auto seconds = console::parse_clock_text(optarg);
        if (!seconds) {
          return bad("option '--start' needs a time of day as HH:MM:SS, not '" +
                     std::string(optarg) + "'");
        }
        options.start_s = *seconds;
        options.start_given = true;
        break;
      }
      case kClockOffset:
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
        const std::size_t n = static_cast<std::size_t>(c - kFirstGroupOption);
        if (c >= kFirstGroupOption && n < known.entry_of.size()) {
          // A capability's option.
          if (!offered(*known.group_of[n], program)) return bad("unknown option '" + given + "'");
          const std::string why = known.entry_of[n]->read(options, given, optarg);
          if (!why.empty()) return bad(why);
          break;
        }
        // optopt is 0 for an unknown long option, an option's own value for a long option
        // given a value it does not take, and the character for an unknown short option.
        const std::string last = argv[optind - 1];
        if (optopt == 0) return bad("unknown or ambiguous option '" + last + "'");
        if (optopt > 0xff || std::strchr("hV", optopt) != nullptr) {
          return bad("option '" + last.substr(0, last.find('=')) + "' takes no value");
        }
        return bad("unknown option '-" + std::string(1, char(optopt)) + "'");
      }
    }
  }
  std::span<char* const> arguments(argv + optind, static_cast<std::size_t>(argc - optind));
  take_export_recording(options, arguments);
  if (!arguments.empty()) return bad("unexpected argument '" + std::string(arguments[0]) + "'");
  // A shipped flight is a replay: the recorder's options are checked with it.
  if (const std::string why = resolve_shipped_flight(options, argc > 0 ? argv[0] : "");
      !why.empty()) {
    return bad(why);
  }
  for (const auto& check : {check_report_options, check_recorder_options}) {
    if (const std::string why = check(options); !why.empty()) return bad(why);
  }
  return -1;
}

bool parse_int(std::string_view text, long long& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

}  // namespace app
