// The SDKs in an app: pumped after every frame, also in the background, and
// flushed with the app; a full-screen ad covers the game.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/platform/app.h"
#include "sdk/ad_simulation.h"
#include "sdk/analytics/local_analytics.h"
#include "sdk/primary/primary_ads.h"
#include "sdk/services.h"
#include "tests/support/app_harness.h"

namespace {

namespace fs = std::filesystem;

// Runs a whole app with a component that asks for an interstitial ad in its first update, and
// checks how SDK answers fit between the app's frames. The component and its load callback write
// to one journal that outlives each test, and the tests compare its joined text, so the order of
// entries is what is proved. Other tests follow the app through background, a covering ad, a
// failed save at quit and its destruction.
std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
}

std::string Joined() {
    std::string out;
    for (const std::string& line : Journal()) out += (out.empty() ? "" : "; ") + line;
    return out;
}

// Asks for an interstitial in its first update and notes its frames.
class AdAsker : public vk::Component {
public:
    // Empty until the load is answered; it then keeps the ad alive so that a test can show it.
    std::shared_ptr<sdk::InterstitialAd> ad;

    // Start comes before the first update, so the setting is in place when the ad is requested and
    // the callback can touch the journal and `ad` on the main thread.
    void Start() override { sdk::Services::Get().primary->SetRaiseAdEventsOnMainThread(true); }
    void Update() override {
        const int64_t frame = GetWorld().GetClock().GetFrameCount();
        // Later frames are not noted, which keeps the journal short in tests that run dozens of
        // them.
        if (frame > 3) return;
        Journal().push_back("update " + std::to_string(frame));
        if (frame != 1) return;
        sdk::Services::Get().primary->LoadInterstitialAd(
            "unit", {},
            [this](std::shared_ptr<sdk::InterstitialAd> loaded, std::optional<sdk::LoadAdError>) {
                Journal().push_back("loaded");
                ad = loaded;
            },
            this);
        // Written after the call returns, so an answer given inside the call would show up as
        // "loaded" before "asked".
        Journal().push_back("asked");
    }
};

class SdkAppHooks : public ::testing::Test {
protected:
    void SetUp() override {
        vk::Registry::Get().Register<AdAsker>("SdkTestAdAsker");
        Journal().clear();
        harness.scenes = {
            {"Only", {}, [](vk::World& w) { w.CreateObject("asker").AddComponent<AdAsker>(); }}};
    }

    // The ad settings go into the harness before the launch, since the launch itself takes no
    // arguments.
    vk::App& Launch(const sdk::AdsConfig& ads) {
        harness.ads = ads;
        return harness.Launch();
    }
    // Needs a launched app whose scene holds the component, because the found pointer is used
    // unchecked.
    AdAsker& Asker() { return *harness.World().FindObjectOfType<AdAsker>(); }

    vktest::AppHarness harness{"sdk-app"};
};

// Answers are handed out after a frame. With no latency that is right after frame 1; a latency of
// 1/60 s has not yet passed there, so the answer comes after frame 2.
TEST_F(SdkAppHooks, AnswersArriveBetweenFramesNeverInsideOne) {
    struct Case {
        double latency;
        const char* journal;
    };
    const Case cases[] = {
        // due at once: still after the frame that asked
        {0, "update 1; asked; loaded; update 2; update 3"},
        {1.0 / 60, "update 1; asked; update 2; loaded; update 3"},
    };
    for (const Case& c : cases) {
        // `SetUp` clears the journal once per test, not per case.
        Journal().clear();
        sdk::AdsConfig ads;
        ads.primaryLoads[static_cast<size_t>(sdk::AdKind::Interstitial)].after = c.latency;
        vk::App& app = Launch(ads);
        harness.Frames(3);
        EXPECT_EQ(Joined(), c.journal) << "latency " << c.latency;
        app.Quit();
    }
}

TEST_F(SdkAppHooks, RealTimeElapsesInTheBackgroundAndAnswersWaitForTheReturn) {
    vk::App& app = Launch({});
    app.Frame();
    app.SetBackground(true);
    // The component gets no updates in these frames, and the ad's answer is held back although its
    // time passes.
    harness.Frames(60);
    EXPECT_EQ(Joined(), "update 1; asked");
    // The network answered; the game hears it when it is back.
    sdk::AdSimulation& ads = *sdk::Services::Get().adSimulation;
    // Holding the view matters, as a released banner is taken off the simulated screen and could
    // not be found below.
    std::shared_ptr<sdk::BannerView> banner = sdk::Services::Get().primary->CreateBannerView(
        "b", sdk::AdSize::Banner, sdk::AdPosition::Top);
    banner->LoadAd({});
    harness.Frames(30);
    // The simulation itself moves on in the background; only the game's callbacks wait.
    EXPECT_EQ(ads.FindBanner(banner.get())->state, sdk::BannerInfo::State::Loaded);
    app.SetBackground(false);
    // The held answer comes after this frame's update, not at the moment of return.
    app.Frame();
    EXPECT_EQ(Joined(), "update 1; asked; update 2; loaded");
}

TEST_F(SdkAppHooks, AFullScreenAdCoversTheGameUntilItCloses) {
    sdk::AdsConfig config;
    // Keeps the ad open until the test closes it, so the cover can be checked in between.
    config.autoClose = false;
    vk::App& app = Launch(config);
    // Gives the load time to be answered; the check after it guards the use of the ad.
    harness.Frames(30);
    ASSERT_TRUE(Asker().ad);
    EXPECT_EQ(app.GetScreenCover(), "");
    Asker().ad->Show();
    EXPECT_EQ(app.GetScreenCover(), "the test interstitial ad \"unit\"");
    std::string error;
    ASSERT_TRUE(sdk::Services::Get().adSimulation->Close(error)) << error;
    EXPECT_EQ(app.GetScreenCover(), "");
}

TEST_F(SdkAppHooks, AQuitThatCannotSaveTheAnalyticsQueueSaysSo) {
    // A folder where the queue's file should be.
    fs::create_directories(fs::path(sdk::GetQueuePath(harness.GetDataDir())));
    vk::App& app = Launch({});
    // Puts a session start in memory. Without it the flush at quit would have nothing to write and
    // would succeed despite the blocked path.
    sdk::Services::Get().analytics->Initialize();
    EXPECT_FALSE(app.Quit());
}

TEST_F(SdkAppHooks, TheServicesLeaveWithTheirApp) {
    vk::App& app = Launch({});
    EXPECT_NE(sdk::Services::GetCurrent(), nullptr);
    app.Quit();
    // Destroys the app, after which no current services may remain; `app` is no longer valid from
    // here.
    harness.app.reset();
    EXPECT_EQ(sdk::Services::GetCurrent(), nullptr);
}

}  // namespace
