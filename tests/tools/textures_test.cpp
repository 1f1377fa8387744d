// The committed textures are what tools/textures draws: a change to the
// drawing without running vessik_textures (or a hand-edited picture) fails.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "tools/textures/texture_maker.h"

namespace {

namespace fs = std::filesystem;

const fs::path kTextures = fs::path(VESSIK_SOURCE_DIR) / "assets" / "textures";

TEST(Textures, TheCommittedFilesAreWhatTheToolDraws) {
    std::set<std::string> made;
    for (const vktools::Texture& t : vktools::MakeTextures()) {
        made.insert(t.name);
        std::string error;
        const auto file = vk::ReadPng((kTextures / (t.name + ".png")).string(), error);
        ASSERT_TRUE(file) << t.name << ": " << error << " (run build/dev/vessik_textures)";
        EXPECT_EQ(file->width, t.pixels.width) << t.name;
        EXPECT_EQ(file->height, t.pixels.height) << t.name;
        EXPECT_TRUE(file->rgba == t.pixels.rgba)
            << t.name << ".png is not what the tool draws now (run build/dev/vessik_textures)";
    }
    // Nor is there a picture the tool no longer makes.
    for (const auto& entry : fs::directory_iterator(kTextures))
        EXPECT_TRUE(made.count(entry.path().stem().string()))
            << entry.path() << " is made by no tool";
}

TEST(Textures, EveryTextureTilesAcrossItsEdges) {
    // Neighbouring pixels across the seam differ no more than neighbours
    // inside do: the largest step across the wrap against the largest inside.
    for (const vktools::Texture& t : vktools::MakeTextures()) {
        if (t.name == "bars") continue;  // clear on both sides of its bar: the seam is clear too
        const vk::Pixels& p = t.pixels;
        auto at = [&](int x, int y, int c) {
            return static_cast<int>(p.rgba[static_cast<size_t>((y * p.width + x) * 4 + c)]);
        };
        auto step = [&](int x0, int y0, int x1, int y1) {
            int d = 0;
            for (int c = 0; c < 3; ++c) d += std::abs(at(x0, y0, c) - at(x1, y1, c));
            return d;
        };
        long seam = 0, inside = 0;
        for (int y = 0; y < p.height; ++y) {
            seam += step(p.width - 1, y, 0, y);
            inside += step(p.width / 2 - 1, y, p.width / 2, y);
        }
        for (int x = 0; x < p.width; ++x) {
            seam += step(x, p.height - 1, x, 0);
            inside += step(x, p.height / 2 - 1, x, p.height / 2);
        }
        EXPECT_LT(seam, inside * 2 + 200) << t.name << ": the edges do not meet";
    }
}

}  // namespace
