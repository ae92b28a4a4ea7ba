#pragma once
// Code page 437 characters as UTF-8, for the headless screen dump and the terminal.

#include <cstdint>
#include <string_view>

namespace console {

std::string_view cp437_to_utf8(std::uint8_t code);

// The box and arrow characters the panels use.
enum Cp437 : std::uint8_t {
  kArrowUp = 24,
  kBoxVertical = 179,
  kBoxDownLeft = 191,  // ┐
  kBoxUpRight = 192,   // └
  kBoxHorizontal = 196,
  kBoxCross = 197,
  kBoxUpLeft = 217,     // ┘
  kBoxDownRight = 218,  // ┌
};

}  // namespace console
