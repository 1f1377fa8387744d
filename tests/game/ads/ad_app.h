#pragma once
// The ad manager in a running app (the app harness), launched at once. The
// build list: scene 0 holds the manager and its consent controller (as the
// splash scene does), scene 1 is "MainMenu", scene 2 brings a second manager
// (a later scene that holds one again).
// The interstitial slots have their own ad units, "unit-1" to "unit-3", so
// that what is on screen tells which slot showed.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "game/ads/mob_ads_network.h"
#include "sdk/ad_simulation.h"
#include "sdk/primary/consent_controller.h"
#include "sdk/services.h"
#include "tests/support/app_harness.h"

namespace adstest {

struct AdAppOptions {
    sdk::AdsConfig ads;
    // Editor values of the manager in scene 0, before its creation step.
    std::function<void(game::MobAdsNetwork&)> edit;
    // false: the manager's consent controller reference is left empty.
    bool consentController = true;
};

// One scene load: which scene, at what real time.
struct SceneLoad {
    std::string name;
    double at;
};

// Writes a field as a scene file would, private ones included.
inline void SetField(vk::Component& component, std::string_view name, const vk::Value& value) {
    const vk::FieldInfo* field = component.GetType().FindField(name);
    ASSERT_NE(field, nullptr) << name;
    std::string error;
    EXPECT_TRUE(field->set(static_cast<vk::Component*>(&component), value, &error)) << error;
}

class AdApp : public vktest::AppHarness {
public:
    explicit AdApp(AdAppOptions options = {}) : AppHarness("ads"), options_(std::move(options)) {
        scenes = {
            {"Splash", {}, [this](vk::World& w) { MakeManager(w, true); }},
            {"MainMenu", {}, [](vk::World& w) { w.CreateObject("Menu"); }},
            {"Again", {}, [this](vk::World& w) { MakeManager(w, false); }},
        };
        ads = options_.ads;
        prepare = [this](vk::App& a) {
            a.GetWorld().SetSceneLoadObserver([this, &a](int, const std::string& name) {
                loads.push_back({name, a.GetWorld().GetClock().GetRealtime()});
            });
            Ads().SetObserver([this](const sdk::SdkNote& note) { notes.push_back(note); });
        };
        Launch();
    }

    game::MobAdsNetwork& Manager() { return *game::MobAdsNetwork::instance; }
    sdk::AdSimulation& Ads() { return *sdk::Services::Get().adSimulation; }

    // What is on screen: "none", or the kind and unit ("interstitial unit-2").
    std::string FullScreen() {
        std::optional<sdk::FullScreenInfo> ad = Ads().GetFullScreen();
        return ad ? std::string(ad->GetKindName()) + " " + ad->unit : "none";
    }
    // The banner in a view: "absent", "loading", "failed", or "shown/hidden at POSITION".
    std::string Banner(const std::shared_ptr<sdk::BannerView>& view) {
        std::optional<sdk::BannerInfo> banner = Ads().FindBanner(view.get());
        if (!banner) return "absent";
        if (banner->state == sdk::BannerInfo::State::Loading) return "loading";
        if (banner->state != sdk::BannerInfo::State::Loaded) return "failed";
        return std::string(banner->visible ? "shown" : "hidden") + " at " +
               sdk::GetAdPositionName(banner->position);
    }

    static int CountLog(std::string_view text, vk::LogLevel level) {
        int n = 0;
        for (const vk::LogLine& line : vk::Log::GetLines())
            if (line.level == level && line.text.find(text) != std::string::npos) ++n;
        return n;
    }
    static int CountInfo(std::string_view text) { return CountLog(text, vk::LogLevel::Info); }
    static int CountError(std::string_view text) { return CountLog(text, vk::LogLevel::Error); }
    // The calls the game made into an SDK under that name.
    int CountCalls(std::string_view sdkName, std::string_view name) const {
        int n = 0;
        for (const sdk::SdkNote& note : notes)
            if (note.kind == sdk::SdkNote::Kind::Call && note.sdk == sdkName && note.name == name)
                ++n;
        return n;
    }

    std::vector<SceneLoad> loads;
    std::vector<sdk::SdkNote> notes;

private:
    void MakeManager(vk::World& w, bool first) {
        vk::GameObject& object = w.CreateObject("AdManager");
        game::MobAdsNetwork& manager = object.AddComponent<game::MobAdsNetwork>();
        sdk::ConsentController& consent = object.AddComponent<sdk::ConsentController>();
        if (options_.consentController || !first)
            SetField(manager, "_consentController", vk::Value::Component(consent.GetId()));
        manager.Admob_Interstitial1 = "unit-1";
        manager.Admob_Interstitial2 = "unit-2";
        manager.Admob_Interstitial3 = "unit-3";
        manager.VantroIdAndroid = "5628411";
        if (first && options_.edit) options_.edit(manager);
    }

    AdAppOptions options_;
};

}  // namespace adstest
