/*
 * Measures UTF-8 text in cells by counting the bytes that start characters, and builds padding,
 * word wrapping, numbered paragraphs and line splitting on that count. numbered hands each
 * paragraph to wrap, with a number prefix and an indent of the same width; the other functions
 * stand alone.
 */
#include "text/layout.h"

namespace text {

int cell_count(std::string_view utf8) {
  int cells = 0;
  // Every byte but a continuation byte (10xxxxxx) starts a character.
  for (const char ch : utf8) {
    if ((static_cast<unsigned char>(ch) & 0xC0) != 0x80) ++cells;
  }
  return cells;
}

std::string pad_right(std::string_view text, int width) {
  const int fill = width - cell_count(text);
  // A text wider than `width` gives a negative fill, which is clamped to zero so the text comes
  // back unpadded.
  return std::string(text) + std::string(fill > 0 ? fill : 0, ' ');
}

std::string pad_left(std::string_view text, int width) {
  const int fill = width - cell_count(text);
  return std::string(fill > 0 ? fill : 0, ' ') + std::string(text);
}

std::string centre(std::string_view text, int width) {
  const int fill = width - cell_count(text);
  if (fill <= 0) return std::string(text);
  // The left side gets fill / 2 blanks and the right side the rest: "no" in 5 cells has fill 3, so
  // one blank goes before it and two after.
  return std::string(fill / 2, ' ') + std::string(text) + std::string(fill - fill / 2, ' ');
}

std::vector<std::string> wrap(std::string_view text, int width, std::string_view first_indent,
                              std::string_view indent) {
  std::vector<std::string> lines;
  std::string line(first_indent);
  bool empty = true;  // no word on `line` yet
  std::size_t pos = 0;
  while ((pos = text.find_first_not_of(' ', pos)) != std::string_view::npos) {
    std::size_t end = text.find(' ', pos);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view word = text.substr(pos, end - pos);
    // The line breaks only when it already holds a word, so an over-long word starts a fresh line
    // alone and no empty line is emitted. The width check counts the indent and the joining blank.
    if (!empty && cell_count(line) + 1 + cell_count(word) > width) {
      lines.push_back(line);
      line = std::string(indent);
      empty = true;
    }
    if (!empty) line += ' ';
    line += word;
    empty = false;
    pos = end;
  }
  // A line holding only its indent is never pushed, so text without words gives no lines.
  if (!empty) lines.push_back(line);
  return lines;
}

std::vector<std::string> numbered(const std::vector<std::string>& paragraphs, int width,
                                  std::string_view margin) {
  std::vector<std::string> lines;
  int number = 0;
  for (const auto& paragraph : paragraphs) {
    const std::string first = std::string(margin) + std::to_string(++number) + ". ";
    // The indent has as many blanks as the prefix has cells, so from the tenth paragraph on it
    // grows by one.
    for (auto& line : wrap(paragraph, width, first, std::string(cell_count(first), ' '))) {
      lines.push_back(std::move(line));
    }
  }
  return lines;
}

std::vector<std::string> split_lines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    lines.emplace_back(text.substr(start, end - start));
    // Stepping past the '\n' ends the loop at a trailing newline without adding an empty line
    // after it.
    start = end + 1;
  }
  return lines;
}

}  // namespace text
