// DEPART and SKYROUTE in a real terminal (a tmux pane of their own) under what a user's
// terminal does to a running flight: ending signals, a closed window, redirected input or
// output, resizes down to a single cell, a suspension with Ctrl-Z, and terminal types and
// locales that cannot show everything. Without tmux the tests fail.

#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "console/testing/screen_fixture.h"
#include "console/testing/tmux_session.h"
#include "console/testing/utf8_cells.h"

namespace {

using console::testing::compare_with_fixture;
using console::testing::fixture_from_capture;
using console::testing::Mask;
using console::testing::TmuxSession;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

const std::string kDepart = DEPART_EXECUTABLE;
const std::string kSkyroute = SKYROUTE_EXECUTABLE;
// SKYROUTE from a known time of day: its clock readout starts at 12:00:00.
const std::string kCruise = kSkyroute + " --start 12:00:00";
const std::string kStartupPanel = "skyroute/tests/fixtures/core_startup_panel.txt";
// The readouts that move in the first seconds of the cruise: clock, fuel, airspeed to
// altitude, latitude and longitude, and row 25, which says where the help is until eight
// seconds into the flight. Every label, box and lever around them stays put.
const std::vector<Mask> kCruiseReadouts = {{1, 67, 8},  {2, 1, 6},   {5, 36, 27},
                                           {5, 70, 10}, {6, 70, 10}, {25, 1, 80}};
// The VOR frequency prompt, typed input included.
const Mask kVorPrompt = {15, 55, 14};

#define RETURN_WITHOUT_TMUX(session) \
  if (!(session).available()) return  // the session has failed the test

// What /proc tells of one process.
struct ProcessState {
  char state = 0;      // R running, S sleeping, T stopped, Z ended but not yet reaped, ...
  int session = 0;     // the process id of the session's leader
  long cpu_ticks = 0;  // user and system time used, in clock ticks
};

std::optional<ProcessState> process_state(int pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat;
  if (!std::getline(in, stat)) return std::nullopt;
  // The command name may hold blanks and parentheses; the fields after it are plain.
  const std::size_t name_end = stat.rfind(')');
  if (name_end == std::string::npos) return std::nullopt;
  std::istringstream fields(stat.substr(name_end + 1));
  ProcessState p;
  long skip = 0, user = 0, system = 0;
  fields >> p.state >> skip >> skip >> p.session;
  for (int field = 7; field <= 13; ++field) fields >> skip;
  fields >> user >> system;
  p.cpu_ticks = user + system;
  return p;
}

// A zombie uses no CPU and holds nothing but its exit status (with no reaping init in a
// container it may stay): it counts as ended.
bool ended(int pid) {
  const auto p = process_state(pid);
  return !p || p->state == 'Z';
}

// The time from `since` until `pid` has ended, polled every 2 ms; nothing when it still runs
// after five seconds.
std::optional<Clock::duration> time_until_ended(int pid, Clock::time_point since) {
  while (Clock::now() - since < std::chrono::seconds(5)) {
    if (ended(pid)) return Clock::now() - since;
    std::this_thread::sleep_for(milliseconds(2));
  }
  return std::nullopt;
}

long in_ms(Clock::duration d) {
  return static_cast<long>(std::chrono::duration_cast<milliseconds>(d).count());
}

// Ends a program that a failing test would otherwise leave running (or stopped).
struct EndOnExit {
  int pid;
  ~EndOnExit() {
    if (pid > 0 && !ended(pid)) kill(pid, SIGKILL);
  }
};

// The processes of a session that have not ended.
std::vector<int> live_processes_in_session(int session) {
  std::vector<int> live;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    const int pid = std::stoi(name);
    const auto p = process_state(pid);
    if (p && p->session == session && p->state != 'Z') live.push_back(pid);
  }
  return live;
}

// The process of `executable` in the session, or 0.
int find_program(int session, const std::string& executable) {
  for (int pid : live_processes_in_session(session)) {
    std::error_code error;
    const auto exe = std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", error);
    if (!error && exe == std::filesystem::path(executable)) return pid;
  }
  return 0;
}

// A shell script for the pane: runs `command` in the foreground as a user's shell does and
// records in the scratch directory the terminal modes before and after it ("before",
// "after"), its process id ("pid") and its exit status ("status"). The shell ignores Ctrl-C
// itself, so that it lives on to record them.
std::string recorded_run(const TmuxSession& tmux, const std::string& command) {
  const std::string dir = tmux.dir().string() + "/";
  return "stty -g > " + dir + "before; trap true INT; sh -c 'echo $$ > " + dir + "pid; exec " +
         command + "'; echo $? > " + dir + "status; stty -g > " + dir + "after; sleep 30";
}

