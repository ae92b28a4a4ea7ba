// A flight in a real terminal, where DEPART hands over by starting SKYROUTE as a new process:
// the logbook's row holds the whole flight, from DEPART's start to SKYROUTE's end, as its
// recording does.

#include <gtest/gtest.h>

#include <chrono>
#include <cinttypes>
#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "console/testing/tmux_session.h"
#include "console/testing/utf8_cells.h"
#include "logbook/tests/test_support.h"
#include "recorder/recording.h"
#include "recorder/tally.h"

namespace {

namespace fs = std::filesystem;
using console::testing::TmuxSession;

// The pane's rows (rows_[0] is row 1), each row as its cells.
class Pane {
 public:
  // Keeps the raw capture for contains() and turns each line into one row of cells, so cell() can
  // index rows and columns from 1 the way the panel constants below are written.
  explicit Pane(const std::string& capture) : text_(capture) {
    std::istringstream in(capture);
    for (std::string line; std::getline(in, line);) {
      rows_.push_back(console::testing::utf8_cells(line));
    }
  }
  std::string cell(int row, int column) const {
    // Any row or column outside the capture reads as a single space, the same as a blank cell; for
    // example, row 25 of a 24-line capture gives " " instead of failing.
    if (row < 1 || row > static_cast<int>(rows_.size())) return " ";
    const auto& cells = rows_[row - 1];
    return column >= 1 && column <= static_cast<int>(cells.size()) ? cells[column - 1] : " ";
  }
  // A readout as a number ("1,234" reads 1234); nothing when the field holds no digit.
  std::optional<int> number(int row, int first, int last) const {
    // Only cells whose first byte is a digit are kept, and they are joined whatever lies between
    // them, so a field showing "0 7 5" also reads 75.
    std::string digits;
    for (int column = first; column <= last; ++column) {
      const std::string c = cell(row, column);
      if (c[0] >= '0' && c[0] <= '9') digits += c;
    }
    if (digits.empty()) return std::nullopt;
    return std::stoi(digits);
  }
  bool contains(const std::string& text) const { return text_.find(text) != std::string::npos; }

