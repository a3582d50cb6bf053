// SPDX-License-Identifier: GPL-3.0-or-later
#include "loading/program_state.hpp"

namespace kunnat::loading {

void restartProgram() { throw RestartRequested{}; }

}  // namespace kunnat::loading
