// The terminal front end and the conventions of the terminal it runs in: NO_COLOR leaves the
// colours to the terminal and shows the reverse cells in its own reverse video, and a terminal
// that cannot hide the cursor (vt100) gets it parked on a blank cell, except at a prompt.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>

#include "console/testing/tmux_session.h"

namespace {

using console::testing::TmuxSession;

const std::string kDemo = CONSOLE_DEMO_PATH;

#define RETURN_WITHOUT_TMUX(session) \
  if (!(session).available()) return  // the session has failed the test

std::string headless_fixture_text() {
  std::string out;
  FILE* pipe = popen((kDemo + " --headless <<'EOF'\nscreen\nattrs\nEOF\n").c_str(), "r");
  char buf[4096];
  std::size_t n = 0;
  while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
  pclose(pipe);
  return out;
}

// Every SGR parameter in a capture with escapes ("38;5;1" counts as 38, 5 and 1).
std::set<int> sgr_codes(const std::string& capture) {
  std::set<int> codes;
  for (std::size_t at = 0; (at = capture.find("\x1b[", at)) != std::string::npos;) {
    const std::size_t end = capture.find_first_not_of("0123456789;", at + 2);
    if (end == std::string::npos) break;
    if (capture[end] == 'm') {
      std::istringstream params(capture.substr(at + 2, end - at - 2));
      for (std::string code; std::getline(params, code, ';');) {
        codes.insert(code.empty() ? 0 : std::atoi(code.c_str()));
      }
    }
    at = end;
  }
  return codes;
}

// A colour of the program's own: a foreground or background colour, not the terminal's default
// (39, 49).
bool sets_a_colour(int code) {
  return (code >= 30 && code <= 38) || (code >= 40 && code <= 48) || (code >= 90 && code <= 97) ||
         (code >= 100 && code <= 107);
}

std::string listed(const std::set<int>& codes) {
  std::string out;
  for (int code : codes) out += std::to_string(code) + " ";
  return out;
}

TEST(TerminalConventions, NoColorLeavesTheColoursToTheTerminalAndKeepsReverseVideo) {
  const std::string expected = headless_fixture_text();
  struct Case {
    const char* environment;  // how the demo is started
    bool colours;
  };
  const Case cases[] = {
      {"env -u NO_COLOR", true},
      {"env NO_COLOR=", true},  // set but empty: the convention does not apply
      {"env NO_COLOR=1", false},
      {"env NO_COLOR=yes TERM=xterm", false},
  };
  for (const Case& c : cases) {
    TmuxSession tmux;
    RETURN_WITHOUT_TMUX(tmux);
    tmux.start(80, 25, std::string(c.environment) + " " + kDemo + "; sleep 30");
    ASSERT_TRUE(tmux.wait_for_text("ROW 25")) << c.environment << ":\n" << tmux.capture();
    // The same cells in reverse video either way (SGR 7, or black on light grey).
    std::string shown, capture;
    EXPECT_TRUE(tmux.wait_for([&] {
      capture = tmux.capture(true);
      shown = console::testing::fixture_from_capture(capture);
      return shown == expected;
    })) << c.environment
        << ": the terminal shows:\n"
        << shown << "the cell buffer is:\n"
        << expected;
    const std::set<int> codes = sgr_codes(capture);
    bool any_colour = false;
    for (int code : codes) any_colour = any_colour || sets_a_colour(code);
    EXPECT_EQ(any_colour, c.colours) << c.environment << ": SGR codes " << listed(codes);
    EXPECT_EQ(codes.count(7) == 1, !c.colours)
        << c.environment << ": reverse video (SGR 7) in " << listed(codes);
  }
}

TEST(TerminalConventions, ACursorThatCannotBeHiddenIsParkedOnABlankCellOutsideAPrompt) {
  const std::string expected = headless_fixture_text();
  TmuxSession tmux;
  RETURN_WITHOUT_TMUX(tmux);
  // vt100 has no way to hide the cursor, nor colours.
  tmux.start(80, 25, "TERM=vt100 " + kDemo + "; sleep 30");
  ASSERT_TRUE(tmux.wait_for_text("ROW 25")) << tmux.capture();
  std::string shown;
  EXPECT_TRUE(tmux.wait_for([&] {
    shown = console::testing::fixture_from_capture(tmux.capture(true));
    return shown == expected;
  })) << "the terminal shows:\n"
      << shown << "the cell buffer is:\n"
      << expected;
  // Row 25, column 80: the demo's own row 25 text ends long before it.
  EXPECT_TRUE(tmux.wait_for([&] { return tmux.cursor_position() == "25,80"; }))
      << tmux.cursor_position();
  // A key's line, drawn after the panel, leaves it there too.
  tmux.send_keys("7");
  ASSERT_TRUE(tmux.wait_for_text("KEY 55"));
  EXPECT_TRUE(tmux.wait_for([&] { return tmux.cursor_position() == "25,80"; }))
      << tmux.cursor_position();
  // At a prompt the cursor shows where the typing goes...
  tmux.send_keys("N");
  ASSERT_TRUE(tmux.wait_for_text("NUMBER ?"));
  EXPECT_TRUE(tmux.wait_for([&] { return tmux.cursor_position() == "12,10"; }))
      << tmux.cursor_position();
  tmux.send_keys("4");
  EXPECT_TRUE(tmux.wait_for([&] { return tmux.cursor_position() == "12,11"; }))
      << tmux.cursor_position();
  // ...and after it, it is parked again.
  tmux.send_keys("2\r");
  ASSERT_TRUE(tmux.wait_for_text("GOT 42"));
  EXPECT_TRUE(tmux.wait_for([&] { return tmux.cursor_position() == "25,80"; }))
      << tmux.cursor_position();
}

}  // namespace
