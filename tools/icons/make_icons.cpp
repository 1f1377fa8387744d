// Writes the HUD's icons as PNG files:
//   vessik_icons [FOLDER]   (default: the source tree's assets/images)
// The same pixels every run; tests/tools/icons_test.cpp checks that the
// committed files are what this writes.

#include <cstdio>
#include <filesystem>
#include <string>

#include "tools/icons/icon_maker.h"

int main(int argc, char** argv) {
    const std::string folder = argc > 1 ? argv[1] : std::string(VESSIK_ASSET_DIR) + "/images";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    for (const vktools::Icon& icon : vktools::MakeIcons()) {
        std::string error;
        const std::string path = folder + "/" + icon.name + ".png";
        if (!vk::WritePng(path, icon.pixels, error)) {
            std::fprintf(stderr, "vessik_icons: %s: %s\n", path.c_str(), error.c_str());
            return 1;
        }
        std::printf("%s (%d x %d)\n", path.c_str(), icon.pixels.width, icon.pixels.height);
    }
    return 0;
}
