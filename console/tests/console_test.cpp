#include "console/console.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "console/routines.h"
#include "console/status_line.h"
#include "console/testing/manual_host.h"
#include "console/time_keys.h"

namespace console {
namespace {

using testing::TestConsole;

std::string row_text(const Screen& s, int row, int from, int count) {
  std::string out;
  for (int c = from; c < from + count; ++c) out += static_cast<char>(s.cell(row, c).ch);
  return out;
}

TEST(ConsolePrint, NumberAndItsBlanksAreOneTextForTheRoomTest) {
  TestConsole t;
  t.console.locate(3, 76);
  t.console.print_number(350.0f, false);  // " 350 " needs 5 columns, 5 are left: it stays
  EXPECT_EQ(row_text(t.console.screen(), 3, 76, 5), " 350 ");
  t.console.locate(4, 77);
  t.console.print_number(350.0f, false);  // 4 columns left: the number moves to row 5
  EXPECT_EQ(row_text(t.console.screen(), 5, 1, 5), " 350 ");
}

TEST(ConsolePrint, FieldIsReverseAndLeavesNormalColoursOnTheNextRow) {
  TestConsole t;
  t.console.set_color(0, 7);
  FieldPrinter field;
  field.print_field(t.console, 4, 55, "##,###", 1900.0f);
  const Screen& s = t.console.screen();
  EXPECT_EQ(row_text(s, 5, 56, 6), " 1,900");
  for (int c = 56; c <= 61; ++c) EXPECT_TRUE(s.cell(5, c).reverse()) << c;
  EXPECT_FALSE(s.cell(5, 62).reverse());
  EXPECT_EQ(s.cursor_row(), 6);
  EXPECT_EQ(s.cursor_column(), 1);
  EXPECT_EQ(s.color(), kNormal);
  // The quantities persist: a caller may change only the value.
  field.field_value = 10500.0f;
  field.print_field(t.console);
  EXPECT_EQ(row_text(s, 5, 56, 6), "10,500");
}

TEST(ConsoleKeys, LocksFoldLettersToCapitals) {
  TestConsole t;
  t.console.keys().push("a");
  t.console.keys().push("a");
  EXPECT_EQ(t.console.read_key(), "a");
  t.console.keyboard_locks_on();
  EXPECT_EQ(t.console.read_key(), "A");
  EXPECT_EQ(t.console.read_key(), "");
}

TEST(ConsoleInput, PromptEchoRedoAndNumber) {
  TestConsole t;
  t.host.typed_lines = {"12X", "115.9"};
  t.console.locate(15, 56);
  const float value = t.console.input_line("VOR FREQ ");
  EXPECT_FLOAT_EQ(value, 115.9f);
  const Screen& s = t.console.screen();
  EXPECT_EQ(row_text(s, 15, 56, 14), "VOR FREQ ? 12X");
  EXPECT_EQ(row_text(s, 16, 1, 16), "?Redo from start");
  EXPECT_EQ(row_text(s, 17, 1, 16), "VOR FREQ ? 115.9");
  EXPECT_EQ(s.cursor_row(), 18);
  EXPECT_EQ(s.cursor_column(), 1);
}

TEST(ConsoleInput, BackspaceErasesAndLinesStopAt254Characters) {
  TestConsole t;
  std::string line;
  t.console.locate(2, 1);
  for (const char* key : {"1", "2", "\b", "3"}) EXPECT_FALSE(t.console.edit_line(line, key));
  EXPECT_EQ(line, "13");
  EXPECT_EQ(row_text(t.console.screen(), 2, 1, 3), "13 ");
  EXPECT_TRUE(t.console.edit_line(line, "\r"));
  std::string long_line;
  for (int i = 0; i < 300; ++i) t.console.edit_line(long_line, "7");
  EXPECT_EQ(long_line.size(), Console::kMaxLine);
}

TEST(ConsoleClock, SetClockIsThisProgramsOwnTimeOfDay) {
  TestConsole t;  // the host clock stands at 12:00:00
  EXPECT_EQ(t.console.read_clock(), "12:00:00");
  t.console.set_clock("07:59:00");
  EXPECT_EQ(t.console.read_clock(), "07:59:00");
  t.host.advance_s(61.5);
  EXPECT_EQ(t.console.read_clock(), "08:00:02");
  // A console that starts with the offset handed over reads the same time of day.
  TestConsole next;
  next.host.set_time_s(12 * 3600 + 61.5);
  next.console.set_clock_offset_ns(t.console.clock_offset_ns());
  EXPECT_EQ(next.console.read_clock(), "08:00:02");
}

TEST(ConsoleClock, DelayLoopPassesAreMilliseconds) {
  TestConsole t;
  delay_loop(t.console, 7000);
  EXPECT_EQ(t.console.read_clock(), "12:00:07");
  delay_loop(t.console, 0);
  delay_loop(t.console, 0.5f);
  EXPECT_EQ(t.console.read_clock(), "12:00:07");
}

TEST(ConsoleFlow, EndAndChainAreRecordedAndDrawingAfterwardsIsAnError) {
  TestConsole t;
  EXPECT_FALSE(t.console.ended());
  t.console.chain_program("SKYROUTE");
  EXPECT_TRUE(t.console.ended());
  EXPECT_EQ(t.console.outcome(), Outcome::kChained);
  EXPECT_EQ(t.console.chain_target(), "skyroute");
  EXPECT_DEATH(t.console.print_text("X", false), "after the program ended");
  t.console.restart_program("skyroute");
  EXPECT_FALSE(t.console.ended());
  t.console.end_program();
  EXPECT_EQ(t.console.outcome(), Outcome::kEnded);
}

// A front end that counts the times it is asked back to x1.
class RateHost : public testing::ManualHost {
 public:
  void normal_time() override { ++back_to_x1; }
  int back_to_x1 = 0;
};

// A recording that has a line for every prompt and nothing else to say.
class EndlessRecording : public ReplaySource {
 public:
  void program(std::string_view) override {}
  std::string clock(std::int64_t, int) override { return "12:00:00"; }
  std::string key(std::int64_t) override { return ""; }
  std::optional<std::string> line(std::int64_t) override { return "5"; }
  bool exhausted(std::int64_t) const override { return false; }
  std::string diverged(std::int64_t) override { return ""; }
  std::string last_clock() const override { return "12:00:00"; }
};

// Time compression ends where the pilot must fly at the pace of the real clock: at the
// capture, at a prompt, at the hand-over and at the end. A replay is flown by nobody: the rate
// its viewer chose stays at every one of them.
TEST(ConsoleFlow, TimeFallsBackToX1WhereThePilotFliesButNotInAReplay) {
  const std::vector<std::pair<const char*, std::function<void(Console&)>>> moments = {
      {"the capture", [](Console& c) { c.normal_time(); }},
      {"a prompt", [](Console& c) { c.input_line("VOR FREQ "); }},
      {"the hand-over", [](Console& c) { c.chain_program("SKYROUTE"); }},
      {"the end", [](Console& c) { c.end_program(); }}};
  for (const auto& [moment, reach] : moments) {
    for (const bool replaying : {false, true}) {
      RateHost host;
      host.typed_lines.push_back("5");
      Console console(host);
      EndlessRecording recording;
      if (replaying) console.set_replay(&recording);
      reach(console);
      EXPECT_EQ(host.back_to_x1, replaying ? 0 : 1)
          << moment << (replaying ? ", in a replay" : ", flown");
    }
  }
}

// A status line that says what it is given and takes one key.
class FixedLine : public StatusLine {
 public:
  FixedLine(std::string text, std::string key) : text_(std::move(text)), key_(std::move(key)) {}
  std::string text(const Console&) override { return text_; }
  bool key(Console&, const std::string& key) override {
    if (key != key_) return false;
    ++taken;
    return true;
  }
  int taken = 0;

