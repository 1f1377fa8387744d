#pragma once
// The world's textures, drawn from numbers alone: the same pixels on every
// run and every machine (integer hashing and plain arithmetic, no library
// maths), so the committed files can be checked against what this draws.
// Every texture tiles: its right edge meets its left, its bottom its top.

#include <string>
#include <vector>

#include "engine/render/png.h"

namespace vktools {

struct Texture {
    std::string name;  // the file's name without .png, as MeshRenderer.texture says it
    vk::Pixels pixels;
};

// brick, plaster, wood, tiles, grass, gravel, metal, roof, fabric, bars, window.
std::vector<Texture> MakeTextures();

}  // namespace vktools
