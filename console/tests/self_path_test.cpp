// Finding the running executable's directory for a hand-over, also without /proc.

#include "console/self_path.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "console/testing/temporary_folder.h"

namespace {

namespace fs = std::filesystem;
using console::executable_directory;
using console::SelfPathClues;

// Three executable scripts share the name depart, so a PATH search can only pick the right one by
// comparing files, not names. Each script holds its own relative path, so their contents differ
// too.
class SelfPath : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* dir : {"bin", "other", "cwd"}) fs::create_directories(root_ / dir);
    // The running program, a different file of the same name elsewhere in PATH, and one in
    // the current directory.
    for (const char* file : {"bin/depart", "other/depart", "cwd/depart"}) {
      std::ofstream(root_ / file) << "#!/bin/sh\n" << file << "\n";
      // The files must be executable to count as PATH candidates.
      fs::permissions(root_ / file, fs::perms::owner_all);
    }
  }
  std::string at(const char* relative) const { return (root_ / relative).string(); }

  // A folder of each test's own: the tests of this file may run at the same time.
  console::testing::TemporaryFolder folder_{"airliner-self-path"};
  // Declared after `folder_`, so it is initialised from the folder once that folder exists.
  const fs::path root_ = folder_.path();
};

// Each case gives the clues in the order /proc link, argv[0], PATH, and the file the kernel ran.
// The /proc link wins outright; otherwise an argv[0] containing a slash gives its directory as
// written. Otherwise PATH entries are tried in order, and an entry counts only when its file is
// the very file that was run; a trailing slash on the entry is dropped.
TEST_F(SelfPath, EachClueInTurnAndNeverTheCurrentDirectory) {
  const std::string running = at("bin/depart");
  struct Case {
    const char* what;
    SelfPathClues clues;
    std::optional<std::string> expected;
  };
  const Case cases[] = {
      {"/proc first", {"/opt/games/depart", "depart", "", running}, "/opt/games"},
      {"argv[0] with a slash", {std::nullopt, "./build/bin/depart", "", running}, "./build/bin"},
      {"a root-level program", {std::nullopt, "/depart", "", std::nullopt}, "/"},
      {"the PATH entry with this very file, not another of the same name",
       {std::nullopt, "depart", at("other") + ":" + at("bin") + "/", running},
       at("bin")},
      {"relative and empty PATH entries are the current directory: never",
       {std::nullopt, "depart", "::.:cwd:" + at("other"), at("cwd/depart")},
       std::nullopt},
      {"no file the kernel ran to compare with",
       {std::nullopt, "depart", at("bin"), std::nullopt},
       std::nullopt},
      {"not in PATH at all",
       {std::nullopt, "depart", "/nonexistent:/usr/bin", running},
       std::nullopt},
      {"no argv[0]", {std::nullopt, "", at("bin"), running}, std::nullopt},
  };
  const auto old_cwd = fs::current_path();
  // Running from cwd means that a relative or empty PATH entry would find cwd/depart, which is the
  // run file in that case and must still be refused.
  fs::current_path(root_ / "cwd");
  for (const auto& c : cases) {
    EXPECT_EQ(executable_directory(c.clues), c.expected) << c.what;
  }
  fs::current_path(old_cwd);
}

TEST_F(SelfPath, TheRunningProcessIsFoundThroughProc) {
  const auto clues = console::self_path_clues("self_path_test");
  ASSERT_TRUE(clues.exec_fn.has_value());
  if (!clues.proc_exe) GTEST_SKIP() << "/proc is not mounted here";
  const auto directory = executable_directory(clues);
  ASSERT_TRUE(directory.has_value());
  // `equivalent` compares the files themselves, so paths spelled differently still match.
  EXPECT_TRUE(fs::equivalent(*directory, fs::path(*clues.proc_exe).parent_path()));
}

}  // namespace
