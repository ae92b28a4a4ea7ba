#pragma once
// Building help pages: a title and body lines per page; the pages get their page number and
// the keys that turn them or close the help on the last row.

#include <string>
#include <string_view>
#include <vector>

#include "help/help.h"

namespace help {

class PageText {
 public:
  explicit PageText(std::string title) : title_(std::move(title)) {}

  // One line as it is.
  PageText& line(std::string text = {});
  // `text` broken at blanks to fit the page, the first line starting with `first_indent`
  // and the others with `indent`.
  PageText& wrapped(std::string_view text, std::string_view first_indent, std::string_view indent);
  // Steps in order, each wrapped to fit the page after its number: " 1. ", " 2. " and so on.
  PageText& numbered(const std::vector<std::string>& steps);
  // A key table entry: the keys in a column of their own, the description wrapped beside it.
  PageText& key(std::string_view keys, std::string_view description);

  const std::string& title() const { return title_; }
  const std::vector<std::string>& lines() const { return lines_; }

 private:
  std::string title_;
  std::vector<std::string> lines_;
};

// The pages as screens: the program's name and the title on row 1, a rule on row 2, the
// body from row 3, and on row 25 the page number and the keys. Throws std::length_error when
// a body does not fit (rows 3 to 23) or a line is too long: the texts are fixed, so the
// tests meet any such fault first.
std::vector<HelpPage> finish_pages(std::string_view program, const std::vector<PageText>& pages);

}  // namespace help
