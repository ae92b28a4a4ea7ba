#pragma once
// Runs a program in a real terminal (a tmux pane of a chosen size) for tests, and reads back
// what the terminal shows in the fixture form of screen_fixture.h.

#include <filesystem>
#include <functional>
#include <string>

#include "console/testing/temporary_folder.h"

namespace console::testing {

class TmuxSession {
 public:
  // A tmux server of its own for the present test, its socket in a temporary folder of the
  // session's own; without tmux `available()` is false and the test has failed. The
  // destructor ends the server and what the test started in the pane, then removes the
  // folder.
  TmuxSession();
  ~TmuxSession();
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  bool available() const { return available_; }
  // A scratch directory for the test's files, removed with the session.
  const std::filesystem::path& dir() const { return folder_.path(); }
  // What the pane's programs take as XDG_DATA_HOME (a folder in dir()): their recordings and
  // logbook stay with the session. It holds the coach's choice "off" (airliner/coach), so
  // that row 25 is the programs' own unless a test turns the coach on.
  std::filesystem::path data_home() const { return dir() / "data"; }

  // Starts `shell_command` under sh in a pane of width x height (UTF-8, xterm-256color, and
  // XDG_DATA_HOME at data_home()).
  void start(int width, int height, const std::string& shell_command);
  // The pane's text; with `escapes` its attributes as SGR sequences; `history` rows of
  // scrollback above it.
  std::string capture(bool escapes = false, int history = 0);
  void send_keys(const std::string& literal);
  // One key by its tmux name ("Up", "KP8", "Enter", "C-c").
  void send_key_name(const std::string& name);
  // Makes the pane (and its window) this size.
  void resize(int width, int height);
  // "cursor=0|1 alternate=0|1": whether the pane shows its cursor and uses the alternate
  // screen.
  std::string pane_flags();
  // "ROW,COLUMN": where the pane's cursor is, counted from 1 as the programs count.
  std::string cursor_position();
  // The process id of the pane's first process, which leads the session of the pane's
  // terminal; 0 when there is no pane.
  int pane_pid();
  // Closes the pane the way a user closes a terminal window: its terminal hangs up.
  void kill_pane();
  // From now on, everything the pane's programs write to the terminal is also appended, as it
  // comes, to the file `name` in dir() (what the terminal was sent, not what it shows).
  void record_output(const std::string& name);
  // Polls for up to 15 seconds.
  bool wait_for(const std::function<bool()>& done);
  bool wait_for_text(const std::string& text);
  // True once the file exists and is not empty.
  bool wait_for_file(const std::string& name);
  std::string read_file(const std::string& name) const;

 private:
  std::string tmux(const std::string& args);

  bool available_ = false;
  TemporaryFolder folder_{"airliner-tmux"};
  std::string socket_;    // the server's socket, in the folder
  bool started_ = false;  // a server was started
};

// The top 25 rows of an 80-column capture with escapes, in fixture form: 25 text rows, ".",
// 25 colour rows ('#' where the cell shows black on light grey or reverse video), ".".
// Cells drawn in the terminal's line-drawing set show as the box characters they stand for.
std::string fixture_from_capture(const std::string& capture_with_escapes);

}  // namespace console::testing
