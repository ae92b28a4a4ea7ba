// The README's pictures (docs/, made by scripts/readme-pictures): well-formed SVG, small, and
// shown by the README; and the cast the script renders them from, made again here (that part
// needs no network), is an asciicast of the flight from the briefing to the debrief that
// lasts about 30 seconds.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>

#include "console/testing/files.h"
#include "console/testing/temporary_folder.h"

namespace {

namespace fs = std::filesystem;
using console::testing::read_file;

const fs::path kSource = AIRLINER_SOURCE_DIR;

int run(const std::string& command, std::string& output) {
  output.clear();
  std::FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return -1;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
    output.append(buffer, n);
  const int raw = pclose(pipe);
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

TEST(ReadmePictures, AreWellFormedSmallAndShown) {
  std::uintmax_t total = 0;
  const std::string readme = read_file(kSource / "README.md");
  for (const char* name : {"flight.svg", "cockpit.svg"}) {
    SCOPED_TRACE(name);
    const fs::path picture = kSource / "docs" / name;
    ASSERT_TRUE(fs::exists(picture));
    std::string output;
    EXPECT_EQ(run("xmllint --noout '" + picture.string() + "'", output), 0) << output;
    const std::string svg = read_file(picture);
    EXPECT_EQ(svg.rfind("<svg xml:space=\"preserve\" ", 0), 0u) << svg.substr(0, 80);
    // The panel's words stand where the program put them: the blanks between them are kept.
    EXPECT_NE(svg.find("FUEL    THRUST   PITCH"), std::string::npos);
    EXPECT_NE(readme.find("](docs/" + std::string(name) + ")"), std::string::npos);
    total += fs::file_size(picture);
  }
  EXPECT_LT(total, 1'000'000u);
  // The animation has its frames: one from the takeoff to the debrief.
  EXPECT_NE(read_file(kSource / "docs/flight.svg").find("@keyframes"), std::string::npos);
  EXPECT_NE(read_file(kSource / "docs/flight.svg").find("SUCCESFULLY"), std::string::npos);
}

TEST(ReadmePictures, TheScriptsCastIsTheFlightInThirtySeconds) {
  const console::testing::TemporaryFolder folder("readme-pictures");
  std::string output;
  const std::string programs = fs::path(SKYROUTE_EXECUTABLE).parent_path().string();
  ASSERT_EQ(
      run("AIRLINER_BIN='" + programs + "' '" + (kSource / "scripts/readme-pictures").string() +
              "' --cast '" + folder.string() + "'",
          output),
      0)
      << output;
  std::istringstream cast(read_file(folder / "flight.cast"));
  std::string line;
  std::getline(cast, line);
  double duration = 0;
  ASSERT_EQ(std::sscanf(line.c_str(),
                        "{\"version\": 2, \"width\": 80, \"height\": 25, "
                        "\"timestamp\": %*d, \"duration\": %lf",
                        &duration),
            1)
      << line;
  EXPECT_NEAR(duration, 30, 2);
  double last = -1;
  int frames = 0;
  bool debrief = false;
  while (std::getline(cast, line)) {
    double time = 0;
    ASSERT_EQ(std::sscanf(line.c_str(), "[%lf, \"o\", \"", &time), 1) << line;
    // At most six frames a second: each one in a sixth of a second of its own.
    EXPECT_GT(static_cast<int>(time * 6), static_cast<int>(last * 6)) << line;
    last = time;
    ++frames;
    debrief = debrief || line.find("SUCCESFULLY COMPLETED") != std::string::npos;
  }
  EXPECT_GT(frames, 100);
  EXPECT_TRUE(debrief);
  const int takeoff_ms = std::stoi(read_file(folder / "takeoff-ms"));
  EXPECT_GT(takeoff_ms, 0);
  EXPECT_LT(takeoff_ms, 2000);  // the briefing, 10 s at x20
}

}  // namespace
