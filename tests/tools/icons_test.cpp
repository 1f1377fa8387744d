// The committed icons are what tools/icons draws, and every picture a scene
// or prefab names is one of them: a change to the drawing without running
// vessik_icons, a hand-edited picture or a sprite name with no file fails.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "tools/icons/icon_maker.h"

namespace {

namespace fs = std::filesystem;

const fs::path kAssets = fs::path(VESSIK_SOURCE_DIR) / "assets";

TEST(Icons, TheCommittedFilesAreWhatTheToolDraws) {
    std::set<std::string> made;
    for (const vktools::Icon& icon : vktools::MakeIcons()) {
        made.insert(icon.name);
        std::string error;
        const auto file = vk::ReadPng((kAssets / "images" / (icon.name + ".png")).string(), error);
        ASSERT_TRUE(file) << icon.name << ": " << error << " (run build/dev/vessik_icons)";
        EXPECT_EQ(file->width, icon.pixels.width) << icon.name;
        EXPECT_EQ(file->height, icon.pixels.height) << icon.name;
        EXPECT_TRUE(file->rgba == icon.pixels.rgba)
            << icon.name << ".png is not what the tool draws now (run build/dev/vessik_icons)";
    }
    for (const auto& entry : fs::directory_iterator(kAssets / "images"))
        EXPECT_TRUE(made.count(entry.path().stem().string()))
            << entry.path() << " is made by no tool";
}

TEST(Icons, EverySpriteTheScenesNameIsThere) {
    const std::regex sprite(R"re("sprite"\s*:\s*"([^"]*)")re");
    int named = 0;
    for (const char* folder : {"scenes", "prefabs", "demo"})
        for (const auto& entry : fs::recursive_directory_iterator(kAssets / folder)) {
            if (entry.path().extension() != ".json") continue;
            std::ifstream in(entry.path());
            std::stringstream text;
            text << in.rdbuf();
            const std::string s = text.str();
            for (std::sregex_iterator it(s.begin(), s.end(), sprite), end; it != end; ++it) {
                const std::string name = (*it)[1];
                if (name.empty()) continue;
                ++named;
                EXPECT_TRUE(fs::exists(kAssets / "images" / (name + ".png")))
                    << entry.path().filename() << " names the picture \"" << name
                    << "\", which assets/images does not have";
            }
        }
    // The gameplay HUD draws its buttons' icons from there.
    EXPECT_GT(named, 0);
}

}  // namespace
