#pragma once
// A small gameplay scene for the level and HUD tests: a GameManager and a
// UIManager whose every reference is a plain object (all of them switched on,
// or all off, as the test asks), the ten level roots, a main camera with its
// Camera switched off, a Joker with its animator and path follower, a guard,
// the HUD's buttons and panels, and a player with the first-person kit's
// controller, mouse look and HUD. The shipped scene 4 is the real one; this
// one shows what the set-up touches and nothing else.

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/world.h"
#include "engine/platform/platform.h"
#include "game/ads/mob_ads_network.h"
#include "game/analytics/g_analytics.h"
#include "game/gameplay/game_manager.h"
#include "game/gameplay/ui_manager.h"
#include "sdk/ad_simulation.h"
#include "sdk/primary/primary_ads.h"
#include "sdk/services.h"
#include "tests/game/game_app.h"

namespace gameplaytest {

// The GameManager's switched objects, by their field names (also the objects' names).
inline constexpr std::string_view kSwitched[] = {
    "kidKidnapCutscene",  "guardCutscene",     "miniMap",
    "lockedMainDoor",     "unlockedMainDoor",  "insideDoorLocked",
    "insideDoorUnLocked", "map_Item",          "mainDoorKey_Item",
    "torch_Item",         "axe_Item",          "gun_Item",
    "key_Item",           "cage_LockKey_Item", "enemyGuard",
    "enemyGuardData",     "jokerData",         "simpleCage",
    "openCloseCage"};

struct FixtureOptions {
    bool objectsOn = true;      // every switched object's state in the scene
    bool withAxeAndGun = true;  // axe_Item and gun_Item set, or left empty
    // The device's network at the launch.
    vk::NetworkReachability network = vk::NetworkReachability::NotReachable;
    int music = 0;  // Data Music: 0 on, 1 off
    int sfx = 0;    // Data SFX
    // Called before the scene loads (an ad manager, observers).
    std::function<void(vk::App&)> before = nullptr;
};

inline std::string FixtureScene(const FixtureOptions& options = {}) {
    const std::string on = options.objectsOn ? "true" : "false";
    std::string objects;
    std::string fields;
    for (std::string_view name : kSwitched) {
        const std::string n(name);
        objects += R"({"name": ")" + n + R"(", "active": )" + on + "},\n";
        if ((name == "axe_Item" || name == "gun_Item") && !options.withAxeAndGun) continue;
        fields += R"(")" + n + R"(": "/)" + n + R"(", )";
    }
    std::string levels;
    std::string levelRefs;
    std::string startRefs;  // one start pose for every level, where the player stands
    for (int n = 0; n < 10; ++n) {
        const std::string name = "Level" + std::to_string(n);
        levels += R"({"name": ")" + name + R"(", "active": )" + on + "},\n";
        levelRefs += std::string(n ? ", " : "") + R"("/)" + name + R"(")";
        startRefs += std::string(n ? ", " : "") + R"("/Spare/Start")";
    }
    return R"({"objects": [
)" + objects +
           levels +
           R"({"name": "MainCamera", "tag": "MainCamera", "components": [{"type": "Camera", "enabled": false}]},
{"name": "Joker", "components": [
  {"type": "Animator", "fields": {"parameters": [{"name": "IsJokerRunning"}, {"name": "IsJokerDie"}]}},
  {"type": "WaypointFollower", "fields": {"waypoints": ["/Joker/Post"], "speed": 0}}],
  "children": [{"name": "Post"}]},
{"name": "MapGlow", "components": [{"type": "ParticleSystem", "fields": {"looping": true}}]},
{"name": "GunGlow", "components": [{"type": "ParticleSystem", "fields": {"looping": true}}]},
{"name": "Spare", "children": [
  {"name": "MinimapTarget"}, {"name": "GuardCenter"}, {"name": "KidCageRoomDoor"}, {"name": "Kid"},
  {"name": "PickKeyTrigger", "active": false}, {"name": "ToInventory"}, {"name": "ToHouse", "active": false},
  {"name": "PickKeyCutscene", "active": false}, {"name": "LeavingHomeCutscene", "active": false},
  {"name": "Start"},
  {"name": "KeyGlow", "components": [{"type": "ParticleSystem", "fields": {"looping": true}}]},
  {"name": "AxeGlow", "components": [{"type": "ParticleSystem", "fields": {"looping": true}}]},
  {"name": "BedRoomKeyGlow", "components": [{"type": "ParticleSystem", "fields": {"looping": true}}]},
  {"name": "Electric", "active": false, "components": [{"type": "ParticleSystem", "fields": {"looping": true}}]}]},
{"name": "ButtonSound", "components": [{"type": "AudioSource", "fields": {"clip": "click", "playOnAwake": false}}]},
{"name": "Music", "components": [{"type": "AudioSource", "fields": {"clip": "level-music", "loop": true, "playOnAwake": false, "ignoreListenerPause": true}}]},
{"name": "Touch", "components": [{"type": "Canvas"}]},
{"name": "Hud", "components": [{"type": "Canvas", "fields": {"sortingOrder": 1}}], "children": [
  {"name": "Use"}, {"name": "Interact", "active": false}, {"name": "Map"}, {"name": "Throw", "active": false},
  {"name": "Shot", "active": false}, {"name": "Pause"}, {"name": "Task"},
  {"name": "Next"}, {"name": "TaskText", "components": [{"type": "Text", "fields": {"text": "as the scene has it"}}]},
  {"name": "WinPanel", "active": false}, {"name": "FailPanel", "active": false},
  {"name": "GameplayPanel"}, {"name": "TaskPanel", "active": false}, {"name": "PausePanel", "active": false},
  {"name": "WinParticles", "active": false},
  {"name": "LoadingPanel", "active": false, "children": [
    {"name": "LoadingText", "active": false}, {"name": "LoadingADText", "active": false}]}]},
{"prefab": "player", "components": [{"type": "MyPlayer"}]},
{"name": "Managers", "components": [
  {"type": "UIManager", "fields": {
    "useButton": "/Hud/Use", "interactButton": "/Hud/Interact", "mapButton": "/Hud/Map",
    "throwButton": "/Hud/Throw", "shotButton": "/Hud/Shot", "NextButton": "/Hud/Next",
    "loadingText": "/Hud/LoadingPanel/LoadingText", "loadingADText": "/Hud/LoadingPanel/LoadingADText",
    "levelTaskText": "/Hud/TaskText", "cf2_Canvas": "/Touch", "winPanel": "/Hud/WinPanel",
    "failPanel": "/Hud/FailPanel", "gameplayPanel": "/Hud/GameplayPanel", "taskPanel": "/Hud/TaskPanel",
    "pausePanel": "/Hud/PausePanel", "loadingPanel": "/Hud/LoadingPanel", "WinParticleCanvas": "/Hud/WinParticles",
    "uiButton": ["/Hud/Pause", "/Hud/Task", "/Hud/Map", "/Hud/Interact"],
    "gameplayMusic": "/Music", "buttonSound": "/ButtonSound"}},
  {"type": "GameManager", "fields": {)" +
           fields + R"("Joker": "/Joker", "myMainCamera": "/MainCamera",
    "map_GLow": "/MapGlow", "gun_Glow": "/GunGlow",
    "minimapTargetPosition": "/Spare/MinimapTarget", "enemyGuardCenter": "/Spare/GuardCenter",
    "KidCageRoomDoor": "/Spare/KidCageRoomDoor", "mainKid": "/Spare/Kid",
    "pickKeyTrigger": "/Spare/PickKeyTrigger", "toInventoryDirection": "/Spare/ToInventory",
    "inventoryToHouseDirection": "/Spare/ToHouse", "pickKeyCutscene": "/Spare/PickKeyCutscene",
    "leavingHomeCutscene": "/Spare/LeavingHomeCutscene", "mainDoorKey_Glow": "/Spare/KeyGlow",
    "axe_Glow": "/Spare/AxeGlow", "AxeDoorKey_Glow": "/Spare/BedRoomKeyGlow",
    "JokerElectricParticle": "/Spare/Electric",
    "palyerStartPosition": [)" +
           startRefs + R"(],
    "myPlayer": "/Player", "defaultHudScript": "/Player/Hud",
    "allLevels": [)" +
           levelRefs + R"(]}}]}
]})";
}

