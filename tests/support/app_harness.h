#pragma once
// The game's app as a device runs it, without a window: the engine's and the
// game's types registered, the simulated services installed, the virtual
// clock at 60 frames a second and a fresh data folder that outlives each
// launch and goes with the harness. The build list is the shipped one unless
// the test gives its own, as scene files (UseScenes) or as code (`scenes`).
//
// Time advances only in Frames(n) and Run(seconds), as a play script's
// `frames` and `wait` advance it.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/services.h"
#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/engine_types.h"
#include "engine/platform/app.h"
#include "engine/platform/platform.h"
#include "engine/scene/build_list.h"
#include "game/game.h"
#include "sdk/ads_config.h"
#include "tests/support/fresh_folder.h"

namespace vktest {

class AppHarness {
public:
    explicit AppHarness(std::string_view tag = "app") : folder(tag) {
        vk::Log::SetEcho(false);
        vk::Log::Clear();
        vk::RegisterEngineTypes();
        game::RegisterTypes();
        vk::Audio::SetAssetDir(VESSIK_SOURCE_DIR "/assets");
        std::vector<vk::SceneError> errors;
        auto list = vk::ReadBuildList(VESSIK_SOURCE_DIR "/assets/scenes/build-list.json", errors);
        EXPECT_TRUE(list && errors.empty());
        if (list) scenes = vk::MakeSceneEntries(*list);
    }
    // An app still running quits in order, then the folder goes.
    ~AppHarness() {
        if (app && app->IsRunning()) app->Quit();
        app.reset();
    }
    AppHarness(const AppHarness&) = delete;
    AppHarness& operator=(const AppHarness&) = delete;

    // Replaces the build list with scene files of the test's own, index by
    // index, named "Scene<index>".
    void UseScenes(const std::vector<std::string>& texts) {
        scenes.clear();
        std::filesystem::create_directories(folder / "scenes");
        for (size_t n = 0; n < texts.size(); ++n) {
            const auto path = folder / "scenes" / (std::to_string(n) + ".json");
            std::ofstream(path) << texts[n];
            scenes.push_back(vk::MakeSceneEntry("Scene" + std::to_string(n), path.string(),
                                                VESSIK_SOURCE_DIR "/assets/prefabs"));
        }
    }

    // A fresh app start on the same data folder; the last app, if still
    // running, is killed as a process would be (no quit, no flush).
    vk::App& Launch() {
        app.reset();
        vk::AppOptions options;
        options.dataDir = GetDataDir();
        auto platform = std::make_unique<vk::HeadlessPlatform>();
        platform->SetDecimalSeparator(decimalSeparator);
        app = std::make_unique<vk::App>(options, std::move(platform), scenes);
        app::InstallServices(*app, ads);
        std::string error;
        EXPECT_TRUE(app->Launch(&error, prepare)) << error;
        return *app;
    }

    void Frames(int count) {
        for (int n = 0; n < count; ++n) app->Frame();
    }
    // Frames until `seconds` more of real time have passed.
    void Run(double seconds) { Frames(static_cast<int>(seconds / app->GetFrameStep() + 0.5)); }
    // The app goes to the background, frames run there for `seconds` (only
    // real time passes), and it comes back.
    void RunInBackground(double seconds) {
        app->SetBackground(true);
        Run(seconds);
        app->SetBackground(false);
    }

    vk::World& World() { return app->GetWorld(); }
    vk::PrefStore& Prefs() { return app->GetPrefs(); }
    double Now() { return World().GetClock().GetRealtime(); }
    // The data folder of every launch (--data-dir); made by the first launch.
    std::string GetDataDir() const { return (folder / "data").string(); }

    FreshFolder folder;
    std::vector<vk::SceneEntry> scenes;
    // The device's number format and the simulated ad networks of the next launch.
    std::string decimalSeparator = ".";
    sdk::AdsConfig ads;
    // Runs at each launch after the store is read and before scene 0 (observers).
    std::function<void(vk::App&)> prepare;
    std::unique_ptr<vk::App> app;
};

}  // namespace vktest
