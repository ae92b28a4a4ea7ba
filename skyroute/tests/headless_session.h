#pragma once
// A `skyroute --headless` process driven through its command protocol, for flights from the
// start-up that only press keys and read the screen. The executable is the one the build
// names, else the one built next to the test executable.

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace skyroute::testing {

class HeadlessSession {
 public:
  // Starts the program with the virtual clock at `start` (HH:MM:SS); the seconds of it seed
  // the weather, so a fixed start gives the same flight every time.
  explicit HeadlessSession(const std::string& start) {
#ifdef SKYROUTE_EXECUTABLE
    const std::filesystem::path program = SKYROUTE_EXECUTABLE;
#else
    const std::filesystem::path program =
        std::filesystem::read_symlink("/proc/self/exe").parent_path() / "skyroute";
#endif
    if (!std::filesystem::exists(program)) {
      throw std::runtime_error(program.string() + " is not built");
    }
    int to_child[2], from_child[2];
    if (pipe(to_child) != 0 || pipe(from_child) != 0) throw std::runtime_error("pipe failed");
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
      dup2(to_child[0], 0);
      dup2(from_child[1], 1);
      close(to_child[0]);
      close(to_child[1]);
      close(from_child[0]);
      close(from_child[1]);
      execl(program.c_str(), "skyroute", "--headless", "--start", start.c_str(),
            static_cast<char*>(nullptr));
      _exit(127);
    }
    close(to_child[0]);
    close(from_child[1]);
    in_ = to_child[1];
    out_ = from_child[0];
    signal(SIGPIPE, SIG_IGN);
  }

  ~HeadlessSession() {
    send("quit");
    close(in_);
    close(out_);
    int status = 0;
    waitpid(pid_, &status, 0);
  }

  HeadlessSession(const HeadlessSession&) = delete;
  HeadlessSession& operator=(const HeadlessSession&) = delete;

  void send(const std::string& command) {
    const std::string line = command + "\n";
    std::size_t done = 0;
    while (done < line.size()) {
      const ssize_t n = write(in_, line.data() + done, line.size() - done);
      if (n <= 0) return;  // the program has gone; the next read reports it
      done += static_cast<std::size_t>(n);
    }
  }

  // One key for the next cycle that reads keys ("<ENTER>" and the like as the driver names
  // them), and a line for the next typed-input prompt.
  void key(const std::string& k) {
    send("key " + k);
  }
  void type(const std::string& line) {
    send("type " + line);
  }
  void cycles(int n) {
    send("cycles " + std::to_string(n));
  }

  // The screen as 25 rows of 80 cells, each cell one character (UTF-8 for box characters).
  std::vector<std::vector<std::string>> screen() {
    send("screen");
    std::vector<std::vector<std::string>> rows;
    for (int row = 0; row < 25; ++row) rows.push_back(split_cells(read_line()));
    if (read_line() != ".") throw std::runtime_error("screen dump without its end mark");
    return rows;
  }

  // The screen as plain text rows, for messages and whole-row comparisons.
  std::vector<std::string> screen_rows() {
    std::vector<std::string> text;
    for (const auto& row : screen()) {
      std::string line;
      for (const auto& cell : row) line += cell;
      text.push_back(line);
    }
    return text;
  }

  // "program=.. ended=0|1 waiting=0|1 clock=HH:MM:SS cycle=N".
  std::string status() {
    send("status");
    return read_line();
  }
  bool ended() {
    return status().find(" ended=1 ") != std::string::npos;
  }

 private:
  static std::vector<std::string> split_cells(const std::string& row) {
    std::vector<std::string> cells;
    for (std::size_t i = 0; i < row.size();) {
      const auto lead = static_cast<unsigned char>(row[i]);
      const std::size_t n = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
      cells.push_back(row.substr(i, n));
      i += n;
    }
    if (cells.size() != 80)
      throw std::runtime_error("screen row of " + std::to_string(cells.size()) + " cells");
    return cells;
  }

  // One line of the program's output; a silent program for 30 seconds is a failure.
  std::string read_line() {
    for (;;) {
      const auto newline = buffer_.find('\n');
      if (newline != std::string::npos) {
        std::string line = buffer_.substr(0, newline);
        buffer_.erase(0, newline + 1);
        return line;
      }
      pollfd fd{out_, POLLIN, 0};
      if (poll(&fd, 1, 30000) <= 0) throw std::runtime_error("skyroute did not answer");
      std::array<char, 4096> chunk{};
      const ssize_t n = read(out_, chunk.data(), chunk.size());
      if (n <= 0) throw std::runtime_error("skyroute closed its output");
      buffer_.append(chunk.data(), static_cast<std::size_t>(n));
    }
  }

  pid_t pid_ = -1;
  int in_ = -1;
  int out_ = -1;
  std::string buffer_;
};

}  // namespace skyroute::testing
