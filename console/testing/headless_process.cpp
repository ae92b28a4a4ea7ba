#include "console/testing/headless_process.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <thread>

#include "console/testing/utf8_cells.h"

namespace console::testing {

namespace {

using Clock = std::chrono::steady_clock;

// Long enough for a sanitizer build on a busy machine; a program silent for longer has hung.
constexpr std::chrono::seconds kAnswerTimeout{30};
// Time for a program to leave after "quit" or the end of its input before it is killed.
constexpr std::chrono::seconds kShutdownGrace{5};

[[noreturn]] void throw_error(const std::string& message) {
  throw std::runtime_error(message);
}

// Milliseconds left until `deadline`, as poll wants them.
int millis_until(Clock::time_point deadline) {
  const auto left =
      std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return static_cast<int>(std::clamp<std::int64_t>(left, 0, 60'000));
}

// Keeps a pipe end off descriptors 0-2, which the child's dup2 calls would overwrite when the
// test itself runs with them closed.
int above_stdio(int fd) {
  if (fd > STDERR_FILENO) return fd;
  const int moved = fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
  close(fd);
  return moved;
}

// Close-on-exec: an end inherited by another child would keep this one from ever seeing the
// end of its input.
void open_pipe(std::array<int, 2>& fds) {
  if (pipe2(fds.data(), O_CLOEXEC) != 0) throw_error("pipe failed");
  fds[0] = above_stdio(fds[0]);
  fds[1] = above_stdio(fds[1]);
  if (fds[0] < 0 || fds[1] < 0) throw_error("pipe failed");
}

void close_fd(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

std::string describe_exit(int wait_status) {
  if (WIFEXITED(wait_status)) return "exit status " + std::to_string(WEXITSTATUS(wait_status));
  if (WIFSIGNALED(wait_status)) return "killed by signal " + std::to_string(WTERMSIG(wait_status));
  return "wait status " + std::to_string(wait_status);
}

// Waits for the process to exit until `deadline`, then kills it. Returns its wait status;
// `killed` tells whether it had to be killed.
int reap(pid_t pid, Clock::time_point deadline, bool* killed = nullptr) {
  int status = 0;
  for (;;) {
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (done < 0 && errno != EINTR) return -1;
    if (Clock::now() >= deadline) {
      kill(pid, SIGKILL);
      while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
      if (killed != nullptr) *killed = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return status;
}

struct Child {
  pid_t pid = -1;
  int in = -1;   // its standard input, non-blocking on this side
  int out = -1;  // its standard output (and error when merged)
};

std::string command_line(const std::string& executable, const std::vector<std::string>& args) {
  std::string line = executable;
  for (const auto& arg : args) line += " " + arg;
  return line;
}

// Starts `executable args...` on pipes; throws when it cannot be started at all.
Child spawn(const std::string& executable, const std::vector<std::string>& args,
            bool merge_stderr) {
  // A program that has gone must fail the test, not end the test process by a broken pipe.
  std::signal(SIGPIPE, SIG_IGN);

  // The pace comes first, so that a test's own --pace overrides it.
  std::vector<std::string> words{executable, "--pace", std::to_string(kTestPace)};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  std::array<int, 2> to_child{-1, -1}, from_child{-1, -1}, exec_error{-1, -1};
  try {
    open_pipe(to_child);
    open_pipe(from_child);
    // Written by the child only if exec fails; closed unwritten by a successful exec.
    open_pipe(exec_error);
  } catch (...) {
    for (int fd :
         {to_child[0], to_child[1], from_child[0], from_child[1], exec_error[0], exec_error[1]}) {
      if (fd >= 0) close(fd);
    }
    throw;
  }
  const pid_t pid = fork();
  if (pid == 0) {
    // Only async-signal-safe calls between fork and exec.
    dup2(to_child[0], STDIN_FILENO);
    dup2(from_child[1], STDOUT_FILENO);
    if (merge_stderr) dup2(from_child[1], STDERR_FILENO);
    // The ignored SIGPIPE would be inherited; the program gets the default a shell gives it.
    signal(SIGPIPE, SIG_DFL);
    execv(argv[0], argv.data());
    const int error = errno;
    [[maybe_unused]] const ssize_t reported = write(exec_error[1], &error, sizeof error);
    _exit(127);
  }
  close(to_child[0]);
  close(from_child[1]);
  close(exec_error[1]);
  if (pid < 0) {
    close(to_child[1]);
    close(from_child[0]);
    close(exec_error[0]);
    throw_error("fork failed");
  }
  int error = 0;
  ssize_t got = 0;
  do {
    got = read(exec_error[0], &error, sizeof error);
  } while (got < 0 && errno == EINTR);
  close(exec_error[0]);
  if (got > 0) {
    close(to_child[1]);
    close(from_child[0]);
    reap(pid, Clock::now() + kShutdownGrace);
    throw_error("cannot run " + executable + ": " + std::strerror(error));
  }
  fcntl(to_child[1], F_SETFL, fcntl(to_child[1], F_GETFL) | O_NONBLOCK);
  return {pid, to_child[1], from_child[0]};
}

enum class Written { kAll, kReaderGone, kTimedOut };

// Writes all of `data` to the non-blocking `fd`, unless the reader has gone or has taken
// nothing for the answer timeout.
Written write_all(int fd, std::string_view data) {
  auto deadline = Clock::now() + kAnswerTimeout;
  while (!data.empty()) {
    const ssize_t n = write(fd, data.data(), data.size());
    if (n > 0) {
      data.remove_prefix(static_cast<std::size_t>(n));
      deadline = Clock::now() + kAnswerTimeout;
    } else if (n < 0 && errno == EAGAIN) {
      pollfd ready{fd, POLLOUT, 0};
      if (poll(&ready, 1, millis_until(deadline)) == 0) return Written::kTimedOut;
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      return Written::kReaderGone;
    }
  }
  return Written::kAll;
}

std::vector<std::string> cells_of(const std::string& row) {
  return utf8_cells(row);
}

std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace

// ---------------------------------------------------------------------------- ScreenDump

ScreenDump::ScreenDump(const std::vector<std::string>& text_rows,
                       const std::vector<std::string>& attrs_rows) {
  if (text_rows.size() != static_cast<std::size_t>(kRows)) {
    throw_error("a screen of " + std::to_string(text_rows.size()) + " rows");
  }
  for (std::size_t i = 0; i < text_rows.size(); ++i) {
    auto cells = cells_of(text_rows[i]);
    if (cells.size() != static_cast<std::size_t>(kColumns)) {
      throw_error("screen row " + std::to_string(i + 1) + " of " + std::to_string(cells.size()) +
                  " cells: |" + text_rows[i] + "|");
    }
    cells_.push_back(std::move(cells));
  }
  if (attrs_rows.empty()) return;
  if (attrs_rows.size() != static_cast<std::size_t>(kRows)) {
    throw_error("a colour map of " + std::to_string(attrs_rows.size()) + " rows");
  }
  for (std::size_t i = 0; i < attrs_rows.size(); ++i) {
    const std::string& row = attrs_rows[i];
    if (row.size() != static_cast<std::size_t>(kColumns) ||
        row.find_first_not_of("#.") != std::string::npos) {
      throw_error("colour map row " + std::to_string(i + 1) + " is not 80 of '#' and '.': |" + row +
                  "|");
    }
  }
  attrs_ = attrs_rows;
}

void ScreenDump::check_range(int row, int column, int width) const {
  if (row < 1 || row > kRows || column < 1 || width < 0 || column + width - 1 > kColumns) {
    throw std::out_of_range("no screen cells at row " + std::to_string(row) + ", column " +
                            std::to_string(column) + ", width " + std::to_string(width));
  }
}

const std::string& ScreenDump::cell(int row, int column) const {
  check_range(row, column, 1);
  return cells_[row - 1][column - 1];
}

std::string ScreenDump::text(int row, int column, int width) const {
  check_range(row, column, width);
  std::string out;
  for (int c = column; c < column + width; ++c) out += cells_[row - 1][c - 1];
  return out;
}

std::string ScreenDump::row(int row) const {
  return text(row, 1, kColumns);
}

std::vector<std::string> ScreenDump::rows() const {
  std::vector<std::string> out;
  for (int r = 1; r <= kRows; ++r) out.push_back(row(r));
  return out;
}

std::string ScreenDump::attrs(int row, int column, int width) const {
  if (attrs_.empty()) throw_error("the colour map was not read with this screen");
  check_range(row, column, width);
  return attrs_[row - 1].substr(column - 1, width);
}

bool ScreenDump::reverse(int row, int column) const {
  return attrs(row, column, 1) == "#";
}

// ----------------------------------------------------------------------- HeadlessProcess

HeadlessProcess::HeadlessProcess(const std::string& executable,
                                 const std::vector<std::string>& args)
    : name_(std::filesystem::path(executable).filename().string()) {
  std::vector<std::string> all{"--headless"};
  all.insert(all.end(), args.begin(), args.end());
  const Child child = spawn(executable, all, false);
  pid_ = child.pid;
  in_ = child.in;
  out_ = child.out;
}

HeadlessProcess::~HeadlessProcess() {
  const auto deadline = Clock::now() + kShutdownGrace;
  if (in_ >= 0) {
    // Without waiting: should the pipe be full, the end of input below ends the driver too.
    const std::string_view quit = "quit\n";
    [[maybe_unused]] const ssize_t sent = write(in_, quit.data(), quit.size());
    close_fd(in_);
  }
  // What is left unread, so that a program still writing reaches the quit.
  while (out_ >= 0) {
    pollfd ready{out_, POLLIN, 0};
    const int polled = poll(&ready, 1, millis_until(deadline));
    if (polled < 0 && errno == EINTR) continue;
    std::array<char, 4096> chunk{};
    if (polled <= 0 || read(out_, chunk.data(), chunk.size()) <= 0) close_fd(out_);
  }
  if (pid_ > 0) reap(pid_, deadline);
}

void HeadlessProcess::fail(const std::string& what, bool gone) {
  std::string message = name_ + " " + what;
  if (!last_command_.empty()) message += " (last command: '" + last_command_ + "')";
  if (gone && pid_ > 0) {
    // It is on its way out; how it ended is most of the story.
    message += "; " + describe_exit(reap(pid_, Clock::now() + kShutdownGrace));
    pid_ = -1;
  }
  throw_error(message);
}

void HeadlessProcess::send(const std::string& command) {
  last_command_ = command;
  switch (write_all(in_, command + "\n")) {
    case Written::kAll:
      return;
    case Written::kReaderGone:
      fail("has stopped reading commands", true);
    case Written::kTimedOut:
      fail("has read no commands for " + std::to_string(kAnswerTimeout.count()) + " seconds");
  }
}

void HeadlessProcess::cycles(int n, const std::string& key_name) {
  if (!key_name.empty()) key(key_name);
  send("cycles " + std::to_string(n));
}

std::string HeadlessProcess::read_line() {
  auto deadline = Clock::now() + kAnswerTimeout;
  for (;;) {
    const auto newline = buffer_.find('\n');
    if (newline != std::string::npos) {
      std::string line = buffer_.substr(0, newline);
      buffer_.erase(0, newline + 1);
      return line;
    }
    if (out_ < 0) fail("has closed its output", true);
    pollfd ready{out_, POLLIN, 0};
    const int polled = poll(&ready, 1, millis_until(deadline));
    if (polled < 0 && errno == EINTR) continue;
    if (polled == 0) {
      fail("did not answer within " + std::to_string(kAnswerTimeout.count()) + " seconds");
    }
    std::array<char, 4096> chunk{};
    const ssize_t n = read(out_, chunk.data(), chunk.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      close_fd(out_);
      fail("has closed its output", true);
    }
    buffer_.append(chunk.data(), static_cast<std::size_t>(n));
    deadline = Clock::now() + kAnswerTimeout;
  }
}

std::vector<std::string> HeadlessProcess::read_dump(const std::string& command) {
  send(command);
  std::vector<std::string> rows;
  for (int row = 0; row < ScreenDump::kRows; ++row) {
    rows.push_back(read_line());
    if (row == 0 && rows[0].rfind("error:", 0) == 0) fail("answered: " + rows[0]);
  }
  if (const std::string end = read_line(); end != ".") {
    fail("ended a dump with |" + end + "| instead of \".\"");
  }
  return rows;
}

ScreenDump HeadlessProcess::screen() {
  return ScreenDump(read_dump("screen"));
}

std::vector<std::string> HeadlessProcess::attrs() {
  return read_dump("attrs");
}

ScreenDump HeadlessProcess::screen_with_attrs() {
  const auto text = read_dump("screen");
  return ScreenDump(text, attrs());
}

std::string HeadlessProcess::status() {
  send("status");
  std::string line = read_line();
  if (line.rfind("program=", 0) != 0) fail("answered: " + line);
  return line;
}

bool HeadlessProcess::ended() {
  return status().find(" ended=1 ") != std::string::npos;
}

bool HeadlessProcess::running() {
  if (pid_ <= 0) return false;
  int status = 0;
  if (waitpid(pid_, &status, WNOHANG) != pid_) return true;
  pid_ = -1;
  return false;
}

int HeadlessProcess::wait() {
  if (pid_ <= 0) fail("was waited for, but it has already gone");
  close_fd(in_);
  // What is left unread, so that a program still writing reaches its end.
  const auto deadline = Clock::now() + kAnswerTimeout;
  while (out_ >= 0) {
    pollfd ready{out_, POLLIN, 0};
    const int polled = poll(&ready, 1, millis_until(deadline));
    if (polled < 0 && errno == EINTR) continue;
    std::array<char, 4096> chunk{};
    if (polled <= 0 || read(out_, chunk.data(), chunk.size()) <= 0) close_fd(out_);
  }
  const int status = reap(pid_, deadline);
  pid_ = -1;
  return status;
}

int HeadlessProcess::kill(int signal) {
  if (pid_ <= 0) fail("was asked to end by a signal, but it has already gone");
  ::kill(pid_, signal);
  int status = 0;
  while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  pid_ = -1;
  close_fd(in_);
  close_fd(out_);
  return status;
}

// ------------------------------------------------------------------------------ run_batch

BatchRun run_batch(const std::string& executable, const std::vector<std::string>& args,
                   const std::string& input, Stderr standard_error) {
  BatchRun run;
  run.command = command_line(executable, args);
  Child child = spawn(executable, args, standard_error == Stderr::kMerged);
  // Input and output at the same time: a long transcript fills the output pipe long before
  // the program has read all of its commands.
  std::string_view pending = input;
  if (pending.empty()) close_fd(child.in);
  auto deadline = Clock::now() + kAnswerTimeout;
  while (child.out >= 0) {
    std::array<pollfd, 2> ready{{{child.out, POLLIN, 0}, {child.in, POLLOUT, 0}}};
    // poll passes over the input once it is closed (a negative descriptor).
    const int polled = poll(ready.data(), ready.size(), millis_until(deadline));
    if (polled < 0 && errno == EINTR) continue;
    if (polled <= 0) {
      close_fd(child.in);
      close_fd(child.out);
      reap(child.pid, Clock::now());
      throw_error(run.command + " gave no output for " + std::to_string(kAnswerTimeout.count()) +
                  " seconds; killed");
    }
    if (child.in >= 0 && ready[1].revents != 0) {
      const ssize_t n = write(child.in, pending.data(), pending.size());
      if (n > 0) {
        pending.remove_prefix(static_cast<std::size_t>(n));
        deadline = Clock::now() + kAnswerTimeout;
      }
      // Done, or the program has stopped reading (it may end before the last command).
      if (pending.empty() || (n < 0 && errno != EAGAIN && errno != EINTR)) close_fd(child.in);
    }
    if (ready[0].revents != 0) {
      std::array<char, 4096> chunk{};
      const ssize_t n = read(child.out, chunk.data(), chunk.size());
      if (n > 0) {
        run.output.append(chunk.data(), static_cast<std::size_t>(n));
        deadline = Clock::now() + kAnswerTimeout;
      } else if (n == 0 || errno != EINTR) {
        close_fd(child.out);
      }
    }
  }
  close_fd(child.in);
  bool killed = false;
  const int status = reap(child.pid, Clock::now() + kAnswerTimeout, &killed);
  if (killed) throw_error(run.command + " closed its output but did not exit; killed");
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.lines = split_lines(run.output);
  return run;
}

}  // namespace console::testing
