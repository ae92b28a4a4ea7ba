// The asciicast of a recorded flight, read by programs that are not ours: asciinema prints it
// and pyte shows what a terminal would (cast/tests/terminal_screens.py).

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "console/testing/files.h"
#include "console/testing/headless_process.h"
#include "console/testing/reference_flights.h"
#include "console/testing/temporary_folder.h"
#include "console/testing/tmux_session.h"

namespace {

namespace fs = std::filesystem;
using console::testing::read_file;
using console::testing::run_batch;
using console::testing::Stderr;
using console::testing::TemporaryFolder;

const std::string kScreens = std::string(CAST_TESTS_DIR) + "/terminal_screens.py";
// The Python that has Debian's packages (python3-pyte), not one a version manager put first.
const std::string kPython = fs::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";

std::string quoted(const std::string& word) {
  std::string out = "'";
  for (char c : word) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// A shell command's standard output; its exit status in `status`.
std::string shell(const std::string& command, int& status) {
  std::string output;
  std::FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) {
    status = -1;
    return output;
  }
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
    output.append(buffer, n);
  const int raw = pclose(pipe);
  status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return output;
}

// Records the headless driver's `commands` flown by DEPART from `start` at `path`.
void record(const fs::path& path, const std::string& start, const std::string& commands) {
  const auto run =
      run_batch(DEPART_EXECUTABLE, {"--headless", "--start", start, "--record", path.string()},
                commands + "\nquit\n");
  ASSERT_EQ(run.status, 0) << run.output;
}

// The last screen of the recording as the headless replay shows it: `screen` and `attrs`.
// The program's own screen, that is: row 25, which the programs leave free, as they leave it.
// A headless replay puts its notice there ("REPLAY - T takes the controls" where a recording
// cut short stops), which no flight ever showed.
std::string replayed_last_screen(const fs::path& recording) {
  const auto run = run_batch(DEPART_EXECUTABLE, {"--headless", "--replay", recording.string()},
                             "screen\nattrs\nquit\n");
  std::istringstream in(run.output);
  std::string out;
  int block = 0, row = 0;  // the screen, then the colour map, each ended by "."
  for (std::string line; std::getline(in, line);) {
    if (line == ".") {
      ++block;
      row = 0;
    } else if (++row == 25) {
      line = std::string(80, block == 0 ? ' ' : '.');
    }
    out += line + "\n";
  }
  return out;
}

struct Event {
  double time = 0;
  std::string line;  // the whole line, as written
};

// The events of an asciicast, after checking its header line.
std::vector<Event> events(const std::string& cast) {
  std::istringstream in(cast);
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line.rfind("{\"version\": 2, \"width\": 80, \"height\": 25, ", 0), 0u) << line;
  std::vector<Event> found;
  while (std::getline(in, line)) {
    Event event;
    EXPECT_EQ(std::sscanf(line.c_str(), "[%lf, \"o\", \"", &event.time), 1) << line;
    event.line = line;
    found.push_back(std::move(event));
  }
  return found;
}

// Row 25 of the cast each time it changes: (time, text).
std::vector<std::pair<double, std::string>> row_25(const fs::path& cast) {
  int status = 0;
  const std::string output =
      shell(kPython + " " + quoted(kScreens) + " --row25 " + quoted(cast), status);
  EXPECT_EQ(status, 0) << output;
  std::vector<std::pair<double, std::string>> rows;
  std::istringstream in(output);
  for (std::string line; std::getline(in, line);) {
    const auto tab = line.find('\t');
    rows.emplace_back(std::stod(line.substr(0, tab)), line.substr(tab + 1));
  }
  return rows;
}

class FlightCast : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = new TemporaryFolder("cast-test");
    const std::string name = "station_112_8";
    record(*folder_ / "flight.txt", console::testing::reference_start(name),
           read_file(std::string(FLIGHTS_DIR) + "/" + name + ".flight"));
  }
  static void TearDownTestSuite() {
    delete folder_;
    folder_ = nullptr;
  }

  // Exports `recording` with `options` to `out`: the exit status, the messages in `said`.
  static int export_cast(const fs::path& recording, const fs::path& out,
                         std::vector<std::string> options, std::string* said = nullptr) {
    options.insert(options.begin(), {"--export-cast", out.string()});
    options.push_back(recording.string());
    const auto run = run_batch(SKYROUTE_EXECUTABLE, options, "", Stderr::kMerged);
    if (said != nullptr) *said = run.output;
    return run.status;
  }

  static TemporaryFolder* folder_;
};

TemporaryFolder* FlightCast::folder_ = nullptr;

