// The Debian package: `cpack -G DEB` from this build makes a package that holds both
// programs, their manual pages, the README, the changelog and the copyright notice, depends
// on the libraries the programs link (found by dpkg-shlibdeps), and works from wherever it is
// unpacked: both programs answer --version, and DEPART flies a flight plan headless up to the
// hand-over to SKYROUTE. lintian finds no error and no warning in it.
//
// The package is made once for all tests; it and CPack's staging folder go to a temporary
// folder (CPack leaves only its install_manifest.txt in the build folder).

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "console/testing/files.h"
#include "console/testing/headless_process.h"
#include "console/testing/reference_flights.h"
#include "tests/shell_command.h"

namespace {

namespace fs = std::filesystem;
using airliner_tests::have_command;
using airliner_tests::run_command;
using airliner_tests::shell_quoted;

using console::testing::read_file;
std::string first_line(const std::string& text) {
  return text.substr(0, text.find('\n'));
}

class DebianPackage : public testing::Test {
 protected:
  // Makes the package and unpacks it; on failure leaves `problem_` saying why.
  static void SetUpTestSuite() {
    for (const char* tool : {"cpack", "dpkg-deb", "dpkg-shlibdeps", "file"}) {
      if (!have_command(tool)) {
        missing_tool_ = tool;
        return;
      }
    }
    std::string pattern = (fs::temp_directory_path() / "airliner-package-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
      problem_ = "cannot make a temporary folder";
      return;
    }
    folder_ = pattern;
    // The executables lie in bin/ at the top of the build, beside CPackConfig.cmake.
    const fs::path build = fs::path(DEPART_EXECUTABLE).parent_path().parent_path();
    const auto cpack = run_command("cpack -G DEB --config " +
                                   shell_quoted((build / "CPackConfig.cmake").string()) + " -B " +
                                   shell_quoted((folder_ / "out").string()));
    if (cpack.status != 0) {
      problem_ = "cpack failed:\n" + cpack.output;
      return;
    }
    for (const auto& entry : fs::directory_iterator(folder_ / "out")) {
      if (entry.path().extension() == ".deb") deb_ = entry.path();
    }
    if (deb_.empty()) {
      problem_ = "cpack made no .deb:\n" + cpack.output;
      return;
    }
    const auto unpack = run_command("dpkg-deb -x " + shell_quoted(deb_.string()) + " " +
                                    shell_quoted((folder_ / "root").string()));
    if (unpack.status != 0) problem_ = "dpkg-deb -x failed:\n" + unpack.output;
  }

  static void TearDownTestSuite() {
    if (!folder_.empty()) fs::remove_all(folder_);
  }

  void SetUp() override {
    ASSERT_EQ(missing_tool_, "") << "a tool is not installed (scripts/test installs it)";
    ASSERT_EQ(problem_, "");
  }

  static fs::path unpacked(const std::string& path) { return folder_ / "root" / path; }

  // A control field of the package, such as "Depends".
  static std::string field(const std::string& name) {
    const auto run = run_command("dpkg-deb -f " + shell_quoted(deb_.string()) + " " + name);
    return run.status == 0 ? first_line(run.output) : "(dpkg-deb -f failed: " + run.output + ")";
  }

