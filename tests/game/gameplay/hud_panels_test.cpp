// The task panel, pause and resume, the end of the kidnapping cutscene and
// the map button alone over the full map: what each handler leaves on the
// HUD, the player and the banners.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "kits/fps/hud.h"
#include "kits/fps/interactable.h"
#include "kits/fps/mouse_look.h"
#include "kits/fps/player_controller.h"
#include "tests/game/gameplay/gameplay_fixture.h"

namespace {

using gameplaytest::Hud;
using gameplaytest::LaunchAtLevel;
using gameplaytest::Object;

// The panel-banner and play-banner switches as the SDKs see them: the top
// banner reloaded, then the custom one shown and the new top one hidden, or
// the other way round.
constexpr const char* kPanelBanners = "Destroy top, Create top, Show custom, Hide top";
constexpr const char* kPlayBanners = "Destroy top, Create top, Hide custom, Show top";

struct Seen {
    bool frozen, mouseLook, kitHud, task, pause, touch, ignoresAudioPause, camera;
    float timeScale;
};

Seen Look(gametest::GameApp& game) {
    game::GameManager& manager = *game::GameManager::instance;
    vk::Hud& hud = *manager.defaultHudScript;
    return {
        manager.myPlayer->frozen,
        manager.myPlayer->GetGameObject().GetComponent<vk::MouseLook>()->IsEnabled(),
        hud.interactionText->GetGameObject().IsActiveSelf() && hud.reticleInactive->IsActiveSelf(),
        Hud().taskPanel->IsActiveSelf(),
        Hud().pausePanel->IsActiveSelf(),
        Hud().cf2_Canvas->GetComponent<vk::Canvas>()->IsEnabled(),
        Hud().gameplayMusic->ignoreListenerPause,
        manager.myMainCamera->GetComponent<vk::Camera>()->IsEnabled(),
        game.World().GetClock().GetTimeScale()};
}

// Each handler from a state that is the opposite of what it sets: the player
// frozen with the mouse look off and the time scale at 0.5, or playing; the
// main camera's Camera is off in both. The task panel leaves the time scale
// and the mouse look alone, TaskOk alone turns the camera on; Resume and
// TaskOk run their steps without a pause or task before them.
TEST(HudPanels, EachHandlerSetsTheHudItsWay) {
    struct Case {
        const char* name;
        bool fromPlay;  // start playing, else frozen with everything off
        std::function<void(game::UIManager&)> action;
        Seen seen;
        const char* banners;
    };
    const Case cases[] = {
        {"OpenTask",
         true,
         [](game::UIManager& ui) { ui.OpenTask(); },
         {true, true, false, true, false, false, true, false, 0.5f},
         kPanelBanners},
        {"TaskOk",
         false,
         [](game::UIManager& ui) { ui.TaskOk(); },
         {false, true, true, false, false, true, false, true, 0.5f},
         kPlayBanners},
        {"OnPressPause",
         true,
         [](game::UIManager& ui) { ui.OnPressPause(); },
         {false, true, false, false, true, false, false, false, 0},
         "Secondary show Interstitial_Android, Destroy top, Create top, Show custom, Hide top"},
        {"Resume",
         false,
         [](game::UIManager& ui) { ui.Resume(); },
         {true, true, true, false, false, true, true, false, 1},
         kPlayBanners},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gameplaytest::AdWatch watch;
        gametest::GameApp game;
        LaunchAtLevel(game, 2, {.before = watch.Install()});
        // The secondary network is up by now.
        game.Run(0.5);
        game::GameManager& manager = *game::GameManager::instance;
        game.World().GetClock().SetTimeScale(0.5f);
        if (!c.fromPlay) {
            manager.myPlayer->frozen = true;
            manager.myPlayer->GetGameObject().GetComponent<vk::MouseLook>()->SetEnabled(false);
            manager.defaultHudScript->interactionText->GetGameObject().SetActive(false);
            manager.defaultHudScript->reticleInactive->SetActive(false);
            Hud().cf2_Canvas->GetComponent<vk::Canvas>()->SetEnabled(false);
            Hud().gameplayMusic->ignoreListenerPause = false;
        }
        watch.calls.clear();
        c.action(Hud());
        const Seen seen = Look(game);
        EXPECT_EQ(seen.frozen, c.seen.frozen);
        EXPECT_EQ(seen.mouseLook, c.seen.mouseLook);
        EXPECT_EQ(seen.kitHud, c.seen.kitHud);
        EXPECT_EQ(seen.task, c.seen.task);
        EXPECT_EQ(seen.pause, c.seen.pause);
        EXPECT_EQ(seen.touch, c.seen.touch);
        EXPECT_EQ(seen.ignoresAudioPause, c.seen.ignoresAudioPause);
        EXPECT_EQ(seen.camera, c.seen.camera);
        EXPECT_FLOAT_EQ(seen.timeScale, c.seen.timeScale);
        EXPECT_EQ(watch.Calls(), c.banners);
        EXPECT_EQ(game::MobAdsNetwork::instance->_customBannerPosition, sdk::AdPosition::TopLeft);
    }
}

// Shown again, the reticle takes the HUD's form: the ring while it is on
// something, never both.
TEST(HudPanels, TheReticleComesBackInItsForm) {
    for (bool onSomething : {false, true}) {
        gametest::GameApp game;
        LaunchAtLevel(game, 2);
        vk::Hud& hud = *game::GameManager::instance->defaultHudScript;
        vk::Interactable& target = Object(game, "/Joker").AddComponent<vk::Interactable>();
        hud.SetTarget(onSomething ? &target : nullptr);
        Hud().OpenTask();
        Hud().TaskOk();
        EXPECT_EQ(hud.reticleActive->IsActiveSelf(), onSomething);
        EXPECT_EQ(hud.reticleInactive->IsActiveSelf(), !onSomething);
    }
}

// Pausing keeps the music only as long as the audio pause is off; resuming
// makes it ignore the audio pause again, with the music on or off.
TEST(HudPanels, PauseHandsTheMusicToTheAudioPause) {
    for (int music : {0, 1}) {
        SCOPED_TRACE(music);
        gametest::GameApp game;
        LaunchAtLevel(game, 4, {.music = music});
        Hud().OnPressPause();
        vk::Audio::SetPaused(true);
        EXPECT_FALSE(Hud().gameplayMusic->ignoreListenerPause);
        EXPECT_FALSE(Hud().gameplayMusic->IsAudible());
        Hud().Resume();
        EXPECT_TRUE(Hud().gameplayMusic->ignoreListenerPause);
        EXPECT_EQ(Hud().gameplayMusic->IsAudible(), music == 0);
        vk::Audio::SetPaused(false);
    }
}

// Every handler clicks while sound effects are on, and only then.
TEST(HudPanels, HandlersClickOnlyWithSoundEffectsOn) {
    const std::function<void(game::UIManager&)> handlers[] = {
        [](game::UIManager& ui) { ui.OpenTask(); }, [](game::UIManager& ui) { ui.TaskOk(); },
        [](game::UIManager& ui) { ui.OnPressPause(); }, [](game::UIManager& ui) { ui.Resume(); }};
    for (int sfx : {0, 1}) {
        for (const auto& handler : handlers) {
            gametest::GameApp game;
            LaunchAtLevel(game, 1, {.sfx = sfx});
            handler(Hud());
            EXPECT_EQ(Hud().buttonSound->IsPlaying(), sfx == 0) << "SFX " << sfx;
        }
    }
}

TEST(HudPanels, TheKidnappingsEndGivesTheViewBack) {
    gameplaytest::AdWatch watch;
    gametest::GameApp game;
    LaunchAtLevel(game, 0, {.before = watch.Install()});
    game::GameManager& manager = *game::GameManager::instance;
    ASSERT_TRUE(manager.kidKidnapCutscene->IsActiveSelf());
    manager.myPlayer->GetGameObject().GetComponent<vk::MouseLook>()->SetEnabled(false);
    watch.calls.clear();
    Hud().KidnappingCutsceneOff();
    EXPECT_FALSE(manager.kidKidnapCutscene->IsActiveSelf());
    EXPECT_TRUE(manager.myPlayer->GetGameObject().GetComponent<vk::MouseLook>()->IsEnabled());
    EXPECT_EQ(watch.Calls(), "Show top, Hide custom");
}

// Over the full map only the buttons named as the map button stay, another
// object of that name too; back, every listed button shows, also one that
// was hidden before.
TEST(HudSelectiveButtons, TheMapsButtonAloneThenAll) {
    gametest::GameApp game;
    LaunchAtLevel(game, 2);
    vk::World& world = game.World();
    vk::GameObject& twin = world.CreateObject("Map");
    game::UIManager& ui = Hud();
    ui.uiButton.push_back(&twin);
    ui.interactButton->SetActive(false);
    ui.OnSelectiveButton(ui.mapButton);
    for (const char* path : {"/Hud/Pause", "/Hud/Task", "/Hud/Interact"})
        EXPECT_FALSE(Object(game, path).IsActiveSelf()) << path;
    EXPECT_TRUE(ui.mapButton->IsActiveSelf());
    EXPECT_TRUE(twin.IsActiveSelf());
    ui.OffSelectiveButton(ui.mapButton);
    for (const vk::ObjectRef& button : ui.uiButton)
        EXPECT_TRUE(button->IsActiveSelf()) << button->GetName();
}

}  // namespace
