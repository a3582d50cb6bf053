/*
 * Weak fallbacks for two functions: a strong definition linked in replaces them, otherwise they
 * answer false or empty.
 */
#include "loading/loaders.hpp"
#include "terminal/keyboard.hpp"
namespace kunnat::loading {
__attribute__((weak)) bool loadForReport(terminal::Console&, ProgramState&, const terminal::Environment&) { return false; }
}
namespace kunnat::terminal {
__attribute__((weak)) Text promptLine(Console&, std::string_view) { return {}; }
}
