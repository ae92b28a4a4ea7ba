// The help pages: their shape, their fixtures, the keys they explain and the numbers they
// quote.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "console/testing/screen_fixture.h"
#include "depart/depart.h"
#include "help/help.h"
#include "skyroute/core/stations.h"
#include "skyroute/flight/gate.h"
#include "skyroute/skyroute.h"

namespace {

struct Pages {
  const char* name;  // fixture file names: help/tests/fixtures/<name>_<page>.txt
  std::vector<help::HelpPage> pages;
};

std::vector<Pages> all_pages() {
  return {{"depart", help::depart_help()},
          {"skyroute_cruise", help::skyroute_help(false)},
          {"skyroute_final", help::skyroute_help(true)}};
}

std::string page_text(const help::HelpPage& page) {
  std::string text;
  for (const auto& row : page) text += row + "\n";
  return text;
}

// All rows of all pages as one text, each phrase wrapped over rows joined by single blanks.
std::string prose(const std::vector<help::HelpPage>& pages) {
  std::string text;
  for (const auto& page : pages) {
    for (const auto& row : page) {
      const auto first = row.find_first_not_of(' ');
      if (first != std::string::npos) text += " " + row.substr(first);
    }
  }
  return text;
}

// The keys in a key list's first column: "  F / S      text" gives F and S, "  , / . / /"
// gives , . and /, "  8 2    text" gives 8 and 2. A line without a key column (prose
// that runs on from the list) gives none. Keys are one character or a function key.
bool is_key(const std::string& token) {
  if (token.size() == 1) return true;
  if (token == "Esc") return true;
  return token.size() <= 3 && token[0] == 'F' &&
         std::all_of(token.begin() + 1, token.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::set<std::string> listed_keys(const std::string& list) {
  std::set<std::string> keys;
  std::istringstream in(list);
  for (std::string line; std::getline(in, line);) {
    // Two blanks, the key column, and two or more blanks before the description.
    if (line.size() < 3 || line.compare(0, 2, "  ") != 0 || line[2] == ' ') continue;
    const std::size_t gap = line.find("  ", 2);
    if (gap == std::string::npos) continue;
    const std::string column = line.substr(2, gap - 2);
    std::vector<std::string> tokens;
    if (column.find(" / ") != std::string::npos) {
      for (std::size_t pos = 0;;) {
        const std::size_t next = column.find(" / ", pos);
        tokens.push_back(column.substr(pos, next - pos));
        if (next == std::string::npos) break;
        pos = next + 3;
      }
    } else {
      std::istringstream words(column);
      for (std::string word; words >> word;) tokens.push_back(word);
    }
    // A column with anything but keys in it is prose that happens to start at the indent.
    if (!std::all_of(tokens.begin(), tokens.end(), is_key)) continue;
    keys.insert(tokens.begin(), tokens.end());
  }
  return keys;
}

std::set<std::string> help_keys(const std::vector<help::HelpPage>& pages) {
  std::set<std::string> keys;
  for (const auto& page : pages) {
    const auto page_keys = listed_keys(page_text(page));
    keys.insert(page_keys.begin(), page_keys.end());
  }
  return keys;
}

TEST(HelpPages, EveryPageIs25RowsOfAtMost80PlainCharacters) {
  for (const auto& set : all_pages()) {
    ASSERT_FALSE(set.pages.empty()) << set.name;
    for (std::size_t p = 0; p < set.pages.size(); ++p) {
      for (int r = 0; r < help::kPageRows; ++r) {
        const std::string& row = set.pages[p][r];
        EXPECT_LE(row.size(), 80u) << set.name << " page " << p + 1 << " row " << r + 1;
        EXPECT_TRUE(row.empty() || row.back() != ' ') << set.name << " page " << p + 1;
        for (const unsigned char ch : row) {
          EXPECT_TRUE(ch >= 0x20 && ch < 0x7F)
              << set.name << " page " << p + 1 << " row " << r + 1 << ": " << row;
        }
      }
      EXPECT_FALSE(set.pages[p][0].empty()) << "a page without a title";
    }
  }
}

// Row 25 tells where the page stands and which keys turn it or close the help.
TEST(HelpPages, TheLastRowNamesThePageAndTheKeys) {
  for (const auto& set : all_pages()) {
    const std::size_t n = set.pages.size();
    for (std::size_t p = 0; p < n; ++p) {
      const std::string& last = set.pages[p][help::kPageRows - 1];
      EXPECT_NE(last.find("Esc, F1 or ?: back to the flight"), std::string::npos) << last;
      if (n > 1) {
        const std::string where = "Page " + std::to_string(p + 1) + " of " + std::to_string(n);
        EXPECT_EQ(last.rfind(where, 0), 0u) << last;
        EXPECT_NE(last.find(p + 1 == n ? "any other key: first page" : "any other key: next page"),
                  std::string::npos)
            << last;
      }
    }
  }
}

TEST(HelpPages, MatchTheFixtures) {
  for (const auto& set : all_pages()) {
    for (std::size_t p = 0; p < set.pages.size(); ++p) {
      const std::string path =
          std::string("help/tests/fixtures/") + set.name + "_" + std::to_string(p + 1) + ".txt";
      EXPECT_SCREEN_MATCHES(page_text(set.pages[p]), path);
    }
  }
}

// Every key in a program's own key list (its --help) is explained on one of its pages,
// in both phases for SKYROUTE; and the keys the help adds to every flight are there too.
TEST(HelpPages, ExplainEveryKeyOfTheProgramsKeyList) {
  const auto depart_keys = listed_keys(std::string(depart::kProgram.keys));
  const auto skyroute_keys = listed_keys(std::string(skyroute::kProgram.keys));
  ASSERT_GE(depart_keys.size(), 9u) << "the key list could not be read";
  ASSERT_GE(skyroute_keys.size(), 16u) << "the key list could not be read";
  const std::set<std::string> flight_keys{"P", "+", "-", "F1", "?"};
  const std::pair<const std::set<std::string>*, std::vector<help::HelpPage>> cases[] = {
      {&depart_keys, help::depart_help()},
      {&skyroute_keys, help::skyroute_help(false)},
      {&skyroute_keys, help::skyroute_help(true)}};
  for (const auto& [program_keys, pages] : cases) {
    const auto explained = help_keys(pages);
    for (const auto& keys : {*program_keys, flight_keys}) {
      for (const auto& k : keys) {
        EXPECT_TRUE(explained.count(k)) << "key " << k << " is not on the help pages:\n"
                                        << page_text(pages.at(0));
      }
    }
  }
}

TEST(HelpPages, KeyListsAreReadAsTheProgramsWriteThem) {
  EXPECT_EQ(listed_keys("  F / S      throttle\n  , / . / /  rudder\n  8 2    nose\n"
                        "  Rotate with 2 at 150 knots or more, flaps down;\n  F1 ?   help\n"
                        "  above 1,800 feet  SKYROUTE takes over.\n           (wheels up)\n"),
            (std::set<std::string>{"F", "S", ",", ".", "/", "8", "2", "F1", "?"}));
}

// The cruise pages quote the receiver's own numbers, the final approach pages the landing;
// each set explains its own phase.
TEST(HelpPages, SkyrouteExplainsThePhaseItIsIn) {
  using namespace skyroute;
  const auto n = [](float value) {
    std::ostringstream out;
    out << value;
    std::string text = out.str();
    if (value >= 1000) text.insert(text.size() - 3, ",");
    return text;
  };
  const std::string cruise = prose(help::skyroute_help(false));
  for (const std::string& phrase :
       {"received within " + n(kVorRangeNm) + " nm",
        n(kGateNearNm) + " to " + n(kGateFarNm) + " nm from the station",
        "within " + n(kGateHalfWidthDeg) + " degrees of it", "at " + n(kGateCeilingFt) + " feet",
        "(within " + n(kCaptureHeadingDeg) + " degree",
        "up to " + n(kLatchedHalfWidthDeg) + " degrees", std::string("centre the rudder (/)")}) {
    EXPECT_NE(cruise.find(phrase), std::string::npos) << "missing: " << phrase;
  }
  const std::string final_approach = prose(help::skyroute_help(true));
  for (const char* phrase : {"At 80 feet or lower, press 6", "press Q for reverse thrust",
                             "Wheels down (W)", "glide path"}) {
    EXPECT_NE(final_approach.find(phrase), std::string::npos) << "missing: " << phrase;
    EXPECT_EQ(cruise.find(phrase), std::string::npos) << "cruise help has: " << phrase;
  }
  EXPECT_EQ(final_approach.find("to the approach gate"), std::string::npos);
}

// The station list: every frequency once, with the ILS radial and runway heading of those
// that have them.
TEST(HelpPages, StationListShowsEveryStation) {
  for (const bool final_approach : {false, true}) {
    const auto pages = help::skyroute_help(final_approach);
    const help::HelpPage& list = pages.back();
    for (const auto& station : skyroute::kStationTable) {
      char freq[8];
      std::snprintf(freq, sizeof freq, "%.1f", static_cast<double>(station.freq_mhz));
      const auto row = std::find_if(list.begin(), list.end(), [&](const std::string& r) {
        return r.rfind("  " + std::string(freq) + " ", 0) == 0;
      });
      ASSERT_NE(row, list.end()) << freq;
      std::istringstream fields(*row);
      std::vector<std::string> words;
      for (std::string w; fields >> w;) words.push_back(w);
      // MHz, latitude degrees and minutes, N, longitude degrees and minutes, W[, radial, runway]
      const bool ils = station.ils_radial_deg != 0.0f || station.runway_heading_deg != 0.0f;
      ASSERT_EQ(words.size(), ils ? 9u : 7u) << *row;
      EXPECT_NEAR(std::stod(words[1]) + std::stod(words[2]) / 60, station.lat_deg, 0.001) << *row;
      EXPECT_NEAR(std::stod(words[4]) + std::stod(words[5]) / 60, station.long_deg, 0.001) << *row;
      if (ils) {
        EXPECT_EQ(std::stoi(words[7]), static_cast<int>(station.ils_radial_deg)) << *row;
        EXPECT_EQ(std::stoi(words[8]), static_cast<int>(station.runway_heading_deg)) << *row;
      }
    }
  }
}

}  // namespace
