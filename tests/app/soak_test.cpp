// A soak: the shipped scenes loaded in turn, again and again, as the game's
// screens load them. Whatever a scene makes must go with it: after every cycle
// the live objects, components, delayed calls and routines are back where the
// first cycle left them, and the process's memory has not grown. The long
// version, with its figures per cycle, is bench/soak.sh.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/app_harness.h"
#include "tests/support/scene_cycle.h"

namespace {

// 40 cycles of the 5 scenes, 100 frames each: 20,000 frames.
constexpr int kCycles = 40;
constexpr int kFramesPerScene = 100;

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's allocator keeps per-size pools and shadow memory that a
// purge does not hand back in full; what is left varies by a few MiB.
constexpr long kGrowthAllowed = 16L << 20;
#else
constexpr long kGrowthAllowed = 4L << 20;
#endif

TEST(Soak, SceneCyclesLeaveNothingBehindAndDoNotGrowTheMemory) {
    vktest::AppHarness harness("soak");
    harness.Launch();
    std::vector<vktest::Census> census;
    for (int cycle = 0; cycle < kCycles; ++cycle) {
        std::string error;
        ASSERT_TRUE(vktest::CycleScenes(*harness.app, kFramesPerScene, error))
            << "cycle " << cycle << ": " << error;
        census.push_back(vktest::TakeCensus(harness.World()));
    }
    std::string figures;
    for (size_t n = 0; n < census.size(); ++n)
        figures += "cycle " + std::to_string(n) + ": " + census[n].ToString() + "\n";

    const vktest::Census& first = census.front();
    for (size_t n = 1; n < census.size(); ++n)
        ASSERT_TRUE(census[n].SameLiveSet(first)) << "cycle " << n << " differs\n" << figures;
    EXPECT_LE(census.back().residentBytes - first.residentBytes, kGrowthAllowed) << figures;
    // The game's log is the one store that may grow, up to its cap; it must not
    // grow by much per cycle.
    EXPECT_LT(census.back().logLines - first.logLines, 100u * kCycles) << figures;
}

}  // namespace