// The fixture as scene 0 (and as the gameplay scene 4, for reloads), with
// "CurrentLevel" stored and the analytics service started before the launch;
// the accepted events are kept.
inline void LaunchAtLevel(gametest::GameApp& game, int level, const FixtureOptions& options = {}) {
    const std::string scene = FixtureScene(options);
    game.UseScenes({scene, R"({"objects": [{"name": "Menu"}]})", "{\"objects\": []}",
                    "{\"objects\": []}", scene});
    auto observe = game.prepare;
    game.prepare = [observe, level, options](vk::App& app) {
        if (observe) observe(app);
        // As the splash screen would have, at the start of the run.
        game::G_Analytics::initialize();
        app.GetPrefs().SetInt("CurrentLevel", level);
        app.GetPrefs().SetInt("Music", options.music);
        app.GetPrefs().SetInt("SFX", options.sfx);
        app.GetPlatform().SetReachability(options.network);
        if (options.before) options.before(app);
    };
    game.Launch();
}

// An ad manager in the scene from the start, holding both banner views as
// after its preload (its units "top" and "custom"), and what the SDKs were
// asked: "Show top", "Hide custom", "Create top" (a reload), "Destroy top",
// "Secondary show Interstitial_Android" (the secondary network is up after
// 0.2 s).
struct AdWatch {
    std::map<std::string, std::string> views;
    std::vector<std::string> calls;

