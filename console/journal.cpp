#include "console/journal.h"

#include "console/screen.h"

namespace console {

std::uint64_t screen_digest(const Screen& screen) {
  // FNV-1a over every cell's character and colours, row by row.
  std::uint64_t hash = 14695981039346656037ull;
  const auto add = [&](std::uint8_t byte) {
    hash ^= byte;
    hash *= 1099511628211ull;
  };
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      const Cell& cell = screen.cell(row, column);
      add(cell.ch);
      add(static_cast<std::uint8_t>(cell.pair.foreground << 4 | cell.pair.background));
    }
  }
  return hash;
}

}  // namespace console