// A point in a flight: the program runs, shows `ready`, is given `keys`, and then shows
// `reached`.
struct FlightPoint {
  std::string name;
  std::string command;
  std::string ready;
  std::string keys;
  std::string reached;
};

bool reach(TmuxSession& tmux, const FlightPoint& point) {
  if (!tmux.wait_for_text(point.ready)) return false;
  if (point.keys.empty()) return true;
  tmux.send_keys(point.keys);
  return tmux.wait_for_text(point.reached);
}

// The three ways a program waits: a timed pause, the running cycle, a typed-input prompt.
const std::vector<FlightPoint>& mid_flight_points() {
  static const std::vector<FlightPoint> points = {
      {"DEPART's clearance briefing", kDepart, "CLEARED AS FILED", "", ""},
      {"SKYROUTE's cruise", kCruise, "12:00:0", "", ""},
      {"SKYROUTE's VOR prompt", kCruise, "12:00:0", "V", "VOR FREQ ?"},
  };
  return points;
}

std::string shown_screen(TmuxSession& tmux) {
  return fixture_from_capture(tmux.capture(true));
}

// Waits until row 25 no longer says where the help is (eight seconds into the flight, which
// runs on at a prompt): from then on nothing moves at a prompt.
bool help_hint_gone(TmuxSession& tmux) {
  return tmux.wait_for([&] {
    const std::string shown = tmux.capture();
    return shown.find("F1 or ? for help") == std::string::npos;
  });
}

// The screen once two captures in a row agree: not one taken while the pane was being drawn.
std::string settled_screen(TmuxSession& tmux) {
  std::string shown = shown_screen(tmux);
  tmux.wait_for([&] {
    const std::string again = shown_screen(tmux);
    const bool same = again == shown;
    shown = again;
    return same;
  });
  return shown;
}

// Each way ends the program in the middle of a wait: the briefing's timed pause, the cycle's
// wait, the prompt's wait for typing, none of which it waits out. Three seconds leave room for
// a busy machine; scripts/bench measures the time itself (startup.py).
TEST(TerminalRobustness, EndingSignalsRestoreTheTerminalPromptly) {
  struct Ending {
    const char* name;
    int signal_number;
    bool typed;  // Ctrl-C typed in the terminal, else sent with kill
  };
  const Ending endings[] = {
      {"Ctrl-C", SIGINT, true}, {"SIGTERM", SIGTERM, false}, {"SIGHUP", SIGHUP, false}};
  for (const auto& point : mid_flight_points()) {
    for (const auto& ending : endings) {
      const std::string where = std::string(ending.name) + " in " + point.name;
      TmuxSession tmux;
      RETURN_WITHOUT_TMUX(tmux);
      tmux.start(80, 25, recorded_run(tmux, point.command));
      ASSERT_TRUE(reach(tmux, point)) << where << ":\n" << tmux.capture();
      const int pid = std::stoi(tmux.read_file("pid"));
      const EndOnExit end_on_exit{pid};

      const auto sent = Clock::now();
      if (ending.typed) {
        tmux.send_key_name("C-c");
      } else {
        ASSERT_EQ(kill(pid, ending.signal_number), 0) << where;
      }
      const auto took = time_until_ended(pid, sent);
      ASSERT_TRUE(took.has_value()) << where << ": still running after 5 s";
      EXPECT_LT(*took, std::chrono::seconds(3)) << where << ": took " << in_ms(*took) << " ms";
      RecordProperty(where, static_cast<int>(in_ms(*took)));

      ASSERT_TRUE(tmux.wait_for_file("after")) << where;
      EXPECT_EQ(tmux.read_file("status"), std::to_string(128 + ending.signal_number) + "\n")
          << where;
      EXPECT_EQ(tmux.read_file("after"), tmux.read_file("before"))
          << where << ": terminal modes restored";
      EXPECT_EQ(tmux.pane_flags(), "cursor=1 alternate=0") << where;
    }
  }
}

