// The chart as a whole: its fixtures, its width, its two character sets, and what the map,
// the table and the procedure show.

#include "chart/chart.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "chart/glyphs.h"
#include "console/testing/text_fixture.h"
#include "console/testing/utf8_cells.h"
#include "skyroute/core/stations.h"
#include "skyroute/flight/gate.h"
#include "text/layout.h"
#include "text/numbers.h"

namespace {

using console::testing::utf8_cells;

bool carries_ils(const skyroute::Station& station) {
  return station.ils_radial_deg != 0.0f || station.runway_heading_deg != 0.0f;
}

std::string frequency(const skyroute::Station& station) {
  return text::fixed(station.freq_mhz, 1);
}

// The map's inside, cell by cell: the rows between its top and bottom frame lines, without
// the frame and the latitude labels.
struct MapCells {
  std::vector<std::vector<std::string>> rows;

  explicit MapCells(const std::string& text, const chart::Glyphs& g) {
    std::size_t width = 0;  // of the frame, from its top line
    for (const auto& line : text::split_lines(text)) {
      auto cells = utf8_cells(line);
      if (width == 0) {
        // The map's top frame is one long unbroken rule; the table's has crossings.
        if (cells.size() > 60 && cells[0] == g.top_left &&
            std::all_of(cells.begin() + 1, cells.end() - 1,
                        [&](const std::string& c) { return c == g.horizontal; })) {
          width = cells.size();
        }
        continue;
      }
      if (cells[0] == g.bottom_left) break;
      cells.resize(std::max(cells.size(), width), " ");
      rows.emplace_back(cells.begin() + 1, cells.begin() + static_cast<long>(width) - 1);
    }
  }

  bool is(int r, int c, std::string_view glyph) const {
    return r >= 0 && r < static_cast<int>(rows.size()) && c >= 0 &&
           c < static_cast<int>(rows[r].size()) && rows[r][c] == glyph;
  }
  int count(std::string_view glyph) const {
    int n = 0;
    for (const auto& row : rows) n += static_cast<int>(std::count(row.begin(), row.end(), glyph));
    return n;
  }
  // Every place where `text` stands on one row: (row, first column).
  std::vector<std::pair<int, int>> find(const std::string& text) const {
    std::vector<std::pair<int, int>> places;
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
      std::string line;
      for (const auto& cell : rows[r]) line += cell.size() == 1 ? cell : "?";
      for (auto pos = line.find(text); pos != std::string::npos; pos = line.find(text, pos + 1)) {
        places.emplace_back(r, static_cast<int>(pos));
      }
    }
    return places;
  }
  // Whether a cell touching the text at (row, column) holds `glyph`.
  bool touches(int row, int column, int width, std::string_view glyph) const {
    for (int r = row - 1; r <= row + 1; ++r) {
      for (int c = column - 1; c <= column + width; ++c) {
        if (is(r, c, glyph)) return true;
      }
    }
    return false;
  }
};

struct Encoding {
  bool utf8;
  const char* fixture;
};

constexpr Encoding kEncodings[] = {{true, "chart/tests/fixtures/chart_utf8.txt"},
                                   {false, "chart/tests/fixtures/chart_ascii.txt"}};

TEST(ChartText, MatchesTheFixtures) {
  for (const auto& encoding : kEncodings) {
    const std::string report = console::testing::compare_with_text_fixture(
        chart::render_chart(encoding.utf8), encoding.fixture);
    EXPECT_TRUE(report.empty()) << report;
  }
}

TEST(ChartText, EveryLineFitsEightyCellsWithoutEscapes) {
  for (const auto& encoding : kEncodings) {
    const std::string text = chart::render_chart(encoding.utf8);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n');
    int number = 0;
    for (const auto& line : text::split_lines(text)) {
      ++number;
      EXPECT_LE(utf8_cells(line).size(), 80u) << "line " << number << ": " << line;
      EXPECT_TRUE(line.empty() || line.back() != ' ') << "trailing blank, line " << number;
      for (const unsigned char ch : line) {
        EXPECT_TRUE(ch >= 0x20 && ch != 0x7F) << "control character in line " << number;
        if (!encoding.utf8) {
          EXPECT_LT(ch, 0x80) << "non-ASCII byte in line " << number;
        }
      }
    }
  }
}

