#pragma once
// The game as a player's device runs it (the app harness), with every event
// the analytics service accepts written into `events`, one launch at a time.

#include <string>
#include <vector>

#include "sdk/analytics/local_analytics.h"
#include "sdk/services.h"
#include "tests/support/app_harness.h"

namespace gametest {

class GameApp : public vktest::AppHarness {
public:
    GameApp() : AppHarness("game") {
        prepare = [this](vk::App&) {
            sdk::Services::Get().localAnalytics->SetObserver(
                [this](const sdk::AnalyticsEvent& e) { events.push_back(Describe(e)); });
        };
    }

    // A new launch on the same data folder; `events` starts empty.
    vk::App& Launch() {
        events.clear();
        return AppHarness::Launch();
    }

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

    std::vector<std::string> events;
};

}  // namespace gametest
