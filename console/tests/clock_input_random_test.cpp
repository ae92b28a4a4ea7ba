/*
 * Checks the console's small pure helpers against fixed cases: clock readings to and from seconds
 * of the day, parsing of typed numbers and clock texts, the seeded random sequence, the key
 * queue's bound and the driver's key names. Each expectation is a worked value, so a change to
 * rounding, wrapping or accepted forms shows up here.
 */
#include <gtest/gtest.h>

#include <optional>

#include "console/clock.h"
#include "console/keys.h"
#include "console/number_input.h"
#include "console/random.h"

namespace console {
namespace {

TEST(Clock, ReadingsToSeconds) {
  EXPECT_EQ(clock_to_seconds("07:59:00"), 28740.0f);
  EXPECT_EQ(clock_to_seconds("00:00:00"), 0.0f);
  EXPECT_EQ(clock_to_seconds("23:59:59"), 86399.0f);
  EXPECT_EQ(clock_to_seconds("12:34:56"), 45296.0f);
}

// elapsed_s takes the later reading first; when it is the smaller one a day of 86,400 seconds is
// added, so 3 - 86390 + 86400 gives 13.
TEST(Clock, ElapsedCountsADayMoreAcrossMidnight) {
  EXPECT_EQ(elapsed_s(100.0f, 97.0f), 3.0f);
  EXPECT_EQ(elapsed_s(5.0f, 5.0f), 0.0f);
  EXPECT_EQ(elapsed_s(0.0f, 86399.0f), 1.0f);
  EXPECT_EQ(elapsed_s(3.0f, 86390.0f), 13.0f);
}

TEST(Clock, ReadingRoundsToTheNearestSecondAndWraps) {
  // One millisecond in nanoseconds, the unit clock_text_at takes.
  constexpr std::int64_t ms = 1'000'000;
  EXPECT_EQ(clock_text_at(28740 * kNanosPerSecond), "07:59:00");
  EXPECT_EQ(clock_text_at(28740 * kNanosPerSecond + 499 * ms), "07:59:00");
  EXPECT_EQ(clock_text_at(28740 * kNanosPerSecond + 500 * ms), "07:59:01");
  // 86399.6 seconds rounds up to 86400, which wraps to midnight; a negative time wraps back from
  // the end of the day.
  EXPECT_EQ(clock_text_at(86399 * kNanosPerSecond + 600 * ms), "00:00:00");
  EXPECT_EQ(clock_text_at(kNanosPerDay + 61 * kNanosPerSecond), "00:01:01");
  EXPECT_EQ(clock_text_at(-kNanosPerSecond), "23:59:59");
}

TEST(Clock, ParsesOnlyValidTimesOfDay) {
  EXPECT_EQ(parse_clock_text("07:59:00"), 28740);
  EXPECT_EQ(parse_clock_text("23:59:59"), 86399);
  // Each field needs two digits and colons between them, hours stop at 23 and minutes and seconds
  // at 59.
  for (const char* bad :
       {"24:00:00", "12:60:00", "12:00:60", "7:59:00", "07-59-00", "", "07:59:0x"}) {
    EXPECT_EQ(parse_clock_text(bad), std::nullopt) << bad;
  }
}

TEST(TypedNumber, AcceptsNumbersAndRejectsTheRest) {
  struct Case {
    const char* line;
    std::optional<float> value;
  };
  // Empty or blank lines read as zero; blanks may surround a number but not split it, and an
  // exponent needs digits on both sides.
  const Case cases[] = {
      {"", 0.0f},
      {"   ", 0.0f},
      {"112.8", 112.8f},
      {"115.90", 115.9f},
      {" -7", -7.0f},
      {"+3.", 3.0f},
      {".5", 0.5f},
      {"1E3", 1000.0f},
      {"2.5e-1", 0.25f},
      {"12 ", 12.0f},
      {"1E+38", 1e38f},
      {".", std::nullopt},
      {"-", std::nullopt},
      {"1.2.3", std::nullopt},
      {"12A", std::nullopt},
      {"1 2", std::nullopt},
      {"1E", std::nullopt},
      {"E5", std::nullopt},
      {"--1", std::nullopt},
      {"1E39", std::nullopt},  // beyond single precision
      {"-4E40", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(parse_typed_number(c.line), c.value) << "line '" << c.line << "'";
  }
}

TEST(Random, SplitMixSequenceIsFixedBySeed) {
  // Values from an independent implementation of the same generator.
  Random r;
  r.seed(0);
  EXPECT_FLOAT_EQ(r.next_unit(), 0.8833107948303223f);
  EXPECT_FLOAT_EQ(r.next_unit(), 0.4315279722213745f);
  EXPECT_FLOAT_EQ(r.next_unit(), 0.02643376588821411f);
  r.seed(590);
  EXPECT_FLOAT_EQ(r.next_unit(), 0.9589820504188538f);
  EXPECT_FLOAT_EQ(r.next_unit(), 0.45568615198135376f);
  r.seed(-1);
  EXPECT_FLOAT_EQ(r.next_unit(), 0.8939428925514221f);
  EXPECT_FLOAT_EQ(r.next_unit(), 0.9125971794128418f);
}

TEST(Keys, QueueHoldsFifteenKeysAndDropsTheRest) {
  KeyQueue q;
  // Twenty pushes keep fifteen; popping A frees one place, so Z is taken and comes out last.
  for (int i = 0; i < 20; ++i) q.push(std::string(1, static_cast<char>('A' + i)));
  EXPECT_EQ(q.size(), 15u);
  EXPECT_EQ(q.pop(), "A");
  q.push("Z");
  std::string last;
  while (auto k = q.pop()) last = *k;
  EXPECT_EQ(last, "Z");
}

TEST(Keys, DriverKeyNames) {
  EXPECT_EQ(parse_key_name("a"), "a");
  EXPECT_EQ(parse_key_name(" "), " ");
  EXPECT_EQ(parse_key_name("<ENTER>"), "\r");
  EXPECT_EQ(parse_key_name("<ESC>"), "\x1b");
  // Extended keys are two bytes starting with NUL; the length argument keeps that NUL, which a
  // plain C string would end at.
  EXPECT_EQ(parse_key_name("<UP>"), std::string("\0H", 2));
  EXPECT_EQ(parse_key_name("<DOWN>"), std::string("\0P", 2));
  EXPECT_EQ(parse_key_name("<F1>"), std::string("\0;", 2));
  EXPECT_EQ(parse_key_name("<F10>"), std::string("\0D", 2));
  for (const char* bad : {"", "ab", "<F11>", "<F0>", "<HOME>", "<F1", "\x01"}) {
    EXPECT_EQ(parse_key_name(bad), std::nullopt) << bad;
  }
}

}  // namespace
}  // namespace console
