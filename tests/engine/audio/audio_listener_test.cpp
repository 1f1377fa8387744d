/*
 * Checks that launching an app turns off a pause left over in the process-wide audio state, and
 * does so without calling the pause observer.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/engine_types.h"
#include "engine/platform/app.h"
#include "tests/support/fresh_folder.h"

namespace {

namespace fs = std::filesystem;

TEST(AudioListener, TheGlobalPauseIsOffAtEachLaunch) {
    vk::Log::SetEcho(false);
    vk::RegisterEngineTypes();
    const vktest::FreshFolder dir("audio-app");
    vk::AppOptions options;
    options.dataDir = dir.GetString();
    vk::App app(options, std::make_unique<vk::HeadlessPlatform>(),
                {{"Only", {}, [](vk::World& w) {
                      w.CreateObject("music").AddComponent<vk::AudioSource>();
                  }}});
    std::vector<bool> seen;
    vk::Audio::SetPauseObserver([&](bool paused) { seen.push_back(paused); });
    // Paused before the launch so that there is something to reset; this call accounts for the
    // single `true` expected in `seen`.
    vk::Audio::SetPaused(true);
    ASSERT_TRUE(app.Launch());
    EXPECT_FALSE(vk::Audio::IsPaused());
    // A fresh process has nothing to report: the trace sees only the game's own changes.
    EXPECT_EQ(seen, (std::vector<bool>{true}));
    app.Quit();
    // The observer holds a reference to the local `seen`, so it must be removed before the test
    // returns.
    vk::Audio::SetPauseObserver({});
}

}  // namespace
