// A flight in a real terminal: `depart` in an 80x25 tmux pane, flown by keys that each wait
// for the screen to show what the previous one did, so the run does not depend on how fast
// the machine or the real clock goes. The takeoff hands over to SKYROUTE, whose panel must
// then fill the same pane; Ctrl-C ends the flight and the terminal modes must be as before.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "console/testing/headless_process.h"
#include "console/testing/screen_fixture.h"
#include "console/testing/tmux_session.h"
#include "console/testing/utf8_cells.h"

namespace {

using console::testing::TmuxSession;

// The pane's text, row by row (rows()[0] is row 1), each row as its cells.
class Pane {
 public:
  explicit Pane(const std::string& capture) {
    std::istringstream in(capture);
    for (std::string line; std::getline(in, line);) {
      rows_.push_back(console::testing::utf8_cells(line));
    }
  }

  // The cells from `first` to `last` of `row` (1-based, inclusive); blanks past the end.
  std::string text(int row, int first, int last) const {
    std::string out;
    for (int column = first; column <= last; ++column) out += cell(row, column);
    return out;
  }
  std::string cell(int row, int column) const {
    if (row < 1 || row > static_cast<int>(rows_.size())) return " ";
    const auto& cells = rows_[row - 1];
    return column >= 1 && column <= static_cast<int>(cells.size()) ? cells[column - 1] : " ";
  }
  // A readout as a number ("1,234" reads 1234); nothing when the field holds no digit.
  std::optional<int> number(int row, int first, int last) const {
    std::string digits;
    for (char c : text(row, first, last)) {
      if (c >= '0' && c <= '9') digits += c;
    }
    if (digits.empty()) return std::nullopt;
    return std::stoi(digits);
  }

