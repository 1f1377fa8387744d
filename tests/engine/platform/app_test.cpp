/*
 * Launches a whole app without a window, its only scene made in code with a single Saver in it,
 * and checks what a later launch still finds in the store. Saver writes marks from its pause and
 * destroy steps, so a test can tell from the store whether Quit, Kill or SetBackground ran them.
 * Other tests cover the clock in the background, static state and the opening of addresses.
 */
#include "engine/platform/app.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/fresh_folder.h"
#include "tests/support/world_context.h"

namespace {

namespace fs = std::filesystem;

// Counts its launches in static state and writes the store as a game would.
class Saver : public vk::Component {
public:
    static int awakeCount;

    // The reset given here is what puts the counter back between launches; without it the count
    // would run on from one app to the next.
    static void Reflect(vk::TypeBuilder<Saver>& t) {
        t.StaticField("awakeCount", &Saver::awakeCount).ResetStatics([] { awakeCount = 0; });
    }
    void Awake() override { ++awakeCount; }
    void OnApplicationPause(bool paused) override {
        if (paused) vk::App::Get().GetPrefs().SetInt("PausedOnce", 1);
    }
    void OnDestroy() override { vk::App::Get().GetPrefs().SetInt("Destroyed", 1); }
};
int Saver::awakeCount = 0;

class App : public ::testing::Test {
protected:
    void SetUp() override {
        vk::Log::SetEcho(false);
        vk::Registry::Get().Register<Saver>("Saver");
    }

    std::unique_ptr<vk::App> Launch() {
        vk::AppOptions options;
        options.dataDir = dir.GetString();
        auto app = std::make_unique<vk::App>(
            options, std::make_unique<vk::HeadlessPlatform>(),
            std::vector<vk::SceneEntry>{
                {"Only", {}, [](vk::World& w) { w.CreateObject("s").AddComponent<Saver>(); }}});
        EXPECT_TRUE(app->Launch());
        return app;
    }

    // The fixture owns the folder, so it outlives the apps, which are locals of the tests, and a
    // relaunch finds the store its predecessor left.
    vktest::FreshFolder dir{"app"};
};

TEST_F(App, QuitRunsDestroyStepsAndFlushesTheStore) {
    auto app = Launch();
    app->GetPrefs().SetInt("Coins", 5);
    EXPECT_TRUE(app->Quit());
    app.reset();
    auto again = Launch();
    EXPECT_EQ(again->GetPrefs().GetInt("Coins"), 5);
    EXPECT_EQ(again->GetPrefs().GetInt("Destroyed"), 1) << "OnDestroy ran before the flush";
}

TEST_F(App, KillLosesWhatWasNotFlushedButBackgroundFlushes) {
    auto app = Launch();
    app->GetPrefs().SetInt("Coins", 5);
    app->Kill();
    // The new app launches before the assignment destroys the killed one, so both exist for a
    // moment.
    app = Launch();
    EXPECT_FALSE(app->GetPrefs().HasKey("Coins"));
    EXPECT_FALSE(app->GetPrefs().HasKey("Destroyed")) << "a killed app runs no steps";

    app->GetPrefs().SetInt("Coins", 6);
    app->SetBackground(true);
    app->Kill();
    app = Launch();
    EXPECT_EQ(app->GetPrefs().GetInt("Coins"), 6);
    EXPECT_EQ(app->GetPrefs().GetInt("PausedOnce"), 1)
        << "writes made in the pause step are flushed too";
}

TEST_F(App, BackgroundStopsFramesWhileRealTimeGoesOn) {
    auto app = Launch();
    vk::Clock& clock = app->GetWorld().GetClock();
    app->SetBackground(true);
    // Sixty frames add up to one second of real time, 1/60 each, yet none is counted.
    for (int n = 0; n < 60; ++n) app->Frame();
    EXPECT_EQ(clock.GetFrameCount(), 0);
    EXPECT_NEAR(clock.GetRealtime(), 1.0, 1e-9);
    EXPECT_EQ(clock.GetTime(), 0.0);
    app->SetBackground(false);
    app->Frame();
    EXPECT_EQ(clock.GetFrameCount(), 1);
}

TEST_F(App, EachLaunchStartsWithFreshStaticState) {
    auto app = Launch();
    EXPECT_EQ(Saver::awakeCount, 1);
    app->Quit();
    app = Launch();
    // One again, not two: the first launch's count was cleared before this Awake.
    EXPECT_EQ(Saver::awakeCount, 1);
}

TEST_F(App, OnlyWebAddressesAreOpened) {
    auto app = Launch();
    vk::Platform& platform = app->GetPlatform();
    EXPECT_TRUE(platform.OpenURL("https://example.org/privacy"));
    EXPECT_TRUE(platform.OpenURL("market://details?id=com.vessik.game"));
    EXPECT_FALSE(platform.OpenURL("--help"));
    EXPECT_FALSE(platform.OpenURL("file"));
    EXPECT_FALSE(platform.OpenURL("https://x\n--evil"));
    // Five calls, two recorded: a refused address leaves no entry.
    EXPECT_EQ(platform.GetOpenedURLs().size(), 2u);
}

}  // namespace