  static inline std::string missing_tool_;
  static inline std::string problem_;
  static inline fs::path folder_;
  static inline fs::path deb_;
};

TEST_F(DebianPackage, HoldsTheProgramsTheirPagesAndTheirDocuments) {
  for (const char* program : {"usr/games/depart", "usr/games/skyroute"}) {
    const auto status = fs::status(unpacked(program));
    EXPECT_TRUE(fs::is_regular_file(status)) << program;
    EXPECT_NE(status.permissions() & fs::perms::others_exec, fs::perms::none) << program;
  }
  // The pages are compressed in the package, and unchanged.
  for (const char* page : {"depart.6", "skyroute.6"}) {
    const fs::path packed = unpacked(std::string("usr/share/man/man6/") + page + ".gz");
    ASSERT_TRUE(fs::exists(packed)) << packed;
    const auto page_text = run_command("gzip -dc " + shell_quoted(packed.string()));
    EXPECT_EQ(page_text.output, read_file(std::string(AIRLINER_SOURCE_DIR) + "/man/" + page))
        << page;
  }
  EXPECT_EQ(read_file(unpacked("usr/share/doc/airliner/README.md")),
            read_file(std::string(AIRLINER_SOURCE_DIR) + "/README.md"));
  EXPECT_TRUE(fs::exists(unpacked("usr/share/doc/airliner/changelog.gz")));
  EXPECT_NE(read_file(unpacked("usr/share/doc/airliner/copyright")).find("Files: *"),
            std::string::npos);
}

TEST_F(DebianPackage, NamesItsSectionVersionAndTheLibrariesItNeeds) {
  EXPECT_EQ(field("Package"), "airliner");
  EXPECT_EQ(field("Section"), "games");
  const auto version = console::testing::run_batch(DEPART_EXECUTABLE, {"--version"}, "");
  EXPECT_EQ("depart " + field("Version"), first_line(version.output));
  // Filled in by dpkg-shlibdeps from what the programs link.
  const std::string depends = field("Depends");
  EXPECT_NE(depends.find("libc6"), std::string::npos) << depends;
  EXPECT_NE(depends.find("libncursesw"), std::string::npos) << depends;
  EXPECT_NE(field("Maintainer").find('@'), std::string::npos);
  EXPECT_NE(field("Description"), "");
}

// The README's Install section tells what the package depends on: every package of the
// Depends field, as dpkg-shlibdeps found it.
TEST_F(DebianPackage, TheReadmeNamesEveryPackageItDependsOn) {
  const std::string readme = read_file(std::string(AIRLINER_SOURCE_DIR) + "/README.md");
  const std::size_t section = readme.find("\n## Install");
  ASSERT_NE(section, std::string::npos) << "README.md has no Install section";
  const std::string install = readme.substr(section);
  std::istringstream depends(field("Depends"));
  int packages = 0;
  for (std::string entry; std::getline(depends, entry, ',');) {
    const std::size_t start = entry.find_first_not_of(' ');
    const std::string name = entry.substr(start, entry.find_first_of(" (", start) - start);
    // A sanitizer build links the sanitizers' runtimes, which the package users get never has.
    if (name.starts_with("libasan") || name.starts_with("libubsan")) continue;
    ++packages;
    EXPECT_NE(install.find(name), std::string::npos) << name << " of Depends: " << field("Depends");
  }
  EXPECT_GT(packages, 0) << field("Depends");
}

// The flights the programs ship lie beside them (in /usr/share/airliner/), where the unpacked
// programs find them: a practice start and the demonstration replay from there.
TEST_F(DebianPackage, ShipsThePracticeFlightsAndTheDemonstrationWhereTheProgramsFindThem) {
  for (const char* mhz : {"112_2", "112_7", "112_8", "115_5", "115_9", "116_4"}) {
    const std::string name = std::string("station_") + mhz + ".recording";
    EXPECT_EQ(read_file(unpacked("usr/share/airliner/practice/" + name)),
              read_file(std::string(AIRLINER_SOURCE_DIR) + "/flights/practice/" + name))
        << name;
  }
  EXPECT_EQ(read_file(unpacked("usr/share/airliner/demo/station_112_8.recording")),
            read_file(std::string(AIRLINER_SOURCE_DIR) + "/flights/demo/station_112_8.recording"));
  const auto practice = console::testing::run_batch(
      unpacked("usr/games/skyroute").string(), {"--headless", "--practice=115.9", "--no-record"},
      "status\nrun 1\nstatus\n");
  EXPECT_EQ(practice.status, 0) << practice.command << "\n" << practice.output;
  ASSERT_EQ(practice.lines.size(), 2u) << practice.output;
  EXPECT_TRUE(practice.lines[1].starts_with("program=SKYROUTE ended=0 waiting=0 "))
      << practice.output;
  const auto demo = console::testing::run_batch(unpacked("usr/games/depart").string(),
                                                {"--headless", "--demo"}, "status\n");
  EXPECT_EQ(demo.status, 0) << demo.command << "\n" << demo.output;
  EXPECT_TRUE(demo.output.starts_with("program=SKYROUTE ended=1 ")) << demo.output;
}

TEST_F(DebianPackage, ProgramsRunFromWhereTheyAreUnpacked) {
  for (const auto& [program, built] :
       {std::pair{"depart", DEPART_EXECUTABLE}, std::pair{"skyroute", SKYROUTE_EXECUTABLE}}) {
    const auto packed = console::testing::run_batch(
        unpacked(std::string("usr/games/") + program).string(), {"--version"}, "");
    const auto original = console::testing::run_batch(built, {"--version"}, "");
    EXPECT_EQ(packed.status, 0) << packed.command;
    EXPECT_EQ(packed.output, original.output) << packed.command;
  }
  // A takeoff to the hand-over, from a flight plan.
  const std::string plan =
      read_file(std::string(AIRLINER_SOURCE_DIR) + "/flights/station_112_8.flight");
  ASSERT_FALSE(plan.empty());
  const auto flight = console::testing::run_batch(
      unpacked("usr/games/depart").string(),
      {"--headless", "--start", console::testing::reference_start("station_112_8")},
      plan + "\nstatus\nquit\n");
  EXPECT_EQ(flight.status, 0) << flight.command;
  EXPECT_TRUE(flight.output.starts_with("program=SKYROUTE ")) << flight.output;
}

TEST_F(DebianPackage, LintianFindsNoErrorAndNoWarning) {
  ASSERT_TRUE(have_command("lintian")) << "lintian is not installed (scripts/test installs it)";
  // Its scratch files go to the package's folder, which goes at the end: lintian leaves some.
  const auto lintian =
      run_command("TMPDIR=" + shell_quoted(folder_.string()) +
                  " lintian --tag-display-limit 0 --display-info " + shell_quoted(deb_.string()));
  ASSERT_TRUE(lintian.status == 0 || lintian.status == 1) << "lintian failed:\n" << lintian.output;
  std::string found;
  std::istringstream lines(lintian.output);
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with("E: ") || line.starts_with("W: ")) found += line + "\n";
  }
  EXPECT_EQ(found, "") << "lintian:\n" << lintian.output;
  // What it notes besides is for the reader of the log.
  if (!lintian.output.empty()) std::cout << "lintian says:\n" << lintian.output;
}

}  // namespace
