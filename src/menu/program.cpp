#include "menu/program.hpp"

namespace kunnat::menu {

void runProgram(terminal::Console&, terminal::Printer&, const terminal::Environment&) {}

}  // namespace kunnat::menu