// The ASCII chart is the UTF-8 chart with each special character replaced by one ASCII
// character: same lines, same widths, and every ASCII cell the same in both.
TEST(ChartText, AsciiAndUtf8DifferOnlyInTheirSpecialCharacters) {
  const auto utf8 = text::split_lines(chart::render_chart(true));
  const auto ascii = text::split_lines(chart::render_chart(false));
  ASSERT_EQ(utf8.size(), ascii.size());
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto u = utf8_cells(utf8[i]);
    const auto a = utf8_cells(ascii[i]);
    ASSERT_EQ(u.size(), a.size()) << "line " << i + 1 << "\n" << utf8[i] << "\n" << ascii[i];
    for (std::size_t c = 0; c < u.size(); ++c) {
      if (u[c].size() == 1) {
        EXPECT_EQ(u[c], a[c]) << "line " << i + 1 << ", cell " << c + 1;
      }
    }
  }
}

TEST(ChartMap, EveryStationIsMarkedAndLabelledLegibly) {
  for (const auto& encoding : kEncodings) {
    const chart::Glyphs& g = chart::glyphs(encoding.utf8);
    const MapCells map(chart::render_chart(encoding.utf8), g);
    ASSERT_GT(map.rows.size(), 20u);
    int ils = 0;
    for (const auto& station : skyroute::kStationTable) {
      ils += carries_ils(station) ? 1 : 0;
      const auto places = map.find(frequency(station));
      ASSERT_EQ(places.size(), 1u) << frequency(station) << " should stand once on the map";
      const auto [row, column] = places[0];
      EXPECT_TRUE(map.touches(row, column, 5, carries_ils(station) ? g.ils : g.vor))
          << frequency(station) << " stands away from its mark";
    }
    EXPECT_EQ(map.count(g.ils), ils);
    EXPECT_EQ(map.count(g.vor), skyroute::kStations - ils);
    EXPECT_EQ(map.count(g.start), 1);
  }
}

TEST(ChartMap, EveryIlsStationHasItsRadialLine) {
  for (const auto& encoding : kEncodings) {
    const chart::Glyphs& g = chart::glyphs(encoding.utf8);
    const MapCells map(chart::render_chart(encoding.utf8), g);
    ASSERT_GT(map.rows.size(), 20u);
    int marks = 0;
    for (int r = 0; r < static_cast<int>(map.rows.size()); ++r) {
      for (int c = 0; c < static_cast<int>(map.rows[r].size()); ++c) {
        if (!map.is(r, c, g.ils)) continue;
        ++marks;
        bool line = false;
        for (const auto glyph : {g.line_across, g.line_up, g.line_rising, g.line_falling}) {
          line = line || map.touches(r, c, 1, glyph);
        }
        EXPECT_TRUE(line) << "ILS mark at map row " << r + 1 << ", column " << c + 1;
      }
    }
    EXPECT_EQ(marks, std::count_if(std::begin(skyroute::kStationTable),
                                   std::end(skyroute::kStationTable), carries_ils));
  }
}

// North up and west to the left: for stations far enough apart that a label's place beside
// its mark cannot swap them, the labels stand in the order of latitude and longitude.
TEST(ChartMap, NorthIsUpAndWestIsLeft) {
  const MapCells map(chart::render_chart(false), chart::glyphs(false));
  std::map<std::string, std::pair<int, int>> label;
  for (const auto& station : skyroute::kStationTable) {
    label[frequency(station)] = map.find(frequency(station)).at(0);
  }
  for (const auto& a : skyroute::kStationTable) {
    for (const auto& b : skyroute::kStationTable) {
      if (a.lat_deg > b.lat_deg + 1.5f) {
        EXPECT_LT(label[frequency(a)].first, label[frequency(b)].first)
            << frequency(a) << " lies north of " << frequency(b);
      }
      if (a.long_deg > b.long_deg + 3.0f) {
        EXPECT_LT(label[frequency(a)].second, label[frequency(b)].second)
            << frequency(a) << " lies west of " << frequency(b);
      }
    }
  }
}