    std::function<void(vk::App&)> Install() {
        return [this](vk::App& app) {
            auto& ads =
                app.GetWorld().CreateObject("AdManager").AddComponent<game::MobAdsNetwork>();
            ads.Admob_Banner = "top";
            ads.Admob_Custom_Banner = "custom";
            // Without its consent controller the manager starts no network
            // itself: the secondary one is up 0.2 s in, as after consent.
            sdk::Services::Get().secondary->Initialize("5628411", true, &ads);
            sdk::Services::Get().adSimulation->SetObserver([this](const sdk::SdkNote& note) {
                if (note.kind != sdk::SdkNote::Kind::Call) return;
                if (note.name == "BannerView.Create") {
                    views[note.args[0].second] = note.args[1].second;
                    calls.push_back("Create " + note.args[1].second);
                } else if (note.name == "BannerView.Show" || note.name == "BannerView.Hide" ||
                           note.name == "BannerView.Destroy") {
                    calls.push_back(note.name.substr(11) + " " + views[note.args[0].second]);
                } else if (std::string_view(note.sdk) == "secondary" && note.name == "Show") {
                    calls.push_back("Secondary show " + note.args[0].second);
                }
            });
            sdk::PrimaryAds& primary = *sdk::Services::Get().primary;
            ads.bannerView =
                primary.CreateBannerView("top", sdk::AdSize::Banner, sdk::AdPosition::Top);
            ads.customBannerView = primary.CreateBannerView("custom", sdk::AdSize::MediumRectangle,
                                                            sdk::AdPosition::TopLeft);
        };
    }
    std::string Calls() const {
        std::string out;
        for (const std::string& call : calls) out += (out.empty() ? "" : ", ") + call;
        return out;
    }
};

inline game::UIManager& Hud() {
    return *game::UIManager::instance;
}

inline vk::GameObject& Object(gametest::GameApp& game, std::string_view path) {
    vk::GameObject* object = game.World().Find(path);
    EXPECT_NE(object, nullptr) << path;
    return *object;
}

}  // namespace gameplaytest
