#include "console/terminal_keys.h"

#define NCURSES_WIDECHAR 1
#include <curses.h>

#include <cstdlib>
#include <utility>
#include <vector>

#include "console/keys.h"

namespace console {

namespace {

// In the application keypad mode that curses switches on, every keypad key sends "Esc O" and
// a letter, and the terminal descriptions name only some of them (a few only under extended
// names). These are all of them, each with the character it stands for with Num Lock on.
struct KeypadKey {
  const char* sequence;
  char character;
};
constexpr KeypadKey kKeypadKeys[] = {
    {"\033Op", '0'}, {"\033Oq", '1'}, {"\033Or", '2'}, {"\033Os", '3'},
    {"\033Ot", '4'}, {"\033Ou", '5'}, {"\033Ov", '6'}, {"\033Ow", '7'},
    {"\033Ox", '8'}, {"\033Oy", '9'}, {"\033On", '.'}, {"\033Ok", '+'},
    {"\033Om", '-'}, {"\033Oj", '*'}, {"\033Oo", '/'}, {"\033OM", '\r'},
};

// The key code curses reports for each keypad key, and the character it stands for.
std::vector<std::pair<int, char>> keypad_codes;

// Keys with a curses code of their own: the character they stand for (keypad keys of
// terminals whose keypad sends other sequences) or their PC scan code.
struct CodedKey {
  int code;
  const char* key;  // a one-character text, or "" with a scan code
  unsigned char scan_code;
};
const CodedKey kCodedKeys[] = {
    {KEY_UP, "", kScanUp},     {KEY_DOWN, "", kScanDown},
    {KEY_LEFT, "", kScanLeft}, {KEY_RIGHT, "", kScanRight},
    {KEY_HOME, "", 71},        {KEY_END, "", 79},
    {KEY_PPAGE, "", 73},       {KEY_NPAGE, "", 81},
    {KEY_IC, "", 82},          {KEY_DC, "", 83},
    {KEY_BACKSPACE, "\b", 0},  {KEY_ENTER, "\r", 0},
    {KEY_A1, "7", 0},          {KEY_A3, "9", 0},
    {KEY_B2, "5", 0},          {KEY_C1, "1", 0},
    {KEY_C3, "3", 0},
};

// The first key code above `from` that curses has not given to any key yet (the terminal
// description's extended keys take codes above KEY_MAX too).
int unused_key_code(int from) {
  for (int code = from;; ++code) {
    char* bound = keybound(code, 0);
    if (bound == nullptr) return code;
    std::free(bound);
  }
}

}  // namespace

void define_keypad_keys() {
  keypad_codes.clear();
  int own = KEY_MAX;
  for (const auto& key : kKeypadKeys) {
    int code = key_defined(key.sequence);
    if (code <= 0) {
      code = own = unused_key_code(own + 1);
      define_key(key.sequence, code);
    }
    keypad_codes.emplace_back(code, key.character);
  }
}

std::optional<std::string> program_key(bool is_code, unsigned ch) {
  if (!is_code) {
    if (ch == 0x7f) return std::string("\b");  // the key marked Backspace on most terminals
    if (ch < 0x80) return std::string(1, static_cast<char>(ch));
    return std::nullopt;
  }
  const int code = static_cast<int>(ch);
  for (const auto& [keypad_code, character] : keypad_codes) {
    if (keypad_code == code) return std::string(1, character);
  }
  for (const auto& key : kCodedKeys) {
    if (key.code != code) continue;
    return *key.key != 0 ? std::string(key.key) : scan_key(key.scan_code);
  }
  if (code >= KEY_F(1) && code <= KEY_F(10)) {
    return scan_key(static_cast<unsigned char>(kScanF1 + (code - KEY_F(1))));
  }
  return std::nullopt;
}

}  // namespace console
