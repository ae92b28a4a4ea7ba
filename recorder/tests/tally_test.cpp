// What the logbook keeps of a flight, counted in memory as it is flown: the flight time rule,
// the journal that feeds the tally without keeping anything from the recording, and the
// hand-over that carries the count from one process to the next.

#include "recorder/tally.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "console/testing/decimal_comma_locale.h"
#include "console/testing/files.h"
#include "console/testing/headless_process.h"
#include "console/testing/reference_flights.h"
#include "logbook/tests/test_support.h"
#include "recorder/recording.h"

namespace {

namespace fs = std::filesystem;
using logbook::testing::query_rows;
using logbook::testing::TempDir;

// One journal event for a tally: a program's start, or a clock reading in a cycle.
struct Event {
  std::string program;  // empty for a clock reading
  std::int64_t cycle = 0;
  std::string clock;
};

Event program(const std::string& name) {
  return {name, 0, ""};
}

Event clock(std::int64_t cycle, const std::string& text) {
  return {"", cycle, text};
}

void feed(recorder::Tally& tally, const std::vector<Event>& events) {
  for (const Event& event : events) {
    if (event.program.empty()) {
      tally.clock(event.cycle, event.clock);
    } else {
      tally.program(event.program);
    }
  }
}

TEST(Tally, TheFlightTimeIsTheClocksAdvanceFromCycleToCycle) {
  const struct {
    const char* what;
    std::vector<Event> events;
    const char* programs;
    double flight_time_s;
  } kCases[] = {
      {"DEPART sets the clock between two start-up readings of cycle 0",
       {program("depart"), clock(0, "10:00:00"), clock(0, "07:12:00"), clock(1, "07:12:01"),
        clock(9, "07:12:30")},
       "DEPART",
       30},
      {"midnight passes",
       {program("skyroute"), clock(0, "23:59:58"), clock(4, "00:00:03")},
       "SKYROUTE",
       5},
      {"the gap to the next program counts, though both readings are of cycle 0",
       {program("depart"), clock(0, "10:00:00"), program("skyroute"), clock(0, "10:00:03"),
        clock(0, "10:00:04"), clock(2, "10:00:06")},
       "DEPART+SKYROUTE",
       5},
      {"no reading at all", {program("depart"), program("skyroute")}, "DEPART+SKYROUTE", 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    recorder::Tally tally;
    tally.begin("2026-12-13", "07:12:44");
    feed(tally, c.events);
    EXPECT_EQ(tally.so_far().programs, c.programs);
    EXPECT_EQ(tally.so_far().flight_time_s, c.flight_time_s);
    EXPECT_EQ(tally.so_far().date, "2026-12-13");
    EXPECT_EQ(tally.so_far().start_time, "07:12:44");
  }
}

// A journal sink that writes down every call it gets.
class Transcript : public console::JournalSink {
 public:
  void program(std::string_view name) override { add("program " + std::string(name)); }
  void clock(std::int64_t cycle, int read, std::string_view text) override {
    add("clock " + std::to_string(cycle) + " " + std::to_string(read) + " " + std::string(text));
  }
  void key(std::int64_t cycle, std::string_view key) override {
    add("key " + std::to_string(cycle) + " " + std::string(key));
  }
  void line(std::int64_t cycle, std::string_view line) override {
    add("line " + std::to_string(cycle) + " [" + std::string(line) + "]");
  }
  void paused(std::int64_t cycle, bool paused) override {
    add("paused " + std::to_string(cycle) + " " + std::to_string(paused));
  }
  void rate(std::int64_t cycle, int rate) override {
    add("rate " + std::to_string(cycle) + " " + std::to_string(rate));
  }
  void end(std::int64_t cycle, std::string_view how, std::uint64_t digest) override {
    add("end " + std::to_string(cycle) + " " + std::string(how) + " " + std::to_string(digest));
  }
  void tick() override { add("tick"); }
  void write_out() override { add("write_out"); }

  std::string calls;

 private:
  void add(const std::string& call) { calls += call + "\n"; }
};

void call_everything(console::JournalSink& journal) {
  journal.program("depart");
  journal.clock(0, 0, "10:00:00");
  journal.tick();
  journal.key(1, "B");
  journal.line(2, "");
  journal.paused(3, true);
  journal.rate(4, 8);
  journal.write_out();
  journal.clock(5, 1, "10:00:05");
  journal.end(6, "ended", 42);
}

TEST(TallyingJournal, PassesEveryCallOnAndTalliesOnTheWay) {
  Transcript direct, forwarded;
  call_everything(direct);
  recorder::Tally tally;
  tally.begin("2026-12-13", "10:00:00");
  recorder::TallyingJournal journal(tally, &forwarded);
  call_everything(journal);
  EXPECT_EQ(forwarded.calls, direct.calls);
  EXPECT_EQ(tally.so_far().programs, "DEPART");
  EXPECT_EQ(tally.so_far().flight_time_s, 5);
  EXPECT_EQ(tally.so_far().last_clock, "10:00:05");

  // Without a recording to pass them to, the calls are still counted.
  recorder::Tally alone;
  alone.begin("2026-12-13", "10:00:00");
  recorder::TallyingJournal unrecorded(alone, nullptr);
  call_everything(unrecorded);
  EXPECT_EQ(alone.so_far().flight_time_s, 5);
  EXPECT_EQ(alone.so_far().programs, "DEPART");
}

using console::testing::read_file;
// The flight so far, through the hand-over option's text and back, as the next process reads
// it (the command line that carries it is tried in app/tests/hand_over_test.cpp).
recorder::FlightSoFar handed_over(const recorder::FlightSoFar& so_far) {
  const std::string argument = recorder::flight_so_far_argument(so_far);
  const auto back = recorder::parse_flight_so_far(argument);
  EXPECT_TRUE(back) << argument;
  return back.value_or(recorder::FlightSoFar{});
}

void expect_same(const recorder::FlightSoFar& got, const recorder::FlightSoFar& expected) {
  EXPECT_EQ(got.date, expected.date);
  EXPECT_EQ(got.start_time, expected.start_time);
  EXPECT_EQ(got.programs, expected.programs);
  EXPECT_EQ(got.flight_time_s, expected.flight_time_s);
  EXPECT_EQ(got.last_clock, expected.last_clock);
}

// The reference flight, recorded headless, fed to one tally and to two that hand over at the
// recording's own hand-over: both count what the recording holds, the 590 seconds of the
// flight's logbook row.
TEST(Tally, AHandOverBetweenProcessesLosesNothingOfTheCount) {
  TempDir dir;
  setenv("XDG_DATA_HOME", dir.path().c_str(), 1);
  const fs::path path = dir / "flight.txt";
  const console::testing::BatchRun run = console::testing::run_batch(
      DEPART_EXECUTABLE,
      {"--headless", "--start", console::testing::reference_start("station_112_8"), "--record",
       path.string()},
      read_file(std::string(AIRLINER_SOURCE_DIR) + "/flights/station_112_8.flight") + "\nstatus\n");
  ASSERT_EQ(run.status, 0) << run.output;
  std::string error;
  const auto recording = recorder::load(path, error);
  ASSERT_TRUE(recording) << error;

  recorder::Tally whole, first, second;
  for (recorder::Tally* tally : {&whole, &first}) {
    tally->begin(recording->date, recording->start_time);
  }
  recorder::Tally* after_hand_over = &first;
  for (const recorder::Record& record : recording->records) {
    if (record.kind == recorder::Record::kProgram && record.text == "skyroute") {
      second.resume(handed_over(first.so_far()));
      after_hand_over = &second;
    }
    for (recorder::Tally* tally : {&whole, after_hand_over}) {
      if (record.kind == recorder::Record::kProgram) tally->program(record.text);
      if (record.kind == recorder::Record::kClock) tally->clock(record.cycle, record.text);
    }
  }
  ASSERT_EQ(after_hand_over, &second) << "the recording holds no hand-over";
  EXPECT_GT(first.so_far().flight_time_s, 0);
  expect_same(second.so_far(), whole.so_far());
  EXPECT_EQ(whole.so_far().flight_time_s, 590);
  EXPECT_EQ(whole.so_far().programs, "DEPART+SKYROUTE");
  // And the row the program logged at the end is that count.
  const auto rows = query_rows(dir / "airliner" / "logbook.sqlite",
                               "SELECT date, start_time, programs, flight_time_s FROM flights");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0], (std::vector<std::string>{whole.so_far().date, whole.so_far().start_time,
                                               "DEPART+SKYROUTE", "590.0"}));
  unsetenv("XDG_DATA_HOME");
}

