// The splash screen and the main menu look like one game: their play buttons
// agree, and their privacy notices are the same notice with the same buttons.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/ui/graphic.h"
#include "engine/ui/ui_system.h"
#include "tests/game/game_app.h"
#include "tests/game/screens/menu_app.h"

namespace {

// What a player sees of a part: its place and size (from its dialog's corner)
// and its colour, or its words and their size for a text.
std::string Look(vk::UiSystem& ui, vk::GameObject& object, const vk::Rect& origin) {
    const vk::Rect r = *ui.GetScreenRect(object);
    std::string look = std::to_string(static_cast<int>(r.x - origin.x)) + "," +
                       std::to_string(static_cast<int>(r.y - origin.y)) + " " +
                       std::to_string(static_cast<int>(r.width)) + "x" +
                       std::to_string(static_cast<int>(r.height));
    if (const auto* text = object.GetComponent<vk::Text>())
        look += " \"" + text->text + "\" " + std::to_string(text->fontSize);
    else if (const auto* image = object.GetComponent<vk::Image>())
        look += " " + std::to_string(image->color.r) + "/" + std::to_string(image->color.g) + "/" +
                std::to_string(image->color.b);
    return look;
}

// Every part under `root` by its path below it, with its look.
void Describe(vk::UiSystem& ui, vk::GameObject& object, const std::string& path,
              const vk::Rect& origin, std::map<std::string, std::string>& out) {
    out[path] = Look(ui, object, origin);
    for (vk::Transform* child : object.GetTransform().GetChildren())
        Describe(ui, child->GetGameObject(), path + "/" + child->GetGameObject().GetName(), origin,
                 out);
}

struct Seen {
    std::map<std::string, std::string> play, notice;
};

Seen Open(const char* scene, const char* play) {
    gametest::GameApp game;
    game.UseScenes({menutest::ReadScene(scene)});
    game.Launch();
    vk::World& world = game.World();
    vk::UiSystem& ui = game.app->GetUi();
    ui.SetScreenSize({1280, 720});
    vk::GameObject* panel = world.Find("/Canvas/MainMenuPanel");
    if (panel) panel->SetActive(true);
    Seen seen;
    vk::GameObject& button = *world.Find(play);
    Describe(ui, button, "Play", *ui.GetScreenRect(button), seen.play);
    world.Find("/Canvas/PrivacyPolicyPanel")->SetActive(true);
    vk::GameObject& box = *world.Find("/Canvas/PrivacyPolicyPanel/Box");
    Describe(ui, box, "Box", *ui.GetScreenRect(box), seen.notice);
    return seen;
}

TEST(MenuLook, TheSplashAndTheMenuShareTheirPlayButtonAndPrivacyNotice) {
    const Seen splash = Open("0-splash.json", "/Canvas/LoadingPanel/Column/Play");
    const Seen menu = Open("1-main-menu.json", "/Canvas/MainMenuPanel/Column/Play");
    EXPECT_EQ(splash.play, menu.play);
    EXPECT_EQ(splash.notice, menu.notice);
    // The notice has the buttons of both screens: read the policy, accept, close.
    for (const char* button : {"Box/VisitSite", "Box/Accept", "Box/Close"})
        EXPECT_EQ(menu.notice.count(button), 1u) << button;
}

}  // namespace
