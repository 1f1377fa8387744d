// The sounds we ship (made by tools/sounds/make_sounds.py) are measured here
// as well as by tools/sounds/check_sounds.py, so a bad regeneration fails CI.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "engine/audio/audio.h"
#include "engine/core/log.h"

namespace {

TEST(AudioAssets, TheShippedSoundsAreSmallCleanAndLoopSeamlessly) {
    struct Case {
        const char* name;
        bool loop;
        double shortest, longest;  // seconds
    };
    const Case cases[] = {
        // The button click: short.
        {"click", false, 0.01, 0.2},
        // The first-person kit's pickup, door and refusal sounds: short one-shots.
        {"pickup", false, 0.05, 1},
        {"door-open", false, 0.05, 1},
        {"door-close", false, 0.05, 1},
        {"door-locked", false, 0.05, 1},
        {"door-unlock", false, 0.05, 1},
        {"refused", false, 0.05, 1},
        // The two music loops: 8 to 16 seconds each.
        {"menu-music", true, 8, 16},
        {"level-music", true, 8, 16},
    };
    vk::Log::SetEcho(false);
    vk::Audio::SetAssetDir(VESSIK_SOURCE_DIR "/assets");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto clip = vk::Audio::GetClip(c.name);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->sampleRate, 22050);
        EXPECT_EQ(clip->channels, 1);
        EXPECT_GE(clip->GetLength(), c.shortest);
        EXPECT_LE(clip->GetLength(), c.longest);
        const std::vector<int16_t>& s = clip->samples;
        int peak = 0;
        for (int16_t v : s) peak = std::max(peak, std::abs(static_cast<int>(v)));
        // Below full scale (no clipping), and not nearly silent (above -12 dBFS).
        EXPECT_LT(peak, 32767);
        EXPECT_GT(peak, 8192);
        if (c.loop) {
            // From the last sample back to the first is a step like the ones
            // around it: the repeat does not click.
            ASSERT_GT(s.size(), 64u);
            int largest = 0;
            for (size_t n = 0; n < 32; ++n) {
                largest = std::max(largest, std::abs(s[n + 1] - s[n]));
                largest = std::max(largest, std::abs(s[s.size() - 1 - n] - s[s.size() - 2 - n]));
            }
            EXPECT_LE(std::abs(s.front() - s.back()), largest);
        } else {
            // A one-shot starts and ends at silence.
            EXPECT_LE(std::abs(static_cast<int>(s.front())), 64);
            EXPECT_LE(std::abs(static_cast<int>(s.back())), 64);
        }
    }
}

}  // namespace
