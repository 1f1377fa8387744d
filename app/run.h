#pragma once
// Runs the game as the command line asks.

#include "app/cli.h"

namespace app {

// The process's exit status: 0 after a clean quit, 1 when quitting could not
// save, 2 when the game cannot start.
int Run(const Options& options);

}  // namespace app
