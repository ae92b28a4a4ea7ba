// The chart's distance and course from the start to 112.8 are what the VOR receiver shows
// when the flight begins: SKYROUTE headless, tuned to 112.8 with the radial taken over (key
// A), against the chart's table.

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include "chart/chart.h"
#include "console/testing/headless_process.h"

namespace {

// The chart table's fields for one frequency, blanks trimmed.
std::vector<std::string> table_row(const std::string& frequency) {
  std::istringstream in(chart::render_chart(false));
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("| " + frequency + " |", 0) != 0) continue;
    std::vector<std::string> fields;
    std::istringstream cells(line.substr(1));
    for (std::string field; std::getline(cells, field, '|');) {
      const auto first = field.find_first_not_of(' ');
      fields.push_back(field.substr(first, field.find_last_not_of(' ') - first + 1));
    }
    return fields;
  }
  return {};
}

TEST(ChartAgreesWithTheVor, DistanceAndCourseTo1128AtTheStart) {
  console::testing::HeadlessProcess skyroute(SKYROUTE_EXECUTABLE, {"--start", "12:00:00"});
  skyroute.type("112.8");
  skyroute.key("V");
  skyroute.cycles(3);
  skyroute.key("A");
  skyroute.cycles(3);
  const auto panel = skyroute.screen();
  const std::string flag = panel.text(14, 40, 4);
  const double dme = std::stod(panel.text(23, 39, 5));
  const double radial = std::stod(panel.text(19, 40, 3));

  const auto row = table_row("112.8");
  ASSERT_EQ(row.size(), 8u) << "no table row for 112.8";
  const double distance = std::stod(row[6]);
  const double course = std::stod(row[7]);

  // Key A takes over the radial the aircraft is on, so the flag reads FROM and the course to
  // the station is that radial's reciprocal.
  EXPECT_EQ(flag, "FROM");
  EXPECT_EQ(dme, 14.0) << "DME " << panel.text(23, 39, 5);
  EXPECT_EQ(row[6], "14.0");
  // Six cycles at 380 knots move the aircraft about 0.13 nm: a tenth of a mile in distance
  // and well under a degree of bearing at 14 nm.
  EXPECT_NEAR(distance, dme, 0.15);
  const double reciprocal = std::fmod(radial + 180.0, 360.0);
  double difference = std::fabs(course - reciprocal);
  if (difference > 180.0) difference = 360.0 - difference;
  EXPECT_LE(difference, 1.5) << "course " << course << ", radial " << radial;
}

}  // namespace
