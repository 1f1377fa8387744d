// Writes the world's textures as PNG files:
//   vessik_textures [FOLDER]   (default: the source tree's assets/textures)
// The same pixels every run; tests/tools/textures_test.cpp checks that the
// committed files are what this writes.

#include <cstdio>
#include <filesystem>
#include <string>

#include "tools/textures/texture_maker.h"

int main(int argc, char** argv) {
    const std::string folder = argc > 1 ? argv[1] : std::string(VESSIK_ASSET_DIR) + "/textures";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    for (const vktools::Texture& t : vktools::MakeTextures()) {
        std::string error;
        const std::string path = folder + "/" + t.name + ".png";
        if (!vk::WritePng(path, t.pixels, error)) {
            std::fprintf(stderr, "vessik_textures: %s: %s\n", path.c_str(), error.c_str());
            return 1;
        }
        std::printf("%s (%d x %d)\n", path.c_str(), t.pixels.width, t.pixels.height);
    }
    return 0;
}
