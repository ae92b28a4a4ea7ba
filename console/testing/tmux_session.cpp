#include "console/testing/tmux_session.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string_view>
#include <thread>
#include <vector>

#include "console/testing/utf8_cells.h"

namespace console::testing {

namespace {

std::string run(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char buf[4096];
  std::size_t n = 0;
  while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
  pclose(pipe);
  return out;
}

std::string shell_quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// tmux carries the attributes from one captured row into the next.
struct Attributes {
  bool lit_background = false;
  bool reverse = false;
  bool line_drawing = false;  // between Shift Out and Shift In: the VT100 line-drawing set
};

// A character of the VT100 line-drawing set as the box character it draws.
std::string line_drawing_cell(char c) {
  static constexpr std::string_view kLetters = "jklmnqtuvwx";
  static constexpr std::string_view kBoxes[] = {"┘", "┐", "┌", "└", "┼", "─",
                                                "├", "┤", "┴", "┬", "│"};
  const std::size_t at = kLetters.find(c);
  return at == std::string_view::npos ? std::string(1, c) : std::string(kBoxes[at]);
}

// One captured row: its cells (UTF-8) and whether each shows in reverse video.
void parse_row(const std::string& line, Attributes& attributes, std::string& text,
               std::string& colours) {
  int cells = 0;
  for (std::size_t i = 0; i < line.size() && cells < 80;) {
    if (line[i] == '\x1b' && i + 1 < line.size() && line[i + 1] == '[') {
      const std::size_t end = line.find_first_of("ABCDEFGHJKSTfmnsu", i + 2);
      if (end == std::string::npos) break;
      if (line[end] == 'm') {
        std::string params = line.substr(i + 2, end - i - 2);
        if (params.empty()) params = "0";
        std::istringstream p(params);
        for (std::string code; std::getline(p, code, ';');) {
          const int n = code.empty() ? 0 : std::atoi(code.c_str());
          if (n == 0) attributes = Attributes{};
          if (n == 7) attributes.reverse = true;
          if (n == 27) attributes.reverse = false;
          if (n == 47 || n == 107) attributes.lit_background = true;
          if ((n >= 40 && n <= 46) || n == 49) attributes.lit_background = false;
        }
      }
      i = end + 1;
      continue;
    }
    if (line[i] == '\x0e' || line[i] == '\x0f') {
      attributes.line_drawing = line[i] == '\x0e';
      ++i;
      continue;
    }
    const std::size_t n = utf8_length(static_cast<unsigned char>(line[i]));
    text += attributes.line_drawing && n == 1 ? line_drawing_cell(line[i]) : line.substr(i, n);
    colours += attributes.lit_background != attributes.reverse ? '#' : '.';
    ++cells;
    i += n;
  }
  // tmux leaves out trailing blanks; they show in normal colours.
  text += std::string(80 - cells, ' ');
  colours += std::string(80 - cells, '.');
}

// The processes of the session `sid`, from /proc.
std::vector<int> session_members(int sid) {
  std::vector<int> members;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    const std::string name = entry.path().filename().string();
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream in(entry.path() / "stat");
    std::string stat;
    std::getline(in, stat);
    // pid (comm) state ppid pgrp session ...; the command name may hold blanks and brackets.
    const auto after_name = stat.rfind(')');
    if (after_name == std::string::npos) continue;
    std::istringstream fields(stat.substr(after_name + 1));
    std::string state;
    int ppid = 0, pgrp = 0, session = 0;
    if (fields >> state >> ppid >> pgrp >> session && session == sid && state != "Z") {
      members.push_back(std::atoi(name.c_str()));
    }
  }
  return members;
}

// Whether the process `pid` is the tmux server on `socket`: its command line names it.
bool serves(int pid, const std::string& socket) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/cmdline", std::ios::binary);
  const std::string command_line((std::istreambuf_iterator<char>(in)),
                                 std::istreambuf_iterator<char>());
  return command_line.find(socket) != std::string::npos;
}

}  // namespace

TmuxSession::TmuxSession() {
  available_ = std::system("tmux -V > /dev/null 2>&1") == 0;
  // The suite's set-up installs tmux: a test in a real terminal never passes without one.
  if (!available_) ADD_FAILURE() << "tmux is not installed (scripts/test installs it)";
  // A server of its own for every session, on a socket that no other test, suite or user
  // shares: one still shutting down after an earlier session cannot take this one with it.
  socket_ = (dir() / "tmux.sock").string();
  // The programs' screens are compared whole, row 25 included: the coach line, which a first
  // flight shows there, starts off as if the user had turned it off. A test of the coach
  // removes or rewrites the choice.
  std::filesystem::create_directories(data_home() / "airliner");
  std::ofstream(data_home() / "airliner" / "coach") << "off\n";
}

