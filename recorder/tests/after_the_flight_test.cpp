// The lines under the debrief: the commands they print run as printed from where the program
// was started, and fit one line where they can.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "console/testing/files.h"
#include "console/testing/temporary_folder.h"
#include "recorder/services.h"

namespace {

namespace fs = std::filesystem;

// Writes a shell script that exits 0 and makes it executable, creating the parent folders first,
// so the file can be run as a program.
void make_program(const fs::path& path) {
  fs::create_directories(path.parent_path());
  console::testing::write_file(path, "#!/bin/sh\nexit 0\n");
  ::chmod(path.c_str(), 0755);
}

// The shell finds the program by its name only when the first one PATH holds is this very
// file; else the command names the file.
TEST(CommandFor, NamesTheProgramSoThatTheShellRunsThisVeryFile) {
  const console::testing::TemporaryFolder folder("airliner-command");
  const fs::path mine = folder / "install";
  const fs::path other = folder / "elsewhere";
  const fs::path spaced = folder / "my games";
  // Three copies: this program, one that can shadow it from PATH, and one in a folder with a blank
  // in its name.
  make_program(mine / "skyroute");
  make_program(other / "skyroute");
  make_program(spaced / "skyroute");
  // A folder with no skyroute of its own, used as the directory of the last case.
  fs::create_directories(folder / "empty");
  // The full path expected whenever the shell would not reach this very file by its name.
  const std::string own = (mine / "skyroute").string();
  // Each case gives command_for this program's directory and a PATH value, with the command it
  // must print.
  const struct {
    const char* what;
    fs::path directory;
    std::string path_env;
    std::string expected;
  } kCases[] = {
      {"found in PATH", mine, "/usr/bin:" + mine.string(), "skyroute"},
      {"found with a trailing slash", mine, mine.string() + "/", "skyroute"},
      {"not in PATH (scripts/play)", mine, "/usr/bin:/bin", own},
      {"no PATH at all", mine, "", own},
      {"another one first", mine, other.string() + ":" + mine.string(), own},
      {"a folder with a blank", spaced, "/usr/bin", "'" + (spaced / "skyroute").string() + "'"},
      {"none beside this program", folder / "empty", "/usr/bin", "skyroute"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(recorder::command_for("skyroute", c.directory.string(), c.path_env), c.expected);
  }
  // With no directory known, the bare name is expected.
  EXPECT_EQ(recorder::command_for("skyroute", std::nullopt, "/usr/bin"), "skyroute");
}

// Builds a crash summary. Setting past_threshold_ft, here -320, marks a touchdown, and a non-empty
// station marks a gate reached.
recorder::FlightSummary summary(bool touched_down, const std::string& station) {
  recorder::FlightSummary s;
  s.ending = "crash";
  if (touched_down) s.past_threshold_ft = -320;
  s.station = station;
  return s;
}

TEST(AfterTheFlight, TheReportAndTheRetryShareALineWhereTheyFit) {
  // A path long enough that the report and the retry together pass 80 columns.
  const std::string long_path = "/home/pilot/src/airliner/build-play/bin/skyroute";
  // logged is the logbook number, or nullopt when the flight was not logged; skyroute is the
  // command as printed.
  const struct {
    const char* what;
    recorder::FlightSummary summary;
    std::optional<std::int64_t> logged;
    std::string skyroute;
    std::string expected;
  } kCases[] = {
      {"touched down at the gate's station", summary(true, "112.8"), 12, "skyroute",
       "Report: skyroute --logbook-report=12   Approach again: skyroute --retry=12\n"},
      {"too long for one line", summary(true, "112.8"), 12, long_path,
       "The landing report: " + long_path + " --logbook-report=12\n" +
           "The approach again, from a minute before the gate: " + long_path + " --retry=12\n"},
      {"crashed on final in the air", summary(false, "115.9"), 3, "skyroute",
       "The approach again, from a minute before the gate: skyroute --retry=3\n"},
      {"never reached a gate", summary(false, ""), 3, "skyroute", ""},
      {"touched down, not logged", summary(true, "112.8"), std::nullopt, "skyroute",
       "The landing report: skyroute --report '/f/it.txt'\n"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    // The last argument is the recording's path already quoted; an empty one gives no output.
    const std::string lines =
        recorder::after_the_flight(c.summary, c.logged, c.skyroute, "'/f/it.txt'");
    EXPECT_EQ(lines, c.expected);
    // Walks each newline-ended line: at is its start and end is its newline, so end - at is its
    // length without the newline.
    for (std::size_t at = 0, end; (end = lines.find('\n', at)) != std::string::npos; at = end + 1) {
      // The 80-column limit is checked only for the short command; the long path must split onto
      // two lines instead.
      if (c.skyroute == "skyroute") EXPECT_LT(end - at, 80u) << lines;
    }
  }
  // A recording that could not be written gives no command at all.
  EXPECT_EQ(recorder::after_the_flight(summary(true, "112.8"), 12, "skyroute", ""), "");
}

}  // namespace
