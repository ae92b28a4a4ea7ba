/*
 * Gathers the body lines of help pages and lays them out as 25-row screens. PageText's line,
 * wrapped, numbered and key each append lines and return the page so calls chain. finish_pages
 * then puts the program and title on row 1, a rule on row 2 and a footer on row 25 around the body
 * from row 3, checks height and width, and strips trailing blanks.
 */
#include "help/page.h"

#include <stdexcept>

#include "text/layout.h"

namespace help {

namespace {

// Body rows are 1-based screen rows 3 to 23 inclusive, so a body holds at most 21 lines.
constexpr int kFirstBodyRow = 3;
constexpr int kLastBodyRow = 23;
// With the two leading blanks, every description starts at column 12.
constexpr int kKeyColumnWidth = 9;  // the keys, after two blanks
constexpr std::string_view kCloseKeys = "Esc, F1 or ?: back to the flight";

// page is 0-based: the second of three reads "Page 2 of 3   any other key: next page   ..."; the
// last page offers the first page because turning wraps around, and a lone page shows only the
// close keys.
std::string footer(std::size_t page, std::size_t pages) {
  if (pages == 1) return std::string(kCloseKeys);
  const std::string turn = page + 1 == pages ? "first page" : "next page";
  return "Page " + std::to_string(page + 1) + " of " + std::to_string(pages) +
         "   any other key: " + turn + "   " + std::string(kCloseKeys);
}

}  // namespace

PageText& PageText::line(std::string text) {
  lines_.push_back(std::move(text));
  return *this;
}

PageText& PageText::wrapped(std::string_view text, std::string_view first_indent,
                            std::string_view indent) {
  for (auto& line : text::wrap(text, kPageColumns, first_indent, indent)) {
    lines_.push_back(std::move(line));
  }
  return *this;
}

PageText& PageText::numbered(const std::vector<std::string>& steps) {
  for (auto& line : text::numbered(steps, kPageColumns, " ")) lines_.push_back(std::move(line));
  return *this;
}

PageText& PageText::key(std::string_view keys, std::string_view description) {
  std::string first = "  " + std::string(keys);
  // Pads the keys to 11 characters, or cuts longer keys to that width: "  F S" gets six blanks
  // added.
  first.resize(2 + kKeyColumnWidth, ' ');
  return wrapped(description, first, std::string(first.size(), ' '));
}

std::vector<HelpPage> finish_pages(std::string_view program, const std::vector<PageText>& pages) {
  std::vector<HelpPage> screens;
  for (std::size_t p = 0; p < pages.size(); ++p) {
    const PageText& text = pages[p];
    const auto& body = text.lines();
    if (static_cast<int>(body.size()) > kLastBodyRow - kFirstBodyRow + 1) {
      throw std::length_error("help page \"" + text.title() +
                              "\" is too long: " + std::to_string(body.size()) + " lines");
    }
    HelpPage screen;
    screen[0] = std::string(program) + " help: " + text.title();
    screen[1] = std::string(kPageColumns, '-');
    for (std::size_t i = 0; i < body.size(); ++i) screen[kFirstBodyRow - 1 + i] = body[i];
    screen[kPageRows - 1] = footer(p, pages.size());
    for (auto& row : screen) {
      if (row.size() > static_cast<std::size_t>(kPageColumns)) {
        throw std::length_error("help page \"" + text.title() + "\": line too long: " + row);
      }
      while (!row.empty() && row.back() == ' ') row.pop_back();
    }
    screens.push_back(screen);
  }
  return screens;
}

}  // namespace help
