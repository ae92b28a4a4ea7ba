#pragma once
// Text laid out in cells of a fixed-width screen: widths, padding, lines broken at blanks.
// Every character of a UTF-8 text takes one cell.

#include <string>
#include <string_view>
#include <vector>

namespace text {

// Characters of a UTF-8 text: the cells it takes.
int cell_count(std::string_view utf8);

// `text` in `width` cells: padded on the right, on the left, or both (centred, the odd blank
// on the right). A text as wide or wider comes back as it is.
std::string pad_right(std::string_view text, int width);
std::string pad_left(std::string_view text, int width);
std::string centre(std::string_view text, int width);

// `text` broken at blanks into lines of at most `width` cells, the first starting with
// `first_indent`, the others with `indent`. A word longer than a line stands alone on its
// line, whole. Runs of blanks count as one; a text without words gives no lines.
std::vector<std::string> wrap(std::string_view text, int width, std::string_view first_indent,
                              std::string_view indent);

// Numbered paragraphs, each wrapped into `width` cells: "<margin>1. " before the first line
// of the first, its later lines indented as far.
std::vector<std::string> numbered(const std::vector<std::string>& paragraphs, int width,
                                  std::string_view margin);

// The lines of `text`, without their '\n'; a last line without one counts too.
std::vector<std::string> split_lines(std::string_view text);

}  // namespace text
