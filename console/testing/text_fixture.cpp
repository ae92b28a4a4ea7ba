/*
 * Compares printed text with a fixture file as a whole, or with a block between two marker lines
 * of another file, and writes text as a roff block. Files are read in binary mode from the source
 * tree. With AIRLINER_UPDATE_FIXTURES set, the present text is written instead: the whole fixture,
 * or only the marked block, through a temporary file and a rename. A report lists the differing
 * lines in both versions and ends with the ctest command that rewrites the file.
 */
#include "console/testing/text_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace console::testing {

namespace {

std::filesystem::path source_path(const std::string& relative_path) {
  return std::filesystem::path(AIRLINER_SOURCE_DIR) / relative_path;
}

bool updating() {
  return std::getenv("AIRLINER_UPDATE_FIXTURES") != nullptr;
}

std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

bool read_file(const std::filesystem::path& path, std::string& text) {
  // Binary mode, so line endings are read byte for byte and the comparison is exact.
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::stringstream buffer;
  buffer << in.rdbuf();
  text = buffer.str();
  return true;
}

std::string update_command() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  // Without a running test the command runs every test.
  const std::string test =
      info == nullptr ? ""
                      : std::string(" -R '") + info->test_suite_name() + "." + info->name() + "'";
  return "  AIRLINER_UPDATE_FIXTURES=1 ctest --test-dir build" + test + "\n";
}

// The differing lines, numbered from 1 at `first_line`.
std::string line_report(const std::string& expected, const std::string& actual, int first_line) {
  const auto e = split_lines(expected);
  const auto a = split_lines(actual);
  std::ostringstream report;
  for (std::size_t i = 0; i < std::max(e.size(), a.size()); ++i) {
    const std::string el = i < e.size() ? e[i] : "<missing>";
    const std::string al = i < a.size() ? a[i] : "<missing>";
    if (el == al) continue;
    report << "line " << first_line + static_cast<int>(i) << ":\n  expected |" << el
           << "|\n  actual   |" << al << "|\n";
  }
  return report.str();
}

}  // namespace

std::string compare_with_text_fixture(const std::string& actual, const std::string& relative_path) {
  const auto path = source_path(relative_path);
  if (updating()) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << actual;
    return {};
  }
  std::string expected;
  if (!read_file(path, expected)) {
    return "fixture " + path.string() + " is missing; write it with\n" + update_command() +
           "and check it by eye:\n" + actual;
  }
  // Compared byte for byte, while split_lines drops a final newline, so texts that differ only
  // there get a report that lists no lines.
  if (expected == actual) return {};
  return "text differs from " + path.string() + ":\n" + line_report(expected, actual, 1) +
         "if the new text is right, rewrite the fixture with\n" + update_command();
}

std::string compare_marked_block(const std::string& relative_path, const std::string& begin,
                                 const std::string& end, const std::string& expected) {
  const auto path = source_path(relative_path);
  std::string text;
  // A missing file or marker is reported even with updating on; only a block between existing
  // markers is ever rewritten.
  if (!read_file(path, text)) return path.string() + " cannot be read";
  // Positions of the marker lines: each must be a whole line.
  const auto find_line = [&](const std::string& line, std::size_t from) {
    // Each occurrence is tried in turn; a match that is only part of a line is passed over.
    for (std::size_t pos = text.find(line, from); pos != std::string::npos;
         pos = text.find(line, pos + 1)) {
      const bool starts = pos == 0 || text[pos - 1] == '\n';
      const std::size_t after = pos + line.size();
      if (starts && (after == text.size() || text[after] == '\n')) return pos;
    }
    return std::string::npos;
  };
  const std::size_t begin_pos = find_line(begin, 0);
  // end is sought only from begin's position on, so an end line above begin does not count.
  const std::size_t end_pos =
      begin_pos == std::string::npos ? std::string::npos : find_line(end, begin_pos);
  if (end_pos == std::string::npos) {
    return path.string() + " has no line \"" + begin + "\" followed by a line \"" + end + "\"";
  }
  // Skips the begin line and its newline, and takes everything up to the end line, keeping the
  // block's last newline: in "A\nx\nB\n" with markers A and B, block_start is 2, end_pos is 4 and
  // actual is "x\n".
  const std::size_t block_start = begin_pos + begin.size() + 1;
  const std::string actual = text.substr(block_start, end_pos - block_start);
  if (actual == expected) return {};
  if (updating()) {
    // Written beside the file and renamed over it: the file is never left half written.
    text.replace(block_start, end_pos - block_start, expected);
    const auto temporary = path.string() + ".update";
    std::ofstream(temporary, std::ios::binary) << text;
    std::filesystem::rename(temporary, path);
    return {};
  }
  const int first_line =
      2 + static_cast<int>(std::count(text.begin(), text.begin() + begin_pos, '\n'));
  // line_report gets the file's copy as its expected text and the new text as its actual, which
  // the note in the report spells out.
  return "the copy between \"" + begin + "\" and \"" + end + "\" in " + path.string() +
         " differs from the text made now:\n" + line_report(actual, expected, first_line) +
         "(expected: the file; actual: the text made now)\n"
         "if the new text is right, rewrite the copy with\n" +
         update_command();
}

std::string roff_block(const std::string& text) {
  // .nf stops filling and .in 0 sets the indent to the margin; the closing .in and .fi bring back
  // the indent before it and filling.
  std::string block = ".nf\n.in 0\n";
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    // \& is a zero-width character, so a leading . or ' is no longer read as a request.
    if (!line.empty() && (line[0] == '.' || line[0] == '\'')) block += "\\&";
    for (const char ch : line) {
      switch (ch) {
        case '\\':
          block += "\\e";
          break;
        case '-':
          block += "\\-";
          break;
        case '\'':
          block += "\\(aq";
          break;
        default:
          block += ch;
      }
    }
    block += '\n';
  }
  return block + ".in\n.fi\n";
}

}  // namespace console::testing
