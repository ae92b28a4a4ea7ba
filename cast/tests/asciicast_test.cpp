/*
 * Checks the asciicast writer: how text becomes a JSON string's content, and how timed pieces of
 * output become events. Pieces at the same moment join into one event, and a piece timed before
 * the last joins that last one too. A UTF-8 character split between pieces moves whole into the
 * later event. The speed divides every time, the header's duration included.
 */
#include "cast/asciicast.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Asciicast, JsonStringContent) {
  struct Case {
    std::string text;
    std::string json;
  };
  const Case cases[] = {
      {"plain", "plain"},
      {"\x1b[2;5H", "\\u001b[2;5H"},
      {"quote \" back \\ ", "quote \\\" back \\\\ "},
      {"\r\n\t\b\f\x7f\x01", "\\r\\n\\t\\b\\f\\u007f\\u0001"},
      {"\xe2\x94\x80\xe2\x86\x91", "\xe2\x94\x80\xe2\x86\x91"},  // box line, arrow: kept
      {"\xf0\x9f\x9b\xab", "\xf0\x9f\x9b\xab"},                  // four bytes
      {"a\xff"
       "b",
       "a\\ufffdb"},                              // not UTF-8
      {"\xc0\xaf", "\\ufffd\\ufffd"},             // overlong
      {"\xed\xa0\x80", "\\ufffd\\ufffd\\ufffd"},  // a surrogate
      {"\xe2\x94"
       "x",
       "\\ufffd\\ufffdx"},  // cut by another character
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cast::json_string_content(c.text), c.json) << c.text;
  }
}

TEST(Asciicast, CharactersCutBetweenPiecesAreJoined) {
  cast::Asciicast cast;
  cast.output(0, "A\xe2\x94");
  cast.output(1'000'000'000,
              "\x80"
              "B\xe2");
  cast.output(2'000'000'000, "\x86\x91");
  cast.output(3'000'000'000, "\xe2");  // never finished
  // The header line is dropped, so only the events are compared.
  const std::string text = cast.text(cast::Header{});
  EXPECT_EQ(text.substr(text.find('\n') + 1),
            "[0.000000, \"o\", \"A\"]\n"
            "[1.000000, \"o\", \"\xe2\x94\x80"
            "B\"]\n"
            "[2.000000, \"o\", \"\xe2\x86\x91\"]\n"
            "[3.000000, \"o\", \"\\ufffd\"]\n");
}

TEST(Asciicast, HeaderSpeedAndEventsOfOneMoment) {
  cast::Asciicast cast(2.0);
  cast.output(0, "a");
  cast.output(0, "b");  // the same moment: one event
  // At speed 2, the 3 s piece is written at 1.500000, which is also the duration.
  cast.output(3'000'000'000, "c");
  cast.output(1'000'000'000, "d");  // never before the last
  cast::Header header;
  header.timestamp = 1797163761;
  header.title = "a \"title\"";
  header.term = "xterm-256color";
  EXPECT_EQ(cast.text(header),
            "{\"version\": 2, \"width\": 80, \"height\": 25, \"timestamp\": 1797163761, "
            "\"duration\": 1.500000, \"title\": \"a \\\"title\\\"\", \"env\": {\"TERM\": "
            "\"xterm-256color\"}}\n"
            "[0.000000, \"o\", \"ab\"]\n"
            "[1.500000, \"o\", \"cd\"]\n");
  EXPECT_EQ(cast.events(), 1);  // the last is closed only in the text
  EXPECT_DOUBLE_EQ(cast.duration_s(), 1.5);
}

}  // namespace