TEST(TerminalRobustness, ClosingTheTerminalLeavesNoProcessBehind) {
  for (const auto& point : mid_flight_points()) {
    TmuxSession tmux;
    RETURN_WITHOUT_TMUX(tmux);
    tmux.start(80, 25, recorded_run(tmux, point.command));
    ASSERT_TRUE(reach(tmux, point)) << point.name << ":\n" << tmux.capture();
    const int pid = std::stoi(tmux.read_file("pid"));
    const EndOnExit end_on_exit{pid};
    const int session = tmux.pane_pid();
    ASSERT_GT(session, 0);
    const auto before = process_state(pid);
    ASSERT_TRUE(before.has_value());
    ASSERT_EQ(before->session, session) << point.name << ": the program runs in the pane";

    const auto closed = Clock::now();
    tmux.kill_pane();
    const auto took = time_until_ended(pid, closed);
    EXPECT_TRUE(took.has_value()) << point.name << ": the program still runs after 5 s";
    if (took) RecordProperty(point.name, static_cast<int>(in_ms(*took)));
    // Nothing of the pane is left: not the program, not the shell that started it. Whatever
    // is left is shown with the CPU time it uses in a second, so that spinning shows.
    std::vector<int> left;
    tmux.wait_for([&] { return (left = live_processes_in_session(session)).empty(); });
    for (int lingering : left) {
      const auto first = process_state(lingering);
      std::this_thread::sleep_for(std::chrono::seconds(1));
      const auto second = process_state(lingering);
      ADD_FAILURE() << point.name << ": process " << lingering << " is left, using "
                    << (first && second ? second->cpu_ticks - first->cpu_ticks : 0)
                    << " clock ticks of CPU a second";
      kill(lingering, SIGKILL);
    }
  }
}

TEST(TerminalRobustness, RefusesInOneLineWhatCannotBeAFullScreenTerminal) {
  struct Refusal {
    const char* name;
    const char* environment;  // for env(1)
    const char* redirection;  // added to the command; OUT names a file for standard output
    const char* message;      // after "<program>: "
  };
  const Refusal refusals[] = {
      {"input from /dev/null", "", "< /dev/null",
       "needs a terminal on standard input and output (or use --headless)"},
      {"output to a file", "", "> OUT",
       "needs a terminal on standard input and output (or use --headless)"},
      {"TERM=dumb", "TERM=dumb", "",
       "cannot use the terminal type \"dumb\" (TERM): it cannot move the cursor"},
      {"an unknown TERM", "TERM=no-such-terminal", "",
       "cannot use the terminal type \"no-such-terminal\" (TERM): it is not known here"},
      {"no TERM", "-u TERM", "", "cannot use the terminal type \"\" (TERM): TERM is not set"},
  };
  struct Program {
    const char* name;
    const std::string& path;
  };
  const Program programs[] = {{"depart", kDepart}, {"skyroute", kSkyroute}};

  TmuxSession tmux;
  RETURN_WITHOUT_TMUX(tmux);
  const std::string dir = tmux.dir().string() + "/";
  // All cases run one after the other in one pane; each leaves its files.
  std::string script = "stty -g > " + dir + "before\n";
  int n = 0;
  for (const auto& program : programs) {
    for (const auto& refusal : refusals) {
      std::string redirection = refusal.redirection;
      if (const auto at = redirection.find("OUT"); at != std::string::npos) {
        redirection.replace(at, 3, dir + "out" + std::to_string(n));
      }
      const std::string run = dir + std::to_string(n);
      script += "env " + std::string(refusal.environment) + " " + program.path + " " + redirection +
                " 2> " + run + ".err; echo $? > " + run + ".status; stty -g > " + run + ".modes\n";
      ++n;
    }
  }
  tmux.start(80, 25, script + "echo > " + dir + "done; sleep 30");
  ASSERT_TRUE(tmux.wait_for_file("done")) << tmux.capture();

  n = 0;
  for (const auto& program : programs) {
    for (const auto& refusal : refusals) {
      const std::string where = std::string(program.name) + " with " + refusal.name;
      const std::string run = std::to_string(n);
      EXPECT_EQ(tmux.read_file(run + ".status"), "2\n") << where;
      EXPECT_EQ(tmux.read_file(run + ".err"),
                std::string(program.name) + ": " + refusal.message + "\n")
          << where;
      EXPECT_EQ(tmux.read_file(run + ".modes"), tmux.read_file("before")) << where;
      if (std::string(refusal.redirection).find("OUT") != std::string::npos) {
        EXPECT_EQ(tmux.read_file("out" + run), "") << where << ": nothing written to the file";
      }
      ++n;
    }
  }
  // Nothing reached the terminal: no escape sequence, no screen switch.
  EXPECT_EQ(tmux.capture().find_first_not_of('\n'), std::string::npos) << tmux.capture();
  EXPECT_EQ(tmux.pane_flags(), "cursor=1 alternate=0");
}

