#pragma once
// A program run as a separate process for tests, driven through the headless driver's
// commands on its standard input: interactively, one command and answer at a time, or as a
// batch of commands with the whole output and the exit status read at the end.
//
// A program that stops answering for 30 seconds, dies, or answers out of turn throws
// std::runtime_error, which fails the test with the reason instead of hanging it.

#include <sys/types.h>

#include <string>
#include <vector>

namespace console::testing {

// The pace every program started here runs at unless the test names another. The tests and
// their flights were made for five cycles a second: naming it keeps them flying the same
// flights whatever the programs' default.
inline constexpr int kTestPace = 5;

// One `screen` answer (25 rows of 80 cells, each one character, UTF-8 for box characters)
// and, when it was read with it, the `attrs` answer of the same moment ('#' reverse, '.'
// normal). Rows count 1-25 and columns 1-80, as on the screen.
class ScreenDump {
 public:
  static constexpr int kRows = 25;
  static constexpr int kColumns = 80;

  // Throws unless the rows have the driver's shape; `attrs_rows` may be left empty.
  explicit ScreenDump(const std::vector<std::string>& text_rows,
                      const std::vector<std::string>& attrs_rows = {});

  const std::string& cell(int row, int column) const;
  // `width` cells from (row, column) on.
  std::string text(int row, int column, int width) const;
  // A whole row, and all rows in order (rows()[0] is row 1).
  std::string row(int row) const;
  std::vector<std::string> rows() const;

  // The colour map of `width` cells from (row, column) on; throws if none was read.
  std::string attrs(int row, int column, int width) const;
  bool reverse(int row, int column) const;

 private:
  void check_range(int row, int column, int width) const;

  std::vector<std::vector<std::string>> cells_;
  std::vector<std::string> attrs_;
};

// `executable --headless args...` on a pair of pipes. The destructor asks it to quit, and
// kills it if it has not gone after a grace period.
class HeadlessProcess {
 public:
  HeadlessProcess(const std::string& executable, const std::vector<std::string>& args = {});
  ~HeadlessProcess();
  HeadlessProcess(const HeadlessProcess&) = delete;
  HeadlessProcess& operator=(const HeadlessProcess&) = delete;

  // One command line ("key <ENTER>", "run 7", ...).
  void send(const std::string& command);
  // A key for the next cycle that reads keys, named as the driver names them ("<ENTER>").
  void key(const std::string& name) { send("key " + name); }
  // One key for each character of `text`.
  void keys(const std::string& text) { send("keys " + text); }
  // A line for the next typed-input prompt.
  void type(const std::string& line) { send("type " + line); }
  // `n` cycles; `key_name`, if given, is read by the first of them.
  void cycles(int n, const std::string& key_name = "");
  // Time for the program to spend, as the driver reads it ("7", "0.5").
  void run(const std::string& seconds) { send("run " + seconds); }

  // The next line of output.
  std::string read_line();
  ScreenDump screen();
  // The colour map alone: 25 rows of '#' and '.'.
  std::vector<std::string> attrs();
  // The screen and the colour map of the same moment.
  ScreenDump screen_with_attrs();
  // "program=X ended=0|1 waiting=0|1 clock=HH:MM:SS cycle=N".
  std::string status();
  bool ended();
  // False once the process has exited.
  bool running();
  // Waits for the program to end (after "quit"), killing it after the answer timeout; returns
  // the wait status. Nothing is sent to it afterwards.
  int wait();
  // Sends `signal` to the program (by its process id) and waits for it to end; returns the
  // wait status. Nothing is sent to it afterwards.
  int kill(int signal);

 private:
  // The 25 rows and the end mark that answer `command`.
  std::vector<std::string> read_dump(const std::string& command);
  // Throws with `what` and the last command; `gone` when the process is ending, to tell how.
  [[noreturn]] void fail(const std::string& what, bool gone = false);

  std::string name_;  // the executable's file name, for messages
  pid_t pid_ = -1;
  int in_ = -1;
  int out_ = -1;
  std::string buffer_;
  std::string last_command_;
};

// What a batch run left behind.
struct BatchRun {
  int status = -1;                 // exit code; -1 when the process ended by a signal
  std::string output;              // all of it
  std::vector<std::string> lines;  // the same, line by line
  std::string command;             // the command line, for failure messages
};

enum class Stderr {
  kPassThrough,  // to the test's own standard error
  kMerged,       // into the output, as a shell's 2>&1
};

// Runs `executable --pace 5 args...` (no --headless is added) with `input` on its standard input,
// until it exits.
BatchRun run_batch(const std::string& executable, const std::vector<std::string>& args,
                   const std::string& input, Stderr standard_error = Stderr::kPassThrough);

}  // namespace console::testing
