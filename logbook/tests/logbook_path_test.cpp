// Where the logbook lives: the XDG base directory rules, and the folders made for it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>

#include "logbook/logbook.h"
#include "logbook/tests/test_support.h"

namespace logbook {
namespace {

using testing::sample_flight;
using testing::TempDir;

// Sets HOME and XDG_DATA_HOME for one test and puts back what was there.
class LogbookPath : public ::testing::Test {
 protected:
  // Records each variable as it stood before the test, an unset one as nullopt, so TearDown can
  // tell an unset variable from one set to an empty value.
  void SetUp() override {
    for (const char* name : {"HOME", "XDG_DATA_HOME"}) {
      const char* value = std::getenv(name);
      saved_.push_back({name, value != nullptr ? std::optional<std::string>(value) : std::nullopt});
    }
  }
  // Puts back every saved variable through set, removing the ones that were unset before the test
  // began.
  void TearDown() override {
    for (const auto& [name, value] : saved_) set(name, value);
  }
  // A nullopt value removes the variable; a present value, even an empty one, replaces it.
  static void set(const char* name, const std::optional<std::string>& value) {
    if (value) {
      ::setenv(name, value->c_str(), 1);
    } else {
      ::unsetenv(name);
    }
  }

  // Pairs of name and prior value, filled in SetUp in the order HOME, then XDG_DATA_HOME.
  std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

TEST_F(LogbookPath, FollowsTheXdgRules) {
  struct Case {
    std::optional<std::string> xdg_data_home;
    std::optional<std::string> home;
    std::string expected;  // "" for an error
  };
  // An absolute XDG_DATA_HOME wins; an unset, empty or relative one falls back to HOME plus
  // .local/share; with no absolute HOME either, the lookup fails. E.g. "relative/data" with
  // "/home/pilot" gives /home/pilot/.local/share/airliner/logbook.sqlite.
  const Case cases[] = {
      {"/data", "/home/pilot", "/data/airliner/logbook.sqlite"},
      {"/data", std::nullopt, "/data/airliner/logbook.sqlite"},
      {std::nullopt, "/home/pilot", "/home/pilot/.local/share/airliner/logbook.sqlite"},
      {"", "/home/pilot", "/home/pilot/.local/share/airliner/logbook.sqlite"},
      {"relative/data", "/home/pilot", "/home/pilot/.local/share/airliner/logbook.sqlite"},
      {std::nullopt, std::nullopt, ""},
      {"relative/data", "", ""},
      {std::nullopt, "relative/home", ""},
  };
  // Both variables are set for every case, so nothing carries over from the case before.
  for (const Case& c : cases) {
    set("XDG_DATA_HOME", c.xdg_data_home);
    set("HOME", c.home);
    SCOPED_TRACE("XDG_DATA_HOME=" + c.xdg_data_home.value_or("(unset)") +
                 " HOME=" + c.home.value_or("(unset)"));
    const PathResult found = default_logbook_path();
    if (c.expected.empty()) {
      EXPECT_EQ(found.error, "logbook: neither XDG_DATA_HOME nor HOME names an absolute folder");
    } else {
      EXPECT_TRUE(found.ok()) << found.error;
      EXPECT_EQ(found.path, c.expected);
    }
  }
}

// Folders the logbook needs are made for the user alone; folders that were there keep their
// modes.
TEST_F(LogbookPath, MissingFoldersAreMadePrivate) {
  TempDir dir;
  // Under umask 022, a folder made with default modes would come out 0755, so finding 0700 shows
  // the code picks the mode itself.
  const mode_t old_umask = ::umask(022);
  std::filesystem::create_directory(dir / "data");
  // Set explicitly so the later check proves an existing folder keeps its mode.
  std::filesystem::permissions(dir / "data", std::filesystem::perms(0755));
  set("XDG_DATA_HOME", (dir / "data").string());
  const PathResult found = default_logbook_path();
  ASSERT_TRUE(found.ok());
  const Result added = add_flight(found.path, sample_flight("2024-05-01", "08:00:00"));
  ::umask(old_umask);
  ASSERT_TRUE(added.ok()) << added.error;
  const auto mode = [](const std::filesystem::path& path) {
    struct stat status {};
    ::stat(path.c_str(), &status);
    // Keeps the permission, setuid, setgid and sticky bits; the stat result is unchecked, so a
    // missing path reads as mode 0.
    return status.st_mode & 07777;
  };
  EXPECT_EQ(mode(dir / "data"), 0755u);
  EXPECT_EQ(mode(dir / "data" / "airliner"), 0700u);
  EXPECT_TRUE(std::filesystem::is_regular_file(dir / "data" / "airliner" / "logbook.sqlite"));

  // A relative logbook path makes its folders relative to the working folder.
  const auto cwd = std::filesystem::current_path();
  // The relative path resolves under the temporary folder; the old working folder is restored
  // before any check runs.
  std::filesystem::current_path(dir.path());
  const Result relative =
      add_flight("nested/deeper/logbook.sqlite", sample_flight("2024-05-01", "08:00:00"));
  std::filesystem::current_path(cwd);
  EXPECT_TRUE(relative.ok()) << relative.error;
  // The first missing folder is made 0700; the deeper one must exist too, or the file could not be
  // there.
  EXPECT_EQ(mode(dir / "nested"), 0700u);
  EXPECT_TRUE(std::filesystem::is_regular_file(dir / "nested" / "deeper" / "logbook.sqlite"));
}

}  // namespace
}  // namespace logbook
