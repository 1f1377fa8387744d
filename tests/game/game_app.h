#pragma once
// The game as a player's device runs it, without a window: an app on the
// virtual clock with the game's types, the simulated services and a data
// folder of its own that outlives each launch. Scenes are the shipped build
// list unless a test gives its own (scene files written into the folder).
// Every event the analytics service accepts is written into `events`.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/services.h"
#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/engine_types.h"
#include "engine/platform/app.h"
#include "engine/scene/build_list.h"
#include "game/game.h"
#include "sdk/analytics/local_analytics.h"
#include "sdk/services.h"

namespace gametest {

class GameApp {
public:
    static constexpr double kFrame = 1.0 / 60.0;

    GameApp() {
        vk::Log::SetEcho(false);
        vk::Log::Clear();
        vk::RegisterEngineTypes();
        game::RegisterTypes();
        vk::Audio::SetAssetDir(VESSIK_SOURCE_DIR "/assets");
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = std::filesystem::path(::testing::TempDir()) /
              ("vessik-game-" + std::string(test->name()) + "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "scenes");
        std::vector<vk::SceneError> errors;
        auto list = vk::ReadBuildList(VESSIK_SOURCE_DIR "/assets/scenes/build-list.json", errors);
        EXPECT_TRUE(list && errors.empty());
        if (list) scenes = vk::MakeSceneEntries(*list);
    }
    ~GameApp() {
        app.reset();
        std::filesystem::remove_all(dir);
    }

    // Replaces the build list with scene files of the test's own, index by index.
    void UseScenes(const std::vector<std::string>& texts) {
        scenes.clear();
        for (size_t n = 0; n < texts.size(); ++n) {
            const auto path = dir / "scenes" / (std::to_string(n) + ".json");
            std::ofstream(path) << texts[n];
            scenes.push_back(vk::MakeSceneEntry("Scene" + std::to_string(n), path.string(),
                                                VESSIK_SOURCE_DIR "/assets/prefabs"));
        }
    }

    // A new launch on the same data folder (the last app is killed if still running).
    vk::App& Launch() {
        app.reset();
        events.clear();
        vk::AppOptions options;
        options.dataDir = (dir / "data").string();
        auto platform = std::make_unique<vk::HeadlessPlatform>();
        platform->SetDecimalSeparator(decimalSeparator);
        app = std::make_unique<vk::App>(options, std::move(platform), scenes);
        app::InstallServices(*app, ads);
        std::string error;
        EXPECT_TRUE(app->Launch(&error, [this](vk::App&) {
            sdk::Services::Get().localAnalytics->SetObserver(
                [this](const sdk::AnalyticsEvent& e) { events.push_back(Describe(e)); });
        })) << error;
        return *app;
    }

    void Frames(int count) {
        for (int n = 0; n < count; ++n) app->Frame();
    }
    // Frames until `seconds` more of real time have passed.
    void Run(double seconds) { Frames(static_cast<int>(seconds / kFrame + 0.5)); }

    vk::World& World() { return app->GetWorld(); }
    vk::PrefStore& Prefs() { return app->GetPrefs(); }
    sdk::LocalAnalytics& Analytics() { return *sdk::Services::Get().localAnalytics; }

    // "design MainMenu:UserInMainMenu:0", "progression fail GamePlay Level 7",
    // "ad reward-received rewarded-video MainMenu 50", "session-start", "session-end".
    static std::string Describe(const sdk::AnalyticsEvent& e) {
        using Type = sdk::AnalyticsEvent::Type;
        switch (e.type) {
            case Type::Design:
                return "design " + e.id;
            case Type::Progression:
                return std::string("progression ") + sdk::GetName(e.status) + " " + e.level1 + " " +
                       e.level2 + " " + std::to_string(e.score);
            case Type::Ad:
                return std::string("ad ") + sdk::GetName(e.action) + " " + sdk::GetName(e.adType) +
                       " " + e.sdkName + " " + e.placement;
            default:
                return e.GetTypeName();
        }
    }

    std::filesystem::path dir;
    std::vector<vk::SceneEntry> scenes;
    std::string decimalSeparator = ".";
    // The simulated ad networks of the next launch.
    sdk::AdsConfig ads;
    std::unique_ptr<vk::App> app;
    std::vector<std::string> events;
};

}  // namespace gametest