 private:
  std::string text_;
  std::vector<std::vector<std::string>> rows_;
};

// DEPART's panel: the compass and airspeed readouts, the altitude, the lever markers ('>' in
// the marker column on the row of the lever's position).
constexpr int kHeadingRow = 2, kHeadingFirst = 37, kHeadingLast = 44;
// All positions are 1-based and are passed to Pane::cell() as they stand.
constexpr int kSpeedRow = 5, kSpeedFirst = 36, kSpeedLast = 44;
constexpr int kAltitudeFirst = 55, kAltitudeLast = 64;  // on the airspeed's row
constexpr int kThrottleColumn = 12;
constexpr int kFlapsColumn = 60, kWheelsColumn = 68, kBrakeColumn = 76;
constexpr int kUpRow = 12, kDownRow = 14;

// Takes a fresh capture every 50 ms until `done` accepts one. It returns false once `seconds` have
// passed, so the caller's ASSERT can print the last screen.
bool wait_for_pane(TmuxSession& tmux, const std::function<bool(const Pane&)>& done, int seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < deadline) {
    if (done(Pane(tmux.capture()))) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

TEST(TerminalLogbook, AFlightHandedOverToANewProcessIsLoggedWhole) {
  TmuxSession tmux;
  if (!tmux.available()) GTEST_SKIP() << "tmux is not installed";
  logbook::testing::TempDir data;
  // XDG_DATA_HOME sends the logbook and the flight recordings into `data`. The exit status goes to
  // a file, and the trailing sleep keeps the pane open so its last screen can still be read.
  tmux.start(80, 25,
             "XDG_DATA_HOME=" + data.path().string() + " " + DEPART_EXECUTABLE +
                 " --pace 20; echo $? > " + (tmux.dir() / "status").string() + "; sleep 60");
  ASSERT_TRUE(wait_for_pane(
      tmux, [](const Pane& p) { return p.contains("COMPASS"); }, 60))
      << tmux.capture();

  // Sends one key and reports whether the lever's '>' marker reached the given row and column
  // within 15 seconds.
  const auto press = [&](const std::string& key, int row, int column) {
    tmux.send_keys(key);
    return wait_for_pane(
        tmux, [&](const Pane& p) { return p.cell(row, column) == ">"; }, 15);
  };
  // Brake marker to the down row, throttle marker to row 2, and flaps marker to the down row. Each
  // step is confirmed on screen before the next key goes out.
  ASSERT_TRUE(press("B", kDownRow, kBrakeColumn)) << tmux.capture();
  ASSERT_TRUE(press("F", 2, kThrottleColumn)) << tmux.capture();
  ASSERT_TRUE(press("L", kDownRow, kFlapsColumn)) << tmux.capture();
  // The roll at four times the time: it takes a minute at x1.
  tmux.send_keys("++");
  // The roll, steering back to 075 after each drift, until past 150 knots.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(150);
  for (;;) {
    ASSERT_LT(std::chrono::steady_clock::now(), deadline) << tmux.capture();
    const Pane pane(tmux.capture());
    const auto heading = pane.number(kHeadingRow, kHeadingFirst, kHeadingLast);
    const auto speed = pane.number(kSpeedRow, kSpeedFirst, kSpeedLast);
    ASSERT_TRUE(heading && speed) << tmux.capture();
    if (*speed >= 152) break;
    // Below 52 knots a drift is left alone. Above that, one '.' is sent, and the loop waits until
    // the heading readout changes, so one drift is never corrected twice.
    if (*speed > 51 && *heading < 75) {
      tmux.send_keys(".");
      ASSERT_TRUE(wait_for_pane(
          tmux,
          [&](const Pane& p) {
            return p.number(kHeadingRow, kHeadingFirst, kHeadingLast) != heading;
          },
          15))
          << tmux.capture();
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }
  tmux.send_keys("2");
  ASSERT_TRUE(wait_for_pane(
      tmux,
      [](const Pane& p) {
        // A blank altitude field is nullopt, and nullopt compared with 0 is false. The wait
        // therefore holds until a height shows while the wheels marker is still down.
        return p.number(kSpeedRow, kAltitudeFirst, kAltitudeLast) > 0 &&
               p.cell(kDownRow, kWheelsColumn) == ">";
      },
      15))
      << tmux.capture();
  ASSERT_TRUE(press("W", kUpRow, kWheelsColumn)) << tmux.capture();
  ASSERT_TRUE(press("L", kUpRow, kFlapsColumn)) << tmux.capture();
  tmux.send_keys("S");
  ASSERT_TRUE(tmux.wait_for_text("VLF OMEGA")) << "no hand-over:\n" << tmux.capture();
  // SKYROUTE, started anew, flies into the ground.
  tmux.send_keys("88888888FFFFFF");
  ASSERT_TRUE(tmux.wait_for([&] { return fs::exists(tmux.dir() / "status"); })) << tmux.capture();
  EXPECT_EQ(tmux.read_file("status"), "0\n");

  // Both processes write into a single recording, so the flights folder must hold exactly one
  // file.
  std::vector<fs::path> recordings;
  for (const auto& entry : fs::directory_iterator(data / "airliner" / "flights")) {
    recordings.push_back(entry.path());
  }
  ASSERT_EQ(recordings.size(), 1u);
  std::string error;
  const auto recording = recorder::load(recordings[0], error);
  ASSERT_TRUE(recording) << error;
  ASSERT_TRUE(recording->complete);
  // Recounts the flight from the recording's program and clock records. This gives the programs
  // and flight time the logbook row has to match.
  recorder::Tally tally;
  tally.begin(recording->date, recording->start_time);
  for (const recorder::Record& record : recording->records) {
    if (record.kind == recorder::Record::kProgram) tally.program(record.text);
    if (record.kind == recorder::Record::kClock) tally.clock(record.cycle, record.text);
  }
  char digest[17];
  // Sixteen zero-padded hex digits plus the terminating NUL, the text form compared against
  // recording_digest.
  std::snprintf(digest, sizeof digest, "%016" PRIx64, recording->records.back().digest);
  std::ostringstream flight_time;
  // The default stream prints a whole count such as 590 with no point. The appended ".0" gives
  // "590.0", the text the query returns for flight_time_s.
  flight_time << tally.so_far().flight_time_s << ".0";
  const auto rows = logbook::testing::query_rows(
      data / "airliner" / "logbook.sqlite",
      "SELECT date, start_time, programs, ending, flight_time_s, recording, recording_digest "
      "FROM flights");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0],
            (std::vector<std::string>{recording->date, recording->start_time, "DEPART+SKYROUTE",
                                      "crash", flight_time.str(), recordings[0].string(), digest}));
  // Rules out a row that only matches because both counts are zero.
  EXPECT_GT(tally.so_far().flight_time_s, 0);
}

}  // namespace