 private:
  std::vector<std::vector<std::string>> rows_;
};

// DEPART's panel: the compass and airspeed readouts, the lever markers ('>' in the marker
// column on the row of the lever's position).
constexpr int kHeadingRow = 2, kHeadingFirst = 37, kHeadingLast = 44;
constexpr int kSpeedRow = 5, kSpeedFirst = 36, kSpeedLast = 44;
constexpr int kAltitudeFirst = 55, kAltitudeLast = 64;  // on the airspeed's row
constexpr int kThrottleColumn = 12;                     // rows 2 (MAX) to 7 (IDLE)
constexpr int kFlapsColumn = 60, kWheelsColumn = 68, kBrakeColumn = 76;
constexpr int kUpRow = 12, kDownRow = 14;  // UP and SET, DOWN and REL

// Polls the pane until `done` holds for it or `seconds` have passed.
bool wait_for_pane(TmuxSession& tmux, const std::function<bool(const Pane&)>& done,
                   double seconds) {
  const auto deadline = std::chrono::steady_clock::now() +
                        std::chrono::milliseconds(static_cast<int>(seconds * 1000));
  while (std::chrono::steady_clock::now() < deadline) {
    if (done(Pane(tmux.capture()))) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

bool marker_at(const Pane& pane, int row, int column) {
  return pane.cell(row, column) == ">";
}

// SKYROUTE's first screen, as its headless run shows it: the panel it draws at start-up.
std::string skyroute_start_screen() {
  const auto run =
      console::testing::run_batch(SKYROUTE_EXECUTABLE, {"--headless", "--start", "08:00:00"},
                                  "cycles 1\nscreen\nattrs\nquit\n");
  std::string text;
  for (const auto& line : run.lines) text += line + "\n";
  return text;
}

// A screen in fixture form with the SKYROUTE readouts that run on with the clock blanked
// out: the clock, the fuel, the altitude and the OMEGA position. Both maps are masked.
std::string masked(const std::string& fixture) {
  static const console::testing::Mask kRunning[] = {
      {1, 67, 8}, {2, 1, 10}, {5, 54, 8}, {5, 70, 8}, {6, 70, 8}};
  std::istringstream in(fixture);
  std::string out;
  int line_number = 0;
  for (std::string line; std::getline(in, line); ++line_number) {
    auto cells = console::testing::utf8_cells(line);
    // Lines 0-24 are the text rows, 26-50 the colour rows; 25 and 51 the end marks.
    const int row = line_number < 25 ? line_number + 1 : line_number - 25;
    if (line_number != 25 && line_number != 51) {
      for (const auto& mask : kRunning) {
        for (int c = mask.column; mask.row == row && c < mask.column + mask.width; ++c) {
          if (c <= static_cast<int>(cells.size())) cells[c - 1] = "*";
        }
      }
    }
    for (const auto& cell : cells) out += cell;
    out += "\n";
  }
  return out;
}

TEST(TerminalFlight, TakesOffHandsOverInTheSamePaneAndGivesTheTerminalBack) {
  TmuxSession tmux;
  if (!tmux.available()) return;  // the session has failed the test
  const std::string dir = tmux.dir().string() + "/";
  // The shell outlives Ctrl-C (its trap) to record the modes after the program.
  tmux.start(80, 25,
             "trap : INT; stty -g > " + dir + "before; " + DEPART_EXECUTABLE +
                 " --pace 20; echo $? > " + dir + "status; stty -g > " + dir + "after; sleep 60");

  ASSERT_TRUE(tmux.wait_for_text("CLEARED AS FILED")) << tmux.capture();
  // The panel follows the ten seconds of briefing.
  ASSERT_TRUE(wait_for_pane(
      tmux, [](const Pane& p) { return p.text(1, 1, 80).find("COMPASS") != std::string::npos; },
      30))
      << tmux.capture();

  // Each key, then the lever marker it moves, before the next key.
  const auto press = [&](const std::string& key, int row, int column) {
    tmux.send_keys(key);
    return wait_for_pane(
        tmux, [&](const Pane& p) { return marker_at(p, row, column); }, 15);
  };
  ASSERT_TRUE(press("B", kDownRow, kBrakeColumn)) << "brake not released:\n" << tmux.capture();
  ASSERT_TRUE(press("F", 2, kThrottleColumn)) << "no full thrust:\n" << tmux.capture();
  ASSERT_TRUE(press("L", kDownRow, kFlapsColumn)) << "flaps not down:\n" << tmux.capture();

  // The roll: the heading drifts to lower values now and then; above 50 knots each "."
  // brings it back one degree. Every key waits until the compass has moved, so no key is
  // given twice for the same drift. At 152 knots shown the speed is past 150: nose up.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(150);
  for (;;) {
    ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "no lift-off speed:\n"
                                                          << tmux.capture();
    const Pane pane(tmux.capture());
    const auto heading = pane.number(kHeadingRow, kHeadingFirst, kHeadingLast);
    const auto speed = pane.number(kSpeedRow, kSpeedFirst, kSpeedLast);
    ASSERT_TRUE(heading && speed) << "the takeoff panel is gone:\n" << tmux.capture();
    if (*speed >= 152) break;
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
  // The climb-out has begun once the lever markers are back after the lift-off (the keys of
  // the trim sequence are refused before).
  ASSERT_TRUE(wait_for_pane(
      tmux,
      [](const Pane& p) {
        return p.number(kSpeedRow, kAltitudeFirst, kAltitudeLast) > 0 &&
               marker_at(p, kDownRow, kWheelsColumn);
      },
      15))
      << "no climb-out:\n"
      << tmux.capture();

  // The trim sequence, each step accepted only after the one before.
  ASSERT_TRUE(press("W", kUpRow, kWheelsColumn)) << "wheels not up:\n" << tmux.capture();
  ASSERT_TRUE(press("L", kUpRow, kFlapsColumn)) << "flaps not up:\n" << tmux.capture();
  // Climb thrust; above 1,800 feet DEPART hands over at once, maybe before the marker shows.
  tmux.send_keys("S");

  // SKYROUTE's panel in the same pane, nothing of DEPART's screen left.
  ASSERT_TRUE(tmux.wait_for_text("VLF OMEGA")) << "no hand-over:\n" << tmux.capture();
  // The whole panel, once it is drawn: a capture may come while the pane is still being drawn.
  const std::string expected = masked(skyroute_start_screen());
  std::string shown;
  EXPECT_TRUE(tmux.wait_for([&] {
    shown = console::testing::fixture_from_capture(tmux.capture(true));
    return masked(shown) == expected;
  })) << "the pane after the hand-over:\n"
      << shown << "expected (masked):\n"
      << expected;

  // Ctrl-C ends SKYROUTE; the terminal modes come back as they were before DEPART.
  tmux.send_key_name("C-c");
  ASSERT_TRUE(tmux.wait_for_file("after")) << tmux.capture();
  EXPECT_EQ(tmux.read_file("status"), "130\n");
  EXPECT_EQ(tmux.read_file("before"), tmux.read_file("after"));
}

}  // namespace
