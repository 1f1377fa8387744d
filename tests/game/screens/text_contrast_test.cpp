// Every text of the menu scenes stands out from what lies under it by at
// least 4.5:1, with each of the scene's panels brought up in turn, locks on
// and off, and buttons shown as they are and as they look while pressed.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/button.h"
#include "tests/game/game_app.h"
#include "tests/game/screens/menu_app.h"
#include "tests/game/screens/screen_view.h"

namespace {

class TextContrast : public ::testing::TestWithParam<const char*> {
protected:
    void Check(const std::string& state) {
        for (const std::string& faint : menutest::FindFaintTexts(game.app->GetUi(), {1280, 720}))
            ADD_FAILURE() << GetParam() << ", " << state << ": " << faint;
    }

    // Every lock of the screen shown or hidden.
    void SetLocks(vk::GameObject& object, bool shown) {
        if (object.GetName() == "Lock") object.SetActive(shown);
        for (vk::Transform* child : object.GetTransform().GetChildren())
            SetLocks(child->GetGameObject(), shown);
    }

    gametest::GameApp game;
};

TEST_P(TextContrast, EveryTextReadsOnItsBackground) {
    game.UseScenes({menutest::ReadScene(GetParam())});
    game.Launch();
    game.Run(2.5);
    vk::GameObject& canvas = *game.World().Find("/Canvas");
    for (bool locks : {true, false}) {
        SetLocks(canvas, locks);
        Check(locks ? "as it opens, locks on" : "as it opens, locks off");
        // Each panel of the canvas alone over the backdrop, every part of it shown.
        std::vector<vk::GameObject*> panels;
        for (vk::Transform* child : canvas.GetTransform().GetChildren())
            if (child->GetGameObject().GetName() != "Background")
                panels.push_back(&child->GetGameObject());
        for (vk::GameObject* panel : panels) {
            for (vk::GameObject* other : panels) other->SetActive(other == panel);
            for (vk::Transform* part : panel->GetTransform().GetChildren()) {
                part->GetGameObject().SetActive(true);
                for (vk::Transform* inner : part->GetChildren())
                    if (inner->GetGameObject().GetName() != "Lock")
                        inner->GetGameObject().SetActive(true);
            }
            Check(panel->GetName() + " up");
            // Pressed, a button darkens: its label still reads.
            for (vk::Button* button : game.World().FindObjectsOfType<vk::Button>()) {
                if (!button->GetGameObject().IsActiveInHierarchy()) continue;
                button->OnPointerDown({0, {0, 0}});
                Check(button->GetGameObject().GetPath() + " pressed");
                button->OnPointerCancel({0, {0, 0}});
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Assets, TextContrast,
                         ::testing::Values("0-splash.json", "1-main-menu.json",
                                           "2-mode-selection.json", "3-level-selection.json"),
                         [](const ::testing::TestParamInfo<const char*>& param) {
                             std::string name = param.param;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

}  // namespace
