#include "app/ad_overlay.h"

#include <gtest/gtest.h>

#include <string>

#include "sdk/ad_simulation.h"

namespace {

// A full-screen ad names its kind in words; only the kinds that pay offer a
// button to earn it, and only while there is something left to earn.
TEST(AdOverlay, EachFullScreenAdSaysWhatItIsAndOnlyRewardedOnesOfferAReward) {
    using Kind = sdk::FullScreenInfo::Kind;
    struct Case {
        Kind kind;
        bool rewardable, earned, paysBySelf;
        const char* title;
        const char* earn;  // nullptr: no such button
    };
    const Case cases[] = {
        {Kind::Interstitial, false, false, false, "Interstitial ad", nullptr},
        {Kind::AppOpen, false, false, false, "App-open ad", nullptr},
        {Kind::Rewarded, true, false, false, "Rewarded ad", "Earn the reward"},
        // paid already, or paying by itself under `ads auto on`: nothing to press
        {Kind::Rewarded, true, true, false, "Rewarded ad", nullptr},
        {Kind::Rewarded, true, false, true, "Rewarded ad", nullptr},
        // the secondary network's ads pay out when watched to their end
        {Kind::Secondary, true, false, false, "Secondary network ad", "Watch to the end"},
    };
    for (const Case& c : cases) {
        sdk::FullScreenInfo ad;
        ad.kind = c.kind;
        ad.rewardable = c.rewardable;
        ad.rewardEarned = c.earned;
        if (c.paysBySelf) ad.rewardIn = 1.5;
        EXPECT_EQ(std::string(app::GetFullScreenAdTitle(ad)), c.title);
        const char* earn = app::GetEarnButtonText(ad);
        EXPECT_EQ(earn ? std::string(earn) : "none", c.earn ? std::string(c.earn) : "none")
            << c.title;
    }
}

}  // namespace