TmuxSession::~TmuxSession() {
  if (!available_ || !started_) return;
  // The pane's first process leads the session of the pane's terminal: every process the test
  // started there is in that session. Both ids are asked for now: a server whose last pane
  // has ended is gone, and its id may be another process's by now.
  const int pane = pane_pid();
  const int server = std::atoi(tmux("display-message -p '#{pid}'").c_str());
  tmux("kill-server");
  // The server has forked away from this process and the pane's processes are its children,
  // so they are waited for by their ids, and what outlives the hang-up is killed. Only then
  // may the folder go: nothing writes into it afterwards. The server itself lingers for a
  // second or two after its panes have gone; it is killed rather than waited for.
  std::vector<int> left;
  for (int i = 0; i < 100 && pane > 0 && !(left = session_members(pane)).empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  for (const int pid : left) ::kill(pid, SIGKILL);
  if (server > 0 && serves(server, socket_)) ::kill(server, SIGKILL);
}

std::string TmuxSession::tmux(const std::string& args) {
  return run("tmux -S " + shell_quoted(socket_) + " " + args + " 2>/dev/null");
}

void TmuxSession::start(int width, int height, const std::string& shell_command) {
  const auto script = dir() / "run.sh";
  std::ofstream(script) << shell_command << "\n";
  tmux("-f /dev/null new-session -d -s test -x " + std::to_string(width) + " -y " +
       std::to_string(height) + " " +
       shell_quoted("env TERM=xterm-256color LANG=C.UTF-8 XDG_DATA_HOME=" +
                    shell_quoted(data_home().string()) + " sh " + shell_quoted(script.string())));
  started_ = true;
}

std::string TmuxSession::capture(bool escapes, int history) {
  // -N keeps trailing blanks, which matter when they are reverse video.
  return tmux(std::string("capture-pane -p ") + (escapes ? "-e -N " : "") +
              (history > 0 ? "-S -" + std::to_string(history) + " " : "") + "-t test");
}

void TmuxSession::send_keys(const std::string& literal) {
  tmux("send-keys -t test -l -- " + shell_quoted(literal));  // "--": a literal may begin with -
}

void TmuxSession::send_key_name(const std::string& name) {
  tmux("send-keys -t test " + shell_quoted(name));
}

void TmuxSession::resize(int width, int height) {
  tmux("resize-window -t test -x " + std::to_string(width) + " -y " + std::to_string(height));
}

std::string TmuxSession::pane_flags() {
  std::string flags =
      tmux("display-message -p -t test 'cursor=#{cursor_flag} alternate=#{alternate_on}'");
  while (!flags.empty() && flags.back() == '\n') flags.pop_back();
  return flags;
}

std::string TmuxSession::cursor_position() {
  std::istringstream at(tmux("display-message -p -t test '#{cursor_y} #{cursor_x}'"));
  int row = -1, column = -1;
  if (!(at >> row >> column)) return "(no pane)";
  return std::to_string(row + 1) + "," + std::to_string(column + 1);
}

int TmuxSession::pane_pid() {
  return std::atoi(tmux("display-message -p -t test '#{pane_pid}'").c_str());
}

void TmuxSession::kill_pane() {
  tmux("kill-pane -t test");
}

void TmuxSession::record_output(const std::string& name) {
  tmux("pipe-pane -o -t test " + shell_quoted("cat >> " + shell_quoted((dir() / name).string())));
}

bool TmuxSession::wait_for(const std::function<bool()>& done) {
  for (int i = 0; i < 300; ++i) {  // up to 15 seconds on a busy machine
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

bool TmuxSession::wait_for_text(const std::string& text) {
  return wait_for([&] { return capture().find(text) != std::string::npos; });
}

bool TmuxSession::wait_for_file(const std::string& name) {
  return wait_for([&] {
    std::error_code error;
    return std::filesystem::file_size(dir() / name, error) > 0 && !error;
  });
}

std::string TmuxSession::read_file(const std::string& name) const {
  std::ifstream in(dir() / name);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string fixture_from_capture(const std::string& capture_with_escapes) {
  std::istringstream in(capture_with_escapes);
  std::string text, colours;
  Attributes attributes;
  int rows = 0;
  for (std::string line; rows < 25 && std::getline(in, line); ++rows) {
    std::string row_text, row_colours;
    parse_row(line, attributes, row_text, row_colours);
    text += row_text + "\n";
    colours += row_colours + "\n";
  }
  for (; rows < 25; ++rows) {
    text += std::string(80, ' ') + "\n";
    colours += std::string(80, '.') + "\n";
  }
  return text + ".\n" + colours + ".\n";
}

}  // namespace console::testing
