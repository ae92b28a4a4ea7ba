// The coach's choice on disk: read back as written, a damaged file is no choice and is left as
// it is, a write that fails keeps the old choice, and the default follows the logbook.

#include "coach/setting.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "coach/coach.h"
#include "console/testing/files.h"
#include "console/testing/manual_host.h"
#include "console/testing/scoped_environment.h"
#include "console/testing/temporary_folder.h"

namespace {

using console::testing::ScopedEnvironment;
using console::testing::TemporaryFolder;

TEST(CoachSetting, OnForTheFirstThreeFlightsUnlessTheUserChose) {
  struct Case {
    std::optional<bool> stored;
    int flights;
    bool on;
  };
  for (const Case c : {Case{std::nullopt, 0, true}, Case{std::nullopt, 2, true},
                       Case{std::nullopt, 3, false}, Case{std::nullopt, 40, false},
                       Case{false, 0, false}, Case{true, 3, true}, Case{true, 40, true}}) {
    EXPECT_EQ(coach::on_at_start(c.stored, c.flights), c.on)
        << "stored " << (c.stored ? (*c.stored ? "on" : "off") : "nothing") << ", " << c.flights
        << " flights";
  }
}

TEST(CoachSetting, TheFileLiesBesideTheLogbook) {
  TemporaryFolder folder("airliner-coach");
  {
    ScopedEnvironment data("XDG_DATA_HOME", folder.string());
    EXPECT_EQ(coach::choice_path(), folder.path() / "airliner" / "coach");
  }
  // A relative or empty XDG_DATA_HOME is ignored for HOME's.
  for (const char* data_home : {"relative/data", ""}) {
    ScopedEnvironment data("XDG_DATA_HOME", data_home);
    ScopedEnvironment home("HOME", folder.string());
    EXPECT_EQ(coach::choice_path(), folder.path() / ".local" / "share" / "airliner" / "coach");
  }
  ScopedEnvironment data("XDG_DATA_HOME", "");
  ScopedEnvironment home("HOME", "not/absolute");
  EXPECT_FALSE(coach::choice_path());
}

TEST(CoachSetting, AChoiceIsReadBackAsWrittenInAFolderMadeForIt) {
  TemporaryFolder folder("airliner-coach");
  const auto path = folder.path() / "data" / "airliner" / "coach";
  std::string problem;
  EXPECT_FALSE(coach::read_choice(path, problem));
  EXPECT_EQ(problem, "") << "no file is no problem";
  for (const bool on : {false, true, false}) {
    ASSERT_EQ(coach::write_choice(path, on), "");
    EXPECT_EQ(coach::read_choice(path, problem), on);
    EXPECT_EQ(problem, "");
  }
  struct stat info {};
  ASSERT_EQ(::stat((folder.path() / "data").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  // Nothing is left beside it.
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(path.parent_path())) {
    (void)entry;
    ++files;
  }
  EXPECT_EQ(files, 1);
}

TEST(CoachSetting, ADamagedFileIsNoChoiceAndIsLeftAsItIs) {
  TemporaryFolder folder("airliner-coach");
  const auto path = folder.path() / "coach";
  for (const std::string& content :
       std::vector<std::string>{"yes\n", "", "on\noff\n", std::string(100, 'x')}) {
    console::testing::write_file(path, content);
    std::string problem;
    EXPECT_FALSE(coach::read_choice(path, problem)) << content;
    EXPECT_NE(problem.find(path.string()), std::string::npos) << problem;
    EXPECT_EQ(problem.find('\n'), std::string::npos) << "one line: " << problem;
    EXPECT_EQ(console::testing::read_file(path), content);
  }
}

// A write that cannot finish leaves what was there, and no new file beside it: here the
// choice's name is taken by a folder (which no one, root included, can rename a file over),
// and then a folder on the way is a file.
TEST(CoachSetting, AFailedWriteLeavesWhatWasThere) {
  TemporaryFolder folder("airliner-coach");
  const auto path = folder.path() / "coach";
  std::filesystem::create_directory(path);
  console::testing::write_file(path / "kept", "kept\n");
  const std::string problem = coach::write_choice(path, true);
  EXPECT_NE(problem.find("cannot store the choice in " + path.string()), std::string::npos)
      << problem;
  EXPECT_EQ(console::testing::read_file(path / "kept"), "kept\n");
  int entries = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
    EXPECT_EQ(entry.path().filename(), "coach");
    ++entries;
  }
  EXPECT_EQ(entries, 1);

  console::testing::write_file(folder.path() / "file", "x");
  EXPECT_NE(coach::write_choice(folder.path() / "file" / "coach", true), "");
  EXPECT_EQ(console::testing::read_file(folder.path() / "file"), "x");
}

}  // namespace

namespace {

// A choice that cannot be stored is said on row 25 for a few cycles, and the coach still
// turns on or off as asked.
TEST(CoachSetting, AChoiceThatCannotBeStoredIsSaidOnRow25) {
  TemporaryFolder folder("airliner-coach");
  console::testing::write_file(folder.path() / "file", "x");
  const auto path = folder.path() / "file" / "coach";  // a folder on the way is a file
  console::testing::TestConsole test;
  coach::Coach line(false, path);
  EXPECT_TRUE(line.key(test.console, "H"));
  EXPECT_TRUE(line.on());
  const std::string said = line.text(test.console);
  EXPECT_EQ(said.rfind("coach: cannot store the choice in " + path.string(), 0), 0u) << said;
  for (long long i = 0; i <= coach::Coach::kProblemCycles; ++i) test.console.begin_cycle();
  EXPECT_EQ(line.text(test.console), "") << "the program has not started: nothing to advise";
  EXPECT_FALSE(line.key(test.console, "J"));
  EXPECT_TRUE(line.key(test.console, "h"));
  EXPECT_FALSE(line.on());
}

}  // namespace
