#pragma once
// Runs the game as the command line asks.

#include "app/cli.h"
#include "engine/platform/platform.h"
#include "sdk/ads_config.h"

namespace app {

// The process's exit status: 0 after a clean quit, 1 when quitting could not
// save, 2 when the game cannot start.
int Run(const Options& options);

// The device as the command line describes it: reachability and number format.
void ApplyDeviceOptions(const Options& options, vk::Platform& platform);
// How the simulated ad networks behave: the --ads lines in order.
sdk::AdsConfig GetAdsConfig(const Options& options);

}  // namespace app
