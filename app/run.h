#pragma once
// Runs the game as the command line asks.

#include <memory>
#include <string>
#include <vector>

#include "app/cli.h"
#include "engine/platform/app.h"

namespace app {

// The process's exit status: 0 after a clean quit, 1 when quitting could not
// save, 2 when the game cannot start.
int Run(const Options& options);

// The game as the command line describes it, not launched yet: the device's
// reachability and number format on `platform`, the simulated services with
// the --ads lines. Headless runs and scripts use the virtual clock.
std::unique_ptr<vk::App> MakeGameApp(const Options& options, std::unique_ptr<vk::Platform> platform,
                                     bool virtualClock, const std::string& dataDir,
                                     std::vector<vk::SceneEntry> scenes);

}  // namespace app