// asciinema prints the cast (under script(1): it wants a terminal of its own), pyte shows it:
// the screen left at the end, and the last frame the front end drew before giving the
// terminal back, are the recording's last screen, cell for cell, reverse video included.
TEST_F(FlightCast, AsciinemaEndsOnTheFlightsLastScreen) {
  const std::string whole = read_file(*folder_ / "flight.txt");
  // Cut short in the final approach: the cockpit with its boxes, arrows and reverse fields.
  std::istringstream lines(whole);
  std::string cut;
  std::string line;
  for (int n = 0; n < 400 && std::getline(lines, line); ++n) cut += line + "\n";
  struct Case {
    const char* what;
    std::string recording;
    const char* said;  // what the export says on standard error
  };
  const Case cases[] = {
      {"the whole flight, to the debrief", whole, ""},
      {"a recording cut short on the final approach", cut, "it was cut short"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path recording = *folder_ / "case.flight.txt";
    const fs::path cast = *folder_ / "case.cast";
    console::testing::write_file(recording, c.recording);
    std::string said;
    ASSERT_EQ(export_cast(recording, cast, {}, &said), 0) << said;
    EXPECT_NE(said.find(c.said), std::string::npos) << said;
    int status = 0;
    const std::string seen =
        shell("script -q -e -c " + quoted("asciinema cat " + quoted(cast.string())) +
                  " /dev/null </dev/null | " + kPython + " " + quoted(kScreens),
              status);
    ASSERT_EQ(status, 0) << seen;
    const std::string expected = replayed_last_screen(recording);
    ASSERT_EQ(std::count(expected.begin(), expected.end(), '\n'), 2 * 25 + 2) << expected;
    ASSERT_EQ(seen.size(), 2 * expected.size()) << seen;
    EXPECT_EQ(seen.substr(0, expected.size()), expected) << "the screen left at the end";
    EXPECT_EQ(seen.substr(expected.size()), expected) << "the last frame drawn";
  }
}

// The flight's own time: the panel shows when the briefing ends, and from there to the last
// frame the cast lasts as long as the recorded clock ran (one second's reading either way);
// --speed divides every time and changes nothing else.
TEST_F(FlightCast, TheCastRunsOnTheFlightsClock) {
  const fs::path recording = *folder_ / "flight.txt";
  ASSERT_EQ(export_cast(recording, *folder_ / "x1.cast", {}), 0);
  ASSERT_EQ(export_cast(recording, *folder_ / "x4.cast", {"--speed=4"}), 0);
  const auto x1 = events(read_file(*folder_ / "x1.cast"));
  const auto x4 = events(read_file(*folder_ / "x4.cast"));
  ASSERT_GT(x1.size(), 100u);

  // The clock as recorded: set at the briefing's end, and its last reading.
  const auto seconds = [](const std::string& clock) {
    return std::stoi(clock.substr(0, 2)) * 3600 + std::stoi(clock.substr(3, 2)) * 60 +
           std::stoi(clock.substr(6, 2));
  };
  std::istringstream in(read_file(recording));
  std::string set_clock, last_clock;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("c 0 1 ", 0) == 0 && set_clock.empty()) set_clock = line.substr(6);
    if (line.rfind("c ", 0) == 0) last_clock = line.substr(line.rfind(' ') + 1);
  }
  ASSERT_FALSE(set_clock.empty());
  double panel = -1;
  for (const Event& event : x1) {
    if (panel < 0 && event.line.find("FUEL") != std::string::npos) panel = event.time;
  }
  ASSERT_GE(panel, 0);
  EXPECT_NEAR(x1.back().time - panel, seconds(last_clock) - seconds(set_clock), 1.5);

  double before = 0;
  for (const Event& event : x1) {
    EXPECT_GE(event.time, before);
    before = event.time;
  }
  ASSERT_EQ(x4.size(), x1.size());
  for (std::size_t i = 0; i < x1.size(); ++i) {
    EXPECT_NEAR(x4[i].time, x1[i].time / 4, 2e-6);
    EXPECT_EQ(x4[i].line.substr(x4[i].line.find('"')), x1[i].line.substr(x1[i].line.find('"')));
  }
}

// The pilot's time keys act in the cast as they did in the flight: at x4 the cycles come four
// times as often and row 25 says so, and a pause shows its notice for kPauseShownNs.
TEST_F(FlightCast, TimeKeysShowAsTheyWerePressed) {
  const fs::path recording = *folder_ / "time-keys.flight.txt";
  // Standing on the brake: x4 for 20 s of the flight, x2 for 2 s, x1, then a pause.
  record(recording, "10:00:00",
         "run 12\nkey +\nkey +\nrun 5\nkey -\nrun 1\nkey -\nrun 2\nkey P\nrun 1\nkey P\nrun 2");
  const fs::path cast = *folder_ / "time-keys.cast";
  ASSERT_EQ(export_cast(recording, cast, {}), 0);
  const auto rows = row_25(cast);
  std::vector<std::string> texts;
  for (const auto& [time, text] : rows) texts.push_back(text);
  const std::vector<std::string> expected = {"", "TIME x4", "TIME x2", "", "PAUSED - P continues",
                                             ""};
  ASSERT_EQ(texts, expected);
  EXPECT_NEAR(rows[2].first - rows[1].first, 20.0 / 4, 0.3);  // 20 s of the flight at x4
  EXPECT_NEAR(rows[3].first - rows[2].first, 2.0 / 2, 0.3);   // 2 s at x2
  EXPECT_NEAR(rows[5].first - rows[4].first, 2.0, 0.01);      // the pause as shown
}

