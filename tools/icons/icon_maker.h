#pragma once
// The HUD's icons, drawn from numbers alone as the textures are: white shapes
// on a clear ground, edges smoothed by their distance to the pixel's centre,
// the same pixels on every run (plain arithmetic and square roots only), so
// the committed files can be checked against what this draws. The UI tints
// them with the Image's colour.

#include <string>
#include <vector>

#include "engine/render/png.h"

namespace vktools {

struct Icon {
    std::string name;  // the file's name without .png, as Image.sprite says it
    vk::Pixels pixels;
};

// pause, task, map, use, interact, throw, shot, next, restart, home, ok, play.
std::vector<Icon> MakeIcons();

}  // namespace vktools
