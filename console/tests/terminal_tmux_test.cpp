// The real terminal front end, run in tmux at 80x25: what the terminal shows must be the
// cell buffer (characters and reverse video, row 25 included), the terminal modes must come
// back after a SIGTERM, and a terminal smaller than 80x25 is refused.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string capture(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char buf[4096];
  std::size_t n = 0;
  while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
  pclose(pipe);
  return out;
}

std::string read_file(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> split(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// One row of `tmux capture-pane -e`: its characters (UTF-8, one string per cell) and whether
// each cell is in reverse video (black on light grey, or the reverse attribute).
struct Row {
  std::vector<std::string> cells;
  std::vector<bool> reverse;
};

// tmux carries the attributes from one captured row into the next.
struct Attributes {
  bool lit_background = false;
  bool reverse_attr = false;
};

Row parse_row(const std::string& line, Attributes& attributes) {
  Row row;
  bool& lit_background = attributes.lit_background;
  bool& reverse_attr = attributes.reverse_attr;
  for (std::size_t i = 0; i < line.size();) {
    if (line[i] == '\x1b' && i + 1 < line.size() && line[i + 1] == '[') {
      const std::size_t end = line.find_first_of("ABCDEFGHJKSTfmnsu", i + 2);
      if (end == std::string::npos) break;
      if (line[end] == 'm') {
        std::string params = line.substr(i + 2, end - i - 2);
        if (params.empty()) params = "0";
        std::istringstream p(params);
        for (std::string code; std::getline(p, code, ';');) {
          const int n = code.empty() ? 0 : std::atoi(code.c_str());
          if (n == 0) lit_background = reverse_attr = false;
          if (n == 7) reverse_attr = true;
          if (n == 27) reverse_attr = false;
          if (n == 47 || n == 107) lit_background = true;
          if ((n >= 40 && n <= 46) || n == 49) lit_background = false;
        }
      }
      i = end + 1;
      continue;
    }
    std::size_t n = 1;
    const auto lead = static_cast<unsigned char>(line[i]);
    if (lead >= 0xF0) n = 4;
    else if (lead >= 0xE0) n = 3;
    else if (lead >= 0xC0) n = 2;
    row.cells.push_back(line.substr(i, n));
    row.reverse.push_back(lit_background != reverse_attr);
    i += n;
  }
  while (row.cells.size() < 80) {
    row.cells.push_back(" ");
    row.reverse.push_back(false);
  }
  return row;
}

class TmuxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::system("tmux -V > /dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is not installed";
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::path(::testing::TempDir()) / ("tmux-" + std::to_string(getpid()) + "-" + info->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    socket_ = "airliner-test-" + std::to_string(getpid()) + "-" + info->name();
  }
  void TearDown() override {
    if (!socket_.empty()) tmux("kill-server");
  }

  std::string tmux(const std::string& args) {
    return capture("tmux -L " + socket_ + " " + args + " 2>/dev/null");
  }
  // Starts a session of the given size running `command` under sh.
  void start(int width, int height, const std::string& command) {
    const fs::path script = dir_ / "run.sh";
    std::ofstream(script) << command << "\n";
    tmux("-f /dev/null new-session -d -s demo -x " + std::to_string(width) + " -y " +
         std::to_string(height) + " 'env TERM=xterm-256color LANG=C.UTF-8 sh " + script.string() +
         "'");
  }
  bool wait_for(const std::function<bool()>& done) {
    for (int i = 0; i < 300; ++i) {  // up to 15 seconds on a busy machine
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

  fs::path dir_;
  std::string socket_;
};

TEST_F(TmuxTest, TerminalShowsTheCellBufferAndRestoresModesAfterSigterm) {
  const std::string demo = CONSOLE_DEMO_PATH;
  start(80, 25,
        "stty -g > " + (dir_ / "before").string() + "; " + demo + " < /dev/tty & echo $! > " +
            (dir_ / "pid").string() + "; wait $!; echo $? > " + (dir_ / "status").string() +
            "; stty -g > " + (dir_ / "after").string() + "; sleep 30");
  // A background job of a script reads /dev/null; give the demo the terminal explicitly.
  ASSERT_TRUE(wait_for([&] { return tmux("capture-pane -p -t demo").find("ROW 25") != std::string::npos; }))
      << tmux("capture-pane -p -t demo");

  const auto expected = split(capture(demo + " --headless <<'EOF'\nscreen\nattrs\nEOF\n"));
  ASSERT_EQ(expected.size(), 52u);
  const auto shown = split(tmux("capture-pane -p -e -t demo"));
  ASSERT_GE(shown.size(), 25u);
  Attributes attributes, plain;
  for (int r = 0; r < 25; ++r) {
    const Row row = parse_row(shown[r], attributes);
    const Row want = parse_row(expected[r], plain);
    std::string got_text, want_text, got_attrs;
    for (int c = 0; c < 80; ++c) {
      got_text += row.cells[c];
      want_text += want.cells[c];
      got_attrs += row.reverse[c] ? '#' : '.';
    }
    EXPECT_EQ(got_text, want_text) << "row " << r + 1;
    EXPECT_EQ(got_attrs, expected[26 + r]) << "row " << r + 1;
  }

  const std::string pid = read_file(dir_ / "pid");
  ASSERT_FALSE(pid.empty());
  ASSERT_EQ(std::system(("kill -TERM " + pid).c_str()), 0);
  ASSERT_TRUE(wait_for([&] { return fs::exists(dir_ / "after") && fs::file_size(dir_ / "after") > 0; }));
  EXPECT_EQ(read_file(dir_ / "status"), "143\n") << "ended by the signal";
  EXPECT_EQ(read_file(dir_ / "before"), read_file(dir_ / "after")) << "terminal modes restored";
}

TEST_F(TmuxTest, RefusesATerminalSmallerThan80x25) {
  start(79, 24, std::string(CONSOLE_DEMO_PATH) + " 2> " + (dir_ / "err").string() + "; echo $? > " +
                    (dir_ / "status").string() + "; sleep 30");
  ASSERT_TRUE(wait_for([&] { return fs::exists(dir_ / "status") && fs::file_size(dir_ / "status") > 0; }));
  EXPECT_EQ(read_file(dir_ / "status"), "2\n");
  const std::string err = read_file(dir_ / "err");
  EXPECT_NE(err.find("79x24"), std::string::npos) << err;
  EXPECT_NE(err.find("80x25"), std::string::npos) << err;
}

TEST_F(TmuxTest, LastScreenStaysAfterTheProgramEnds) {
  start(80, 25, std::string(CONSOLE_DEMO_PATH) + "; echo $? > " + (dir_ / "status").string() +
                    "; sleep 30");
  ASSERT_TRUE(wait_for([&] { return tmux("capture-pane -p -t demo").find("ROW 25") != std::string::npos; }));
  tmux("send-keys -t demo q");
  ASSERT_TRUE(wait_for([&] { return fs::exists(dir_ / "status") && fs::file_size(dir_ / "status") > 0; }));
  EXPECT_EQ(read_file(dir_ / "status"), "0\n");
  // Scrollback included: with row 25 in use the screen and the prompt need 26 rows.
  const std::string after = tmux("capture-pane -p -S -30 -t demo");
  EXPECT_NE(after.find("CONSOLE DEMO"), std::string::npos) << after;
  EXPECT_NE(after.find("└──────────┘"), std::string::npos) << after;
}

TEST_F(TmuxTest, HandOverKeepsTheTerminalAndTheTimeOfDay) {
  start(80, 25,
        "stty -g > " + (dir_ / "before").string() + "; " + std::string(CONSOLE_DEMO_PATH) +
            " --start 07:59:00; echo $? > " + (dir_ / "status").string() + "; stty -g > " +
            (dir_ / "after").string() + "; sleep 30");
  ASSERT_TRUE(wait_for([&] { return tmux("capture-pane -p -t demo").find("ROW 25") != std::string::npos; }));
  tmux("send-keys -t demo 7");
  ASSERT_TRUE(wait_for([&] { return tmux("capture-pane -p -t demo").find("KEY 55") != std::string::npos; }));
  tmux("send-keys -t demo C");
  // The new program clears its screen and draws afresh: the key line is gone.
  ASSERT_TRUE(wait_for([&] { return tmux("capture-pane -p -t demo").find("KEY 55") == std::string::npos; }));
  tmux("send-keys -t demo P");
  ASSERT_TRUE(wait_for([&] { return tmux("capture-pane -p -t demo").find("PAUSED") != std::string::npos; }));
  EXPECT_NE(tmux("capture-pane -p -t demo").find("PAUSED 07:59:0"), std::string::npos)
      << "the time of day runs on from the first program";
  tmux("send-keys -t demo X");
  ASSERT_TRUE(wait_for([&] { return fs::exists(dir_ / "after") && fs::file_size(dir_ / "after") > 0; }));
  EXPECT_EQ(read_file(dir_ / "status"), "1\n");
  EXPECT_EQ(read_file(dir_ / "before"), read_file(dir_ / "after"));
  const std::string shown = tmux("capture-pane -p -t demo");
  EXPECT_NE(shown.find("cannot start no_such_program"), std::string::npos) << shown;
}

}  // namespace
