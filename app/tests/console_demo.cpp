// A small program on the console layer, for the front-end tests: a box, reverse video, a
// readout, a text on row 25; it shows each key it reads, asks for a number on "N", pauses
// on "D", crashes on "!", hands over on "C" (to itself) or "X" (to a missing program) and ends on
// "Q".

#include <array>
#include <csignal>
#include <string>

#include "app/run.h"
#include "console/cp437.h"
#include "console/routines.h"

namespace {

void draw(console::Console& c) {
  using namespace console;
  c.clear_screen();
  c.locate(1, 1);
  c.print_text("CONSOLE DEMO", true);
  c.locate(3, 5);
  c.print_text(std::string(1, char(kBoxDownRight)) + std::string(10, char(kBoxHorizontal)) +
                   std::string(1, char(kBoxDownLeft)),
               true);
  for (int row = 4; row <= 5; ++row) {
    c.locate(row, 5);
    c.print_text(std::string(1, char(kBoxVertical)), false);
    c.locate(row, 16);
    c.print_text(std::string(1, char(kBoxVertical)), false);
  }
  c.locate(4, 10);
  c.print_text(std::string(1, char(kBoxCross)) + std::string(1, char(kArrowUp)), false);
  c.locate(6, 5);
  c.print_text(std::string(1, char(kBoxUpRight)) + std::string(10, char(kBoxHorizontal)) +
                   std::string(1, char(kBoxUpLeft)),
               true);
  FieldPrinter field;
  field.print_field(c, 7, 20, "##,###", 1900);
  c.set_color(0, 7);
  c.locate(9, 1);
  c.print_text("REVERSE", false);
  c.set_color(7, 0);
  c.locate(25, 1);
  c.print_text("ROW 25 STAYS", false);
}

void demo(console::Console& c) {
  c.function_key_line_off();
  c.keyboard_locks_on();
  draw(c);
  while (!c.ended()) {
    c.begin_cycle();
    const std::string key = c.read_key();
    if (key.empty()) continue;
    if (key == "Q") {
      c.end_program();
      return;
    }
    if (key == "~") {  // a drawing fault: a row below the screen
      c.locate(26, 1);
      return;
    }
    if (key == "!") std::raise(SIGSEGV);  // a crash
    if (key == "C" || key == "X") {  // hand over to a fresh demo, or to a program that is missing
      c.chain_program(key == "C" ? "CONSOLE_DEMO" : "NO_SUCH_PROGRAM");
      return;
    }
    c.locate(12, 1);
    if (key == "N") {
      const float value = c.input_line("NUMBER ");
      c.print_text("GOT", false);
      c.print_number(value, true);
    } else if (key == "D") {
      console::delay_loop(c, 2000);
      c.print_text("PAUSED " + c.read_clock(), true);
    } else {
      c.print_text("KEY", false);
      for (char ch : key) c.print_number(static_cast<float>(static_cast<unsigned char>(ch)), false);
      c.print_text("    ", true);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::array programs{
      app::Program{{"console_demo", demo, "Console front-end demo.",
                    "  any key shows its code; N number, D delay, C chain, X chain to nothing, "
                    "~ draw off the screen, ! crash, Q quit\n"}}};
  return app::run_main(argc, argv, programs);
}
