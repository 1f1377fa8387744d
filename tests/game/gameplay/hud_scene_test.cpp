// The shipped HUD on a 1280 x 720 landscape phone: every button shown with
// the play buttons or on a panel takes a finger at its centre, fits the
// screen and stays clear of the banners; its texts are readable.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_system.h"
#include "tests/game/gameplay/gameplay_fixture.h"
#include "tests/game/screens/menu_app.h"

namespace {

using gameplaytest::Hud;

// The top banner (320 x 50) in the top-right corner, where the menus left
// it, while playing; over a panel the custom banner (300 x 250) at the
// top-left.
constexpr vk::Rect kTopBanner{960, 0, 320, 50};
constexpr vk::Rect kCustomBanner{0, 0, 300, 250};
constexpr int kSmallestFont = 24;

bool Overlaps(const vk::Rect& a, const vk::Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}
bool Inside(const vk::Rect& inner) {
    return inner.x >= -0.01f && inner.y >= -0.01f && inner.x + inner.width <= 1280.01f &&
           inner.y + inner.height <= 720.01f;
}

template <class T>
void Collect(vk::GameObject& object, std::vector<T*>& out) {
    if (!object.IsActiveInHierarchy()) return;
    for (T* t : object.GetComponents<T>()) out.push_back(t);
    for (vk::Transform* child : object.GetTransform().GetChildren())
        Collect(child->GetGameObject(), out);
}

TEST(HudScene, EveryButtonTakesItsTouchClearOfTheBanners) {
    const std::string scene = menutest::ReadScene("4-gameplay.json");
    gametest::GameApp game;
    game.UseScenes({scene});
    game.prepare = [analytics = game.prepare](vk::App& app) {
        analytics(app);
        // Level 6 shows its throw button every frame; level 8's shot button takes its place.
        app.GetPrefs().SetInt("CurrentLevel", 6);
        app.GetPlatform().SetReachability(vk::NetworkReachability::NotReachable);
    };
    game.Launch();
    vk::UiSystem& ui = game.app->GetUi();
    ui.SetScreenSize({1280, 720});
    game::UIManager& hud = Hud();
    // Every play button at once, as some level shows each.
    for (const vk::ObjectRef& button : {hud.useButton, hud.interactButton, hud.throwButton})
        button->SetActive(true);
    game.Frames(1);

    struct Case {
        vk::ObjectRef panel;  // the panel on top; empty: playing
        vk::Rect banner;
    };
    const Case cases[] = {{{}, kTopBanner},
                          {hud.taskPanel, kCustomBanner},
                          {hud.pausePanel, kCustomBanner},
                          {hud.winPanel, kCustomBanner},
                          {hud.failPanel, kCustomBanner},
                          {hud.loadingPanel, kCustomBanner}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.panel ? c.panel->GetName() : "playing");
        if (c.panel) c.panel->SetActive(true);
        vk::GameObject& top = c.panel ? *c.panel : *hud.gameplayPanel;
        std::vector<vk::Button*> buttons;
        Collect(top, buttons);
        if (c.panel != hud.loadingPanel) {
            EXPECT_FALSE(buttons.empty());
        }
        for (vk::Button* button : buttons) {
            const std::string path = button->GetGameObject().GetPath();
            const vk::Rect r = *ui.GetScreenRect(button->GetGameObject());
            EXPECT_TRUE(Inside(r)) << path;
            EXPECT_EQ(ui.HitTest(r.GetCenter()).button, button) << path << " lies under something";
            EXPECT_FALSE(Overlaps(r, c.banner)) << path << " under the banner";
            EXPECT_FALSE(button->onClick.IsEmpty()) << path << " is bound";
        }
        std::vector<vk::Text*> texts;
        Collect(top, texts);
        for (vk::Text* text : texts) {
            if (text->text.empty()) continue;
            EXPECT_GE(text->fontSize, kSmallestFont) << text->GetGameObject().GetPath();
            if (c.panel) {
                EXPECT_FALSE(Overlaps(*ui.GetScreenRect(text->GetGameObject()), c.banner))
                    << text->GetGameObject().GetPath() << " under the banner";
            }
        }
        if (c.panel) c.panel->SetActive(false);
    }
}

}  // namespace
