#pragma once
// Screen text in tests is UTF-8: the box and arrow characters take several bytes, and every
// comparison counts cells, not bytes.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace console::testing {

// Bytes of the UTF-8 character that starts with `lead`.
inline std::size_t utf8_length(unsigned char lead) {
  return lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
}

// One string for each character of `text`.
inline std::vector<std::string> utf8_cells(std::string_view text) {
  std::vector<std::string> cells;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = utf8_length(static_cast<unsigned char>(text[i]));
    cells.emplace_back(text.substr(i, n));
    i += n;
  }
  return cells;
}

}  // namespace console::testing
