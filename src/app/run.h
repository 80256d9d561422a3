// run.h: sets up the engine from the options and runs the game.
#pragma once

#include "app/options.h"

namespace vb {

// Gives the process exit code: 0 on a normal quit, 1 when the game cannot
// start (no display, unusable data folder), 2 for bad input (a script).
int RunGame(const AppOptions& options);

}  // namespace vb
