// What --version and the end of --help tell a user: the copyright and the licence as
// packaging/copyright states them, the environment the programs read, and where to report a
// problem (the upstream contact of the same file).

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "console/testing/files.h"
#include "console/testing/headless_process.h"

namespace {

struct Notice {
  std::string copyright;             // "2026 Airliner maintainers"
  std::vector<std::string> licence;  // the licence's text, line by line
  std::string contact;               // "airliner@example.org"
};

// The copyright file's first Files paragraph, its licence text, and the upstream contact.
Notice notice_of_the_package() {
  Notice notice;
  std::istringstream in(
      console::testing::read_file(std::string(AIRLINER_SOURCE_DIR) + "/packaging/copyright"));
  bool in_licence = false;
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with("Upstream-Contact:")) {
      const std::size_t open = line.find('<');
      notice.contact = line.substr(open + 1, line.find('>') - open - 1);
    } else if (line.starts_with("Copyright:") && notice.copyright.empty()) {
      notice.copyright = line.substr(line.find_first_not_of(' ', 10));
    } else if (line.starts_with("License:")) {
      in_licence = notice.licence.empty();
    } else if (in_licence && line.starts_with(" ")) {
      notice.licence.push_back(line.substr(1));
    } else {
      in_licence = false;
    }
  }
  return notice;
}

const std::pair<const char*, const char*> kPrograms[] = {{"depart", DEPART_EXECUTABLE},
                                                         {"skyroute", SKYROUTE_EXECUTABLE}};

TEST(VersionAndHelp, VersionGivesTheCopyrightAndTheLicenceOfThePackage) {
  const Notice notice = notice_of_the_package();
  ASSERT_FALSE(notice.copyright.empty());
  ASSERT_FALSE(notice.licence.empty());
  for (const auto& [name, executable] : kPrograms) {
    std::string expected = std::string(name) + " " + AIRLINER_VERSION + "\n";
    expected += "Copyright (C) " + notice.copyright + "\n";
    for (const std::string& line : notice.licence) expected += line + "\n";
    for (const char* option : {"--version", "-V", "--vers"}) {
      const auto run = console::testing::run_batch(executable, {option}, "");
      EXPECT_EQ(run.status, 0) << run.command;
      EXPECT_EQ(run.output, expected) << run.command;
    }
  }
}

TEST(VersionAndHelp, HelpNamesNoColorAndEndsWithWhereToReportProblems) {
  const Notice notice = notice_of_the_package();
  ASSERT_FALSE(notice.contact.empty());
  for (const auto& [name, executable] : kPrograms) {
    const auto run = console::testing::run_batch(executable, {"--help"}, "");
    EXPECT_EQ(run.status, 0) << run.command;
    EXPECT_NE(run.output.find("\nEnvironment:\n  NO_COLOR "), std::string::npos) << run.output;
    ASSERT_GE(run.lines.size(), 2u) << run.output;
    EXPECT_EQ(run.lines[run.lines.size() - 2], "See the manual page " + std::string(name) + "(6).");
    EXPECT_EQ(run.lines.back(), "Report problems to <" + notice.contact + ">.") << run.output;
  }
}

}  // namespace