TEST(Tally, TheHandOverTextIsReadBackExactlyInAnyLocale) {
  const recorder::FlightSoFar so_far{"2026-12-13", "23:59:59", "DEPART", 446.5 + 1e-9, "00:07:26"};
  expect_same(handed_over(so_far), so_far);

  // What a hand-over never writes is refused, with one line.
  for (const char* bad : {"", "2026-12-13,07:12:44,DEPART,446", "2026-12-13,07:12:44,DEPART,-1,",
                          "2026-12-13,07:12:44,LUNAR,446,", "2026-12-13,25:00:00,DEPART,446,",
                          "2026-12-13,07:12:44,DEPART,446,7:00", "2026-1-13,07:12:44,DEPART,4,",
                          "2026-12-13,07:12:44,DEPART,nan,", "2026-12-13,07:12:44,DEPART,4,,"}) {
    EXPECT_FALSE(recorder::parse_flight_so_far(bad)) << bad;
  }

  // Written where numbers take a decimal comma, read back where they take a point.
  const std::string locpath = console::testing::decimal_comma_locpath();
  if (locpath.empty()) GTEST_SKIP() << "the decimal comma locale cannot be built here";
  setenv("LOCPATH", locpath.c_str(), 1);
  ASSERT_NE(std::setlocale(LC_ALL, console::testing::kDecimalCommaLocale), nullptr);
  const std::string argument = recorder::flight_so_far_argument(so_far);
  std::setlocale(LC_ALL, "C");
  unsetenv("LOCPATH");
  EXPECT_EQ(argument.find("446,"), std::string::npos) << argument;
  const auto back = recorder::parse_flight_so_far(argument);
  ASSERT_TRUE(back) << argument;
  expect_same(*back, so_far);
}

}  // namespace