// A resize to sizes too small, then back: the program shows only its notice, cut to the
// terminal's width, and afterwards the whole panel again.
void shrink_and_grow(TmuxSession& tmux, int pid, const std::string& where) {
  const std::string notice = "Terminal too small: 80x25 needed";
  const std::pair<int, int> sizes[] = {{79, 24}, {40, 10}, {1, 1}};
  for (const auto& [width, height] : sizes) {
    tmux.resize(width, height);
    const std::string expected =
        notice.substr(0, static_cast<std::size_t>(width)) + std::string(height, '\n');
    EXPECT_TRUE(tmux.wait_for([&] { return tmux.capture() == expected; }))
        << where << " at " << width << "x" << height << ":\n"
        << tmux.capture();
    EXPECT_FALSE(ended(pid)) << where << " at " << width << "x" << height;
  }
  tmux.resize(80, 25);
}

TEST(TerminalRobustness, ResizesLeaveNoGarbageAndTheWholeScreenComesBack) {
  {
    const std::string where = "in the cruise";
    TmuxSession tmux;
    RETURN_WITHOUT_TMUX(tmux);
    tmux.start(80, 25, recorded_run(tmux, kCruise));
    ASSERT_TRUE(tmux.wait_for_text("12:00:0")) << tmux.capture();
    const int pid = std::stoi(tmux.read_file("pid"));
    const EndOnExit end_on_exit{pid};
    shrink_and_grow(tmux, pid, where);
    std::string report;
    EXPECT_TRUE(tmux.wait_for([&] {
      report = compare_with_fixture(shown_screen(tmux), kStartupPanel, kCruiseReadouts);
      return report.empty();
    })) << where
        << ":\n"
        << report;
    EXPECT_EQ(tmux.pane_flags(), "cursor=0 alternate=1") << where;
  }
  {
    // At a prompt nothing moves: the screen must come back exactly as it was.
    const std::string where = "at the VOR prompt";
    TmuxSession tmux;
    RETURN_WITHOUT_TMUX(tmux);
    tmux.start(80, 25, recorded_run(tmux, kCruise));
    ASSERT_TRUE(reach(tmux, mid_flight_points()[2])) << tmux.capture();
    const int pid = std::stoi(tmux.read_file("pid"));
    const EndOnExit end_on_exit{pid};
    std::vector<Mask> masks = kCruiseReadouts;
    masks.push_back(kVorPrompt);
    ASSERT_TRUE(help_hint_gone(tmux)) << tmux.capture();
    const std::string before = settled_screen(tmux);
    EXPECT_SCREEN_MATCHES(before, kStartupPanel, masks);
    shrink_and_grow(tmux, pid, where);
    EXPECT_TRUE(tmux.wait_for([&] { return shown_screen(tmux) == before; }))
        << where << ": before\n"
        << before << "after\n"
        << shown_screen(tmux);
    EXPECT_EQ(tmux.pane_flags(), "cursor=1 alternate=1") << where;
    tmux.send_keys("112.8\r");  // the prompt still takes its input
    EXPECT_TRUE(tmux.wait_for_text("112.8 MHZ")) << where << ":\n" << tmux.capture();
  }
}

