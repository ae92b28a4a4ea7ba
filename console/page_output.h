#pragma once
// Pages a program prints to standard output instead of flying, and ends: the character set
// they may use, and writing them out with a word when that fails.

#include <string_view>

namespace console {

// Whether the user's locale takes UTF-8. Sets only the character-set category from the
// environment: numbers keep the C locale's decimal point in every language.
bool utf8_locale();

// Writes `text` to standard output and flushes it. Returns the exit status: 0, or 1 after one
// line on standard error, "<program>: cannot write <what> to standard output: <reason>".
int print_page(std::string_view program, std::string_view what, std::string_view text);

}  // namespace console
