// The terminal front end on a stage: the stage that lives, and the host that draws on it.

#include "console/terminal_stage.h"

#include "console/terminal.h"

namespace console {

namespace {
TerminalStage* the_stage = nullptr;
}  // namespace

TerminalStage::TerminalStage() {
  the_stage = this;
}

TerminalStage::~TerminalStage() {
  if (the_stage == this) the_stage = nullptr;
}

TerminalStage* active_stage() {
  return the_stage;
}

TerminalHost::TerminalHost(int pace, std::string name, HelpPages (*help)(), TerminalStage& stage)
    : TerminalHost(pace, std::move(name), help) {
  stage_ = &stage;
}

void TerminalHost::take_stage(const Console& console) {
  // No signal handler and no crash hook: the user's terminal is not the one drawn in.
  start(console);
}

}  // namespace console