TEST(TerminalRobustness, CtrlZAndFgBringTheWholeScreenBack) {
  for (const bool at_prompt : {false, true}) {
    const std::string where = at_prompt ? "at the VOR prompt" : "in the cruise";
    TmuxSession tmux;
    RETURN_WITHOUT_TMUX(tmux);
    const std::string dir = tmux.dir().string() + "/";
    // An interactive shell with job control, as a user has.
    tmux.start(80, 25, "PS1='$ ' exec sh -i");
    tmux.send_keys("stty -g > " + dir + "before\r");
    ASSERT_TRUE(tmux.wait_for_file("before")) << tmux.capture();
    tmux.send_keys(kCruise + "\r");
    // The command line shows the time too: the clock readout counts only on the program's
    // own screen.
    ASSERT_TRUE(tmux.wait_for([&] {
      return tmux.pane_flags() == "cursor=0 alternate=1" &&
             tmux.capture().find("12:00:0") != std::string::npos;
    })) << where
        << ":\n"
        << tmux.capture();
    if (at_prompt) {
      tmux.send_keys("V");
      ASSERT_TRUE(tmux.wait_for_text("VOR FREQ ?")) << where;
      ASSERT_TRUE(help_hint_gone(tmux)) << where << ":\n" << tmux.capture();
    }
    const int pid = find_program(tmux.pane_pid(), kSkyroute);
    ASSERT_GT(pid, 0) << where;
    const EndOnExit end_on_exit{pid};
    const std::string before = shown_screen(tmux);

    tmux.send_key_name("C-z");
    EXPECT_TRUE(tmux.wait_for([&] {
      const auto p = process_state(pid);
      return p && p->state == 'T';
    })) << where;
    EXPECT_TRUE(tmux.wait_for([&] { return tmux.pane_flags() == "cursor=1 alternate=0"; }))
        << where << ": " << tmux.pane_flags();
    // While suspended the terminal is the shell's, in the shell's modes.
    tmux.send_keys("stty -g > " + dir + "suspended\r");
    ASSERT_TRUE(tmux.wait_for_file("suspended")) << where << ":\n" << tmux.capture();
    EXPECT_EQ(tmux.read_file("suspended"), tmux.read_file("before")) << where;

    tmux.send_keys("fg\r");
    std::vector<Mask> masks = kCruiseReadouts;
    if (at_prompt) masks.push_back(kVorPrompt);
    std::string report;
    EXPECT_TRUE(tmux.wait_for([&] {
      const std::string shown = shown_screen(tmux);
      // At a prompt nothing moves, so the screen is exactly what it was; in the cruise the
      // readouts have moved on.
      report = at_prompt && shown != before ? "before\n" + before + "after\n" + shown
                                            : compare_with_fixture(shown, kStartupPanel, masks);
      return report.empty();
    })) << where
        << ":\n"
        << report;
    EXPECT_EQ(tmux.pane_flags(), at_prompt ? "cursor=1 alternate=1" : "cursor=0 alternate=1")
        << where;
    // The keyboard is the program's again: keys arrive unechoed and at once.
    if (at_prompt) {
      tmux.send_keys("112.8\r");
      EXPECT_TRUE(tmux.wait_for_text("112.8 MHZ")) << where << ":\n" << tmux.capture();
    } else {
      tmux.send_keys("V");
      EXPECT_TRUE(tmux.wait_for_text("VOR FREQ ?")) << where << ":\n" << tmux.capture();
    }

    tmux.send_key_name("C-c");
    EXPECT_TRUE(time_until_ended(pid, Clock::now()).has_value()) << where;
    tmux.send_keys("stty -g > " + dir + "after\r");
    ASSERT_TRUE(tmux.wait_for_file("after")) << where << ":\n" << tmux.capture();
    EXPECT_EQ(tmux.read_file("after"), tmux.read_file("before")) << where;
  }
}

// In the C locale the terminal cannot be sent UTF-8: the boxes are drawn in the terminal's own
// line-drawing set and the arrow, which that set lacks here, as '^'.
TEST(TerminalRobustness, TheCLocaleDrawsLinesInTheTerminalsOwnSet) {
  TmuxSession tmux;
  RETURN_WITHOUT_TMUX(tmux);
  // One cycle a second: the first readouts stay on the screen for a whole second.
  tmux.start(80, 25, "unset LC_ALL LC_CTYPE; LANG=C " + kCruise + " --pace 1; sleep 30");
  std::string raw, shown;
  // Two equal captures in a row: not one taken while the pane was still being drawn, which a
  // busy machine makes likely.
  ASSERT_TRUE(tmux.wait_for([&] {
    raw = tmux.capture(true);
    shown = fixture_from_capture(raw);
    return shown.find("195480") != std::string::npos && raw == tmux.capture(true);
  })) << tmux.capture();
  EXPECT_EQ(std::count_if(raw.begin(), raw.end(), [](char c) { return (c & 0x80) != 0; }), 0)
      << "no UTF-8 in the C locale:\n"
      << raw;
  EXPECT_NE(raw.find('\x0e'), std::string::npos) << "the line-drawing set is used";
  EXPECT_SCREEN_MATCHES(shown, kStartupPanel, {{1, 67, 8}, {8, 41, 1}, {25, 1, 80}});
  std::istringstream rows(shown);
  std::string row;
  for (int r = 1; r <= 8; ++r) std::getline(rows, row);
  EXPECT_EQ(console::testing::utf8_cells(row).at(40), "^") << row;
}

}  // namespace