 private:
  std::string text_;
  std::string key_;
};

TEST(StatusLines, TheTimeNoticeComesFirstAndTheFirstLineWithTextFollowsWithinTheRow) {
  TestConsole t;
  FixedLine silent("", "X"), coach("FLAPS DOWN", "H"), other("NEVER SHOWN", "T");
  TimeKeys keys;
  keys.add_status_line(&silent);
  keys.add_status_line(&coach);
  keys.add_status_line(&other);
  EXPECT_EQ(keys.notice(t.console, FrontTime{}), "FLAPS DOWN");
  EXPECT_EQ(keys.notice(t.console, FrontTime{true, 4}),
            "PAUSED - P continues   TIME x4   FLAPS DOWN");
  // Never into column 80: the terminal would scroll.
  EXPECT_EQ(row_notice("TIME x2", std::string(100, 'A')).size(), 79u);
}

// A hint that stands aside: at the right end of the row beside the line that has something to
// say, alone when none has, and left out rather than cut when there is no room for it whole.
class AsideLine : public FixedLine {
 public:
  using FixedLine::FixedLine;
  bool aside() const override { return true; }
};

TEST(StatusLines, AnAsideHintGoesBesideTheLineAtTheEndOfTheRowOrNotAtAll) {
  TestConsole t;
  FixedLine coach("FLAPS DOWN", "H");
  AsideLine hint("F1 FOR HELP", "");
  TimeKeys keys;
  keys.add_status_line(&hint);  // listed first, still beside the other
  keys.add_status_line(&coach);
  const std::string row = keys.notice(t.console, FrontTime{});
  EXPECT_EQ(row.size(), 79u);
  EXPECT_EQ(row.substr(0, 10), "FLAPS DOWN");
  EXPECT_EQ(row.substr(79 - 11), "F1 FOR HELP");
  EXPECT_EQ(row_notice("", "", "F1 FOR HELP"), "F1 FOR HELP");
  const std::string long_line(70, 'A');
  EXPECT_EQ(row_notice("", long_line, "F1 FOR HELP"), long_line);
  EXPECT_EQ(row_notice("TIME x4", "", "F1 FOR HELP").substr(0, 7), "TIME x4");
}

TEST(StatusLines, TheirKeysNeverReachTheProgramAndTheTimeKeysStayTheFrontEnds) {
  TestConsole t;
  FixedLine coach("", "H");
  TimeKeys keys;
  keys.add_status_line(&coach);
  FrontTime time;
  EXPECT_TRUE(keys.take(t.console, "H", time));
  EXPECT_EQ(coach.taken, 1);
  EXPECT_TRUE(keys.take(t.console, "+", time));
  EXPECT_EQ(time.rate, 2);
  EXPECT_FALSE(keys.take(t.console, "F", time));  // the program's
  EXPECT_EQ(coach.taken, 1);
}

}  // namespace
}  // namespace console