// A line typed at a prompt comes from the recording at once, but the pilot took a while to
// type it: the cast holds the screen of the prompt's cycle for the time the recorded clock
// says the prompt waited (less the second any cycle may cross), before the next cycle shows
// the station tuned. Flown in a real terminal (tmux), where the program's time runs on at a
// prompt.
TEST_F(FlightCast, TheTimeAtAPromptIsShown) {
  console::testing::TmuxSession tmux;
  if (!tmux.available()) return;  // the session has failed the test
  const fs::path recording = tmux.dir() / "prompt.flight.txt";
  tmux.start(
      80, 25,
      std::string("exec ") + SKYROUTE_EXECUTABLE + " --pace 5 --record " + recording.string());
  ASSERT_TRUE(tmux.wait_for_text("VLF OMEGA")) << tmux.capture();
  tmux.send_keys("V");
  ASSERT_TRUE(tmux.wait_for_text("VOR FREQ")) << tmux.capture();
  std::this_thread::sleep_for(std::chrono::seconds(5));
  tmux.send_keys("112.8");
  tmux.send_key_name("Enter");
  ASSERT_TRUE(tmux.wait_for_text("112.8 MHZ")) << tmux.capture();
  std::this_thread::sleep_for(std::chrono::seconds(1));
  tmux.send_key_name("C-c");  // the recording is written out at the signal
  ASSERT_TRUE(
      tmux.wait_for([&] { return read_file(recording).find("\nl ") != std::string::npos; }));

  const fs::path cast = *folder_ / "prompt.cast";
  ASSERT_EQ(export_cast(recording, cast, {}), 0);
  const auto all = events(read_file(cast));
  std::size_t typed = 0;
  while (typed < all.size() && all[typed].line.find("112.8") == std::string::npos) ++typed;
  ASSERT_TRUE(typed > 0 && typed < all.size());
  // Waited five seconds or a little more: five or six on the recorded clock, less one, and
  // the cycle's own period.
  const double held = all[typed].time - all[typed - 1].time;
  EXPECT_GE(held, 3.9) << all[typed].line;
  EXPECT_LE(held, 9.0) << all[typed].line;  // a busy machine may be slow to type
}

// A bad recording, option or destination: one line, the exit status, and nothing written.
TEST_F(FlightCast, RefusesWhatItCannotUse) {
  const fs::path recording = *folder_ / "flight.txt";
  const fs::path kept = *folder_ / "kept.cast";
  const fs::path bad = *folder_ / "bad.flight.txt";
  console::testing::write_file(bad, "not a recording\n");
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* said;
  };
  const Case cases[] = {
      {{"--export-cast", kept.string(), bad.string()}, 2, "bad.flight.txt:1"},
      {{"--export-cast", kept.string(), (*folder_ / "none").string()}, 2, "none"},
      {{"--export-cast", folder_->string(), recording.string()}, 2, "is a directory"},
      {{"--export-cast", kept.string()}, 2, "needs the recording to read after it"},
      {{"--export-cast", kept.string(), "--speed=0", recording.string()}, 2, "'--speed'"},
      {{"--export-cast", kept.string(), "--speed=1e3", recording.string()}, 2, "'--speed'"},
      {{"--export-cast", kept.string(), "--speed=fast", recording.string()}, 2, "'--speed'"},
      {{"--export-csv", kept.string(), "--speed=2", recording.string()}, 2, "goes with"},
      {{"--export-cast", kept.string(), "--export-gpx", kept.string(), recording.string()},
       2,
       "one at a time"},
  };
  for (const Case& c : cases) {
    console::testing::write_file(kept, "what was there\n");
    const auto run = run_batch(SKYROUTE_EXECUTABLE, c.args, "", Stderr::kMerged);
    std::string command;
    for (const auto& arg : c.args) command += " " + arg;
    SCOPED_TRACE(command);
    EXPECT_EQ(run.status, c.status) << run.output;
    EXPECT_EQ(run.lines.size(), 1u) << run.output;
    EXPECT_NE(run.output.find(c.said), std::string::npos) << run.output;
    EXPECT_EQ(read_file(kept), "what was there\n");
  }
}

}  // namespace