// The table rows, read back: every station once, in order of frequency, with its position to
// a tenth of a minute and its ILS data.
TEST(ChartTable, ListsEveryStationWithItsPositionAndIls) {
  std::vector<std::vector<std::string>> rows;
  for (const auto& line : text::split_lines(chart::render_chart(false))) {
    if (line.size() < 2 || line[0] != '|' || line.find(" MHz ") != std::string::npos) continue;
    if (line.find("'N") == std::string::npos) continue;
    std::vector<std::string> fields;
    std::istringstream in(line.substr(1));
    for (std::string field; std::getline(in, field, '|');) {
      fields.push_back(
          field.substr(field.find_first_not_of(' '),
                       field.find_last_not_of(' ') - field.find_first_not_of(' ') + 1));
    }
    // The station table's eight columns; the gates' table has seven.
    if (fields.size() == 8) rows.push_back(fields);
  }
  ASSERT_EQ(rows.size(), static_cast<std::size_t>(skyroute::kStations));
  EXPECT_TRUE(std::is_sorted(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
    return std::stof(a[0]) < std::stof(b[0]);
  }));
  // "40 38.0'N" read back as decimal degrees.
  const auto degrees = [](const std::string& text) {
    return std::stod(text.substr(0, 2)) + std::stod(text.substr(3, 4)) / 60.0;
  };
  for (const auto& station : skyroute::kStationTable) {
    const auto row = std::find_if(rows.begin(), rows.end(),
                                  [&](const auto& r) { return r[0] == frequency(station); });
    ASSERT_NE(row, rows.end()) << frequency(station);
    const auto& f = *row;
    EXPECT_NEAR(degrees(f[1]), station.lat_deg, 0.05 / 60 + 1e-6) << f[1];
    EXPECT_NEAR(degrees(f[2]), station.long_deg, 0.05 / 60 + 1e-6) << f[2];
    EXPECT_EQ(f[3], carries_ils(station) ? "yes" : "no");
    if (carries_ils(station)) {
      EXPECT_EQ(std::stoi(f[4]), static_cast<int>(station.ils_radial_deg)) << f[4];
      EXPECT_EQ(std::stoi(f[5]), static_cast<int>(station.runway_heading_deg)) << f[5];
    } else {
      EXPECT_EQ(f[4], "-");
      EXPECT_EQ(f[5], "-");
    }
  }
}

// The procedure states the receiver's own numbers, so a change to them changes the chart.
TEST(ChartProcedure, QuotesTheNumbersTheReceiverTests) {
  const std::string text = chart::render_chart(false);
  std::string prose;  // the procedure's lines joined, so that a wrapped phrase still reads whole
  bool in_procedure = false;
  for (const auto& line : text::split_lines(text)) {
    if (line.rfind("Flying to the approach gate", 0) == 0) in_procedure = true;
    const auto first = line.find_first_not_of(' ');
    if (in_procedure && first != std::string::npos) prose += " " + line.substr(first);
  }
  const auto n = [](float value) { return text::plain_number(value); };
  for (const std::string& phrase :
       {"Within " + n(skyroute::kVorRangeNm) + " nm",
        n(skyroute::kGateNearNm) + " to " + n(skyroute::kGateFarNm) + " nm from the station",
        "within " + n(skyroute::kGateHalfWidthDeg) + " degrees of the radial",
        "at " + n(skyroute::kGateCeilingFt) + " ft or lower",
        "up to " + n(skyroute::kLatchedHalfWidthDeg) + " degrees",
        "(within " + n(skyroute::kCaptureHeadingDeg) + " degree",
        std::string("centre the rudder (/)")}) {
    EXPECT_NE(prose.find(phrase), std::string::npos) << "missing: " << phrase << "\n" << prose;
  }
}

}  // namespace
