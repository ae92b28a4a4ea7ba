// The program itself, run headless as a user would drive it.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Runs the executable with the driver commands on its standard input; returns its output
// lines.
std::vector<std::string> run_headless(const std::string& commands) {
  // Named by process, so that test runs of two build trees never share the files.
  const std::string stem =
      ::testing::TempDir() + "skyroute_core_headless_" + std::to_string(::getpid());
  const std::string in_path = stem + "_in.txt";
  const std::string out_path = stem + "_out.txt";
  std::ofstream(in_path) << commands;
  const std::string command = std::string("'") + SKYROUTE_EXECUTABLE + "' --headless < '" +
                              in_path + "' > '" + out_path + "'";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  std::vector<std::string> lines;
  {
    std::ifstream out(out_path);
    for (std::string line; std::getline(out, line);) lines.push_back(line);
  }
  std::remove(in_path.c_str());
  std::remove(out_path.c_str());
  return lines;
}

// One screen or colour-map dump: 25 rows of 80 cells (UTF-8 for the box characters) and ".".
struct Dump {
  std::vector<std::string> rows;
  // Cells of a row (1-25) from a column (1-80), counted in characters, not bytes.
  std::string cells(int row, int column, int width) const {
    const std::string& text = rows.at(static_cast<std::size_t>(row - 1));
    std::string out;
    int at = 1;
    for (std::size_t i = 0; i < text.size();) {
      std::size_t n = 1;
      const auto lead = static_cast<unsigned char>(text[i]);
      if (lead >= 0xE0) {
        n = 3;
      } else if (lead >= 0xC0) {
        n = 2;
      }
      if (at >= column && at < column + width) out += text.substr(i, n);
      i += n;
      ++at;
    }
    return out;
  }
};

class Output {
 public:
  explicit Output(std::vector<std::string> lines) : lines_(std::move(lines)) {}
  std::string line() { return next_ < lines_.size() ? lines_[next_++] : "<end of output>"; }
  Dump dump() {
    Dump d;
    for (int i = 0; i < 25; ++i) d.rows.push_back(line());
    EXPECT_EQ(line(), ".");
    return d;
  }

 private:
  std::vector<std::string> lines_;
  std::size_t next_ = 0;
};

TEST(CoreHeadless, TypedFrequencyPromptAndTheWaitInOneTimeStep) {
  Output out(
      run_headless("cycles 1\n"
                   "key V\n"
                   "cycles 1\n"
                   "status\nscreen\nattrs\n"
                   "run 12\n"
                   "type 115.9\n"
                   "cycles 1\n"
                   "status\nscreen\nattrs\n"
                   "quit\n"));

  // Waiting at the prompt: the clock stands, the prompt shows in the reverse bar.
  EXPECT_EQ(out.line(), "program=SKYROUTE ended=0 waiting=1 clock=12:00:00 cycle=2");
  const Dump waiting = out.dump();
  const Dump waiting_attrs = out.dump();
  EXPECT_EQ(waiting.cells(15, 56, 16), "VOR FREQ ?      ");
  EXPECT_EQ(waiting_attrs.cells(15, 56, 16), std::string(11, '#') + ".....");
  EXPECT_EQ(waiting.cells(2, 1, 6), "195480");

  // After typing: prompt erased to a reverse bar, the frequency shown, and the time step of
  // that cycle covered the 12 seconds of the wait (10 pounds a second, 12/60 of 6,704 fpm).
  EXPECT_EQ(out.line(), "program=SKYROUTE ended=0 waiting=0 clock=12:00:13 cycle=3");
  const Dump typed = out.dump();
  const Dump typed_attrs = out.dump();
  EXPECT_EQ(typed.cells(15, 56, 16), std::string(16, ' '));
  EXPECT_EQ(typed_attrs.cells(15, 56, 17), std::string(16, '#') + ".");
  EXPECT_EQ(typed.cells(12, 39, 9), "115.9 MHZ");
  EXPECT_EQ(typed.cells(2, 1, 6), "195360");
  EXPECT_EQ(typed.cells(5, 56, 6), " 3,241");
  EXPECT_EQ(out.line(), "<end of output>");
}

}  // namespace
