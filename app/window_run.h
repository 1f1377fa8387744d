#pragma once
// The game played in the window: the real clock, every frame drawn, sound on
// the SDL device, addresses opened by the desktop.

#include <functional>
#include <vector>

#include "app/cli.h"
#include "app/window.h"
#include "engine/core/world.h"

namespace app {

// Until the window closes, `stop` says so (Ctrl-C) or --seconds have passed;
// then --screenshot takes the last frame. The exit status of Run.
int RunInWindow(GameWindow& window, const Options& options, std::vector<vk::SceneEntry> scenes,
                const std::function<bool()>& stop);

}  // namespace app
