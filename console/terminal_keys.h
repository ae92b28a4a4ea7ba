#pragma once
// The keys of a curses terminal as the programs see them: one character, or character 0 and
// the PC scan code for a key without a character; the keypad as the characters on its keys.

#include <optional>
#include <string>

namespace console {

// Teaches curses the keypad's application-mode sequences it does not know. Call once, after
// curses has started with the keypad switched on.
void define_keypad_keys();

// The program's key for one key read from curses: `is_code` when curses reported a key code
// (KEY_UP, ...), else `ch` is a character. Nothing for keys the programs have no use for.
std::optional<std::string> program_key(bool is_code, unsigned ch);

}  // namespace console
