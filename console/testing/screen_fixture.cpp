/*
 * Writes a screen as its text rows and its colour map, each followed by a "." line, and compares
 * that form with a fixture file row by row, masking the cells that change from run to run. With
 * AIRLINER_UPDATE_FIXTURES set, the fixture is written from the present output instead and the
 * comparison passes. A report shows each differing row in both versions and the ctest command that
 * rewrites the fixture.
 */
#include "console/testing/screen_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "console/headless.h"
#include "console/testing/utf8_cells.h"

namespace console::testing {

namespace {

std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Replaces the masked cells of a text row (UTF-8) with '*'.
std::string mask_row(const std::string& row, int row_number, const std::vector<Mask>& masks) {
  // Masks count cells, not bytes, so a multi-byte box character is one column; masked columns past
  // the row's end are passed over.
  std::vector<std::string> cells = utf8_cells(row);
  for (const auto& mask : masks) {
    if (mask.row != row_number) continue;
    for (int c = mask.column; c < mask.column + mask.width; ++c) {
      if (c >= 1 && c <= static_cast<int>(cells.size())) cells[c - 1] = "*";
    }
  }
  std::string out;
  for (const auto& cell : cells) out += cell;
  return out;
}

// Outside a running test there is no test name, so plain ctest is offered.
std::string current_test_command() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  if (info == nullptr) return "ctest";
  return std::string("ctest --test-dir build -R '") + info->test_suite_name() + "." + info->name() +
         "'";
}

}  // namespace

std::string fixture_text(const Screen& screen) {
  return screen_text(screen) + ".\n" + attrs_text(screen) + ".\n";
}

std::string compare_with_fixture(const Screen& screen, const std::string& relative_path,
                                 const std::vector<Mask>& masks) {
  return compare_with_fixture(fixture_text(screen), relative_path, masks);
}

std::string compare_with_fixture(const std::string& actual, const std::string& relative_path,
                                 const std::vector<Mask>& masks) {
  const std::filesystem::path path = std::filesystem::path(AIRLINER_SOURCE_DIR) / relative_path;
  // Any value, even an empty one, turns on updating.
  if (std::getenv("AIRLINER_UPDATE_FIXTURES") != nullptr) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << actual;
    return {};
  }
  std::ifstream in(path);
  if (!in) {
    return "fixture " + path.string() +
           " is missing; write it with\n  AIRLINER_UPDATE_FIXTURES=1 " + current_test_command() +
           "\nand check the screen by eye:\n" + actual;
  }
  std::stringstream buffer;
  buffer << in.rdbuf();
  const auto expected_lines = split_lines(buffer.str());
  const auto actual_lines = split_lines(actual);
  std::ostringstream report;
  int differences = 0;
  // Going to the longer of the two makes an extra or missing line show against "<missing>" instead
  // of passing.
  const std::size_t n = std::max(expected_lines.size(), actual_lines.size());
  for (std::size_t i = 0; i < n; ++i) {
    // Lines 1-25 are text rows, 27-51 colour rows; masks apply to both.
    const int row_number = i < 25 ? static_cast<int>(i) + 1 : static_cast<int>(i) - 25;
    std::string e = i < expected_lines.size() ? expected_lines[i] : "<missing>";
    std::string a = i < actual_lines.size() ? actual_lines[i] : "<missing>";
    // The two "." separator lines are compared as they are, without masks.
    if (i != 25 && i != 51) {
      e = mask_row(e, row_number, masks);
      a = mask_row(a, row_number, masks);
    }
    if (e != a) {
      ++differences;
      report << (i < 26 ? "text" : "attrs") << " row " << row_number << ":\n  expected |" << e
             << "|\n  actual   |" << a << "|\n";
    }
  }
  if (differences == 0) return {};
  return "screen differs from " + path.string() + ":\n" + report.str() +
         "if the new screen is right, rewrite the fixture with\n  AIRLINER_UPDATE_FIXTURES=1 " +
         current_test_command() + "\n";
}

}  // namespace console::testing
