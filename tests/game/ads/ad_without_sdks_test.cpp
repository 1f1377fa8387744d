// A scene with the ad manager opened where the app's SDKs are not installed
// (a tool, a benchmark, a fuzzed scene): every operation a scene event can
// call does nothing, and the manager still moves on without ads.

#include <gtest/gtest.h>

#include "engine/engine_types.h"
#include "game/ads/mob_ads_network.h"
#include "game/game.h"
#include "sdk/services.h"
#include "tests/support/world_context.h"

namespace {

using game::MobAdsNetwork;

TEST(AdWithoutSdks, EveryOperationIsSkippedAndNothingIsMade) {
    vk::RegisterEngineTypes();
    game::RegisterTypes();
    sdk::Services::Install(nullptr);
    vktest::WorldContext context;
    vk::World& world = context.world;
    world.SetBuildList({{"Splash", {}, {}}, {"MainMenu", {}, {}}});
    ASSERT_TRUE(world.LoadSceneNow(0));
    vk::GameObject& object = world.CreateObject("AdManager");
    MobAdsNetwork& manager = object.AddComponent<MobAdsNetwork>();
    manager.AppOpenRequired = true;
    world.RunStartPhase();
    EXPECT_EQ(MobAdsNetwork::instance.Get(), &manager);

    const vk::TypeInfo* type = vk::Registry::Get().Find<MobAdsNetwork>();
    ASSERT_NE(type, nullptr);
    for (const vk::MethodInfo& method : type->methods)
        method.call(static_cast<vk::Component*>(&manager), 0);
    manager.ShowRewardedAd([] {}, [] {});
    manager.OnApplicationPause(false);
    context.Run(2);

    EXPECT_EQ(manager.bannerView, nullptr);
    EXPECT_EQ(manager.customBannerView, nullptr);
    EXPECT_EQ(manager.interstitial1, nullptr);
    EXPECT_EQ(manager.rewardedAd, nullptr);
    EXPECT_EQ(manager.appOpenAd, nullptr);
    EXPECT_FALSE(manager.initialized);
    // Without a consent controller the game goes on to the main menu.
    EXPECT_EQ(world.GetActiveSceneName(), "MainMenu");
    EXPECT_EQ(world.GetLoadCount(), 2);
}

}  // namespace
