// Consent with the simulated primary network: before gathering, the
// gathering's answer, and what is kept for the next launch.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "sdk/primary/consent_controller.h"
#include "sdk/primary/primary_ads.h"
#include "sdk/sdk_types.h"
#include "sdk/services.h"
#include "tests/sdk/sim_world.h"
#include "tests/support/fresh_folder.h"

namespace {

namespace fs = std::filesystem;
using sdktest::SimWorld;

class SdkConsent : public ::testing::Test {
protected:
    void SetUp() override { sdk::RegisterSdkTypes(); }
    void TearDown() override { sdk::Services::Install(nullptr); }
    vktest::FreshFolder dir{"consent"};
};

TEST_F(SdkConsent, BeforeGatheringAsAnEarlierLaunchLeftItUnlessConfigured) {
    struct Case {
        std::optional<int> stored;   // the SDK's key in the store
        std::optional<bool> before;  // ads consent before
        bool canRequestAds;
    };
    const Case cases[] = {
        // a fresh data folder: no consent yet
        {std::nullopt, std::nullopt, false},
        // given in an earlier launch
        {1, std::nullopt, true},
        // refused in an earlier launch
        {0, std::nullopt, false},
        // the configuration decides
        {std::nullopt, true, true},
        {1, false, false},
    };
    for (const Case& c : cases) {
        vk::PrefStore prefs((dir / "preferences").string());
        if (c.stored) prefs.SetInt(sdk::kConsentKey, *c.stored);
        // The game's own key is not the SDK's.
        prefs.SetInt("Consent", 1);
        sdk::AdsConfig config;
        config.consentBefore = c.before;
        SimWorld w(config, &prefs);
        EXPECT_EQ(w.sim.GetPrimary().GetConsentInformation().CanRequestAds(), c.canRequestAds)
            << "stored " << c.stored.value_or(-1) << ", before " << c.before.value_or(-1);
    }
}

TEST_F(SdkConsent, GatheringEndsWithTheConfiguredAnswerAfterItsTime) {
    struct Case {
        bool result;
        std::optional<std::string> error;
        double after;
        const char* journal;  // the completion, as it came
        int stored;
    };
    const Case cases[] = {
        // the default: yes, no error, after 0.5 s
        {true, std::nullopt, 0.5, "gathered", 1},
        {false, std::nullopt, 0.5, "gathered", 0},
        // an error text comes with the answer, which still decides
        {false, "Form unavailable", 1.0, "gathered with error: Form unavailable", 0},
        {true, "Timeout", 0.2, "gathered with error: Timeout", 1},
    };
    for (const Case& c : cases) {
        vk::PrefStore prefs((dir / "preferences").string());
        sdk::AdsConfig config;
        config.consentResult = c.result;
        config.consentError = c.error;
        config.consentAfter = c.after;
        SimWorld w(config, &prefs);
        sdk::ConsentInformation& consent = w.sim.GetPrimary().GetConsentInformation();
        // The primary SDK's events on its own thread do not move the consent's answer there.
        w.sim.GetPrimary().SetRaiseAdEventsOnMainThread(false);
        w.Call([&] {
            consent.Gather([&w](std::optional<std::string> error) {
                w.Saw(error ? "gathered with error: " + *error : "gathered");
            });
        });
        w.Run(c.after - SimWorld::kFrame);
        EXPECT_EQ(w.Journal(), "") << c.journal << ": answered early";
        EXPECT_FALSE(consent.CanRequestAds());
        w.Frame();
        EXPECT_EQ(w.Journal(), c.journal);
        EXPECT_EQ(consent.CanRequestAds(), c.result) << c.journal;
        EXPECT_EQ(prefs.GetInt(sdk::kConsentKey, -1), c.stored) << c.journal;
        EXPECT_EQ(prefs.HasKey("Consent"), false) << "the game's key is the game's";
    }
}

TEST_F(SdkConsent, GatheredConsentHoldsInTheNextLaunch) {
    vk::PrefStore prefs((dir / "preferences").string());
    {
        SimWorld first({}, &prefs);
        first.sim.GetPrimary().GetConsentInformation().Gather({});
        first.Run(0.5);
    }
    ASSERT_TRUE(prefs.Commit());
    vk::PrefStore reread((dir / "preferences").string());
    ASSERT_TRUE(reread.Load());
    SimWorld next({}, &reread);
    EXPECT_TRUE(next.sim.GetPrimary().GetConsentInformation().CanRequestAds());
}

// The controller in the scene asks the app's SDK; its answer is dropped when
// the controller or the caller is gone.
TEST_F(SdkConsent, TheControllerAsksTheAppsSdkAndLateAnswersAreHarmless) {
    enum class Gone { Nobody, Controller, Caller };
    struct Case {
        Gone gone;
        int completions;
    };
    const Case cases[] = {
        {Gone::Nobody, 1},
        {Gone::Controller, 0},
        {Gone::Caller, 0},
    };
    for (const Case& c : cases) {
        SimWorld w;
        sdk::Services services;
        services.primary = &w.sim.GetPrimary();
        services.adSimulation = &w.sim;
        sdk::Services::Install(&services);
        vk::GameObject& holder = w.world.CreateObject("Consent");
        sdk::ConsentController& controller = holder.AddComponent<sdk::ConsentController>();
        vk::GameObject& callerObject = w.world.CreateObject("Manager");
        sdktest::Asker& caller = callerObject.AddComponent<sdktest::Asker>();
        EXPECT_FALSE(controller.CanRequestAds());
        auto completions = std::make_shared<int>(0);
        controller.GatherConsent([completions](std::optional<std::string>) { ++*completions; },
                                 &caller);
        if (c.gone == Gone::Controller) w.world.Destroy(holder);
        if (c.gone == Gone::Caller) w.world.Destroy(callerObject);
        w.Run(1);
        EXPECT_EQ(*completions, c.completions) << static_cast<int>(c.gone);
        // The status changed all the same: the SDK gathered it.
        EXPECT_TRUE(w.sim.GetPrimary().GetConsentInformation().CanRequestAds());
        sdk::Services::Install(nullptr);
    }
}

}  // namespace
