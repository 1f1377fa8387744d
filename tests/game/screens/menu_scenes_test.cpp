// The shipped menu scenes as a phone shows them: laid out for a 1280 x 720
// landscape screen, readable, every button bound and reachable by a finger,
// clear of the banners, and every reference the screens read set.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_system.h"
#include "tests/game/game_app.h"
#include "tests/game/screens/menu_app.h"

namespace {

constexpr const char* kScenes[] = {"1-main-menu.json", "2-mode-selection.json",
                                   "3-level-selection.json"};
// Where the ads sit on a 1280 x 720 screen: the top banner (320 x 50) in the
// top-right corner on the menus, the custom banner (300 x 250) at the top
// centre over panels and loading screens.
constexpr vk::Rect kTopBanner{960, 0, 320, 50};
constexpr vk::Rect kCustomBanner{490, 0, 300, 250};
// The smallest text a player reads comfortably at arm's length.
constexpr int kSmallestFont = 24;

bool Overlaps(const vk::Rect& a, const vk::Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

bool Inside(const vk::Rect& inner, const vk::Rect& outer) {
    return inner.x >= outer.x - 0.01f && inner.y >= outer.y - 0.01f &&
           inner.x + inner.width <= outer.x + outer.width + 0.01f &&
           inner.y + inner.height <= outer.y + outer.height + 0.01f;
}

// The shown components of type T on the object and under it.
template <class T>
void Collect(vk::GameObject& object, std::vector<T*>& out) {
    if (!object.IsActiveInHierarchy()) return;
    for (T* t : object.GetComponents<T>()) out.push_back(t);
    for (vk::Transform* child : object.GetTransform().GetChildren())
        Collect(child->GetGameObject(), out);
}
template <class T>
std::vector<T*> Under(vk::GameObject& object) {
    std::vector<T*> out;
    Collect(object, out);
    return out;
}

class MenuScene : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        game_.UseScenes({menutest::ReadScene(GetParam())});
        game_.Launch();
        // The level list rises into place as its screen opens.
        game_.Run(1);
        ui().SetScreenSize({1280, 720});
        // Locks cover their buttons on purpose; the buttons under them are checked.
        for (vk::GameObject* object : World().GetRootObjects()) HideLocks(*object);
    }

    vk::World& World() { return game_.World(); }
    vk::UiSystem& ui() { return game_.app->GetUi(); }

    static void HideLocks(vk::GameObject& object) {
        if (object.GetName() == "Lock") object.SetActive(false);
        for (vk::Transform* child : object.GetTransform().GetChildren())
            HideLocks(child->GetGameObject());
    }

    // The screen as it opens, then with each panel of its canvas brought up
    // in turn over it, with the menu panel under the dialogs.
    std::vector<vk::GameObject*> Panels() {
        std::vector<vk::GameObject*> panels;
        for (vk::Transform* child : World().Find("/Canvas")->GetTransform().GetChildren())
            if (!child->GetGameObject().IsActiveSelf()) panels.push_back(&child->GetGameObject());
        return panels;
    }

    // What is on screen: every drawn graphic fits it, and every button shown
    // on the panel on top takes a touch at its centre, clear of the banners
    // that may be up; so do the panel's texts.
    void CheckScreen(const std::string& state, vk::GameObject& top, bool customBannerUp) {
        SCOPED_TRACE(state);
        for (const vk::UiDrawItem& item : ui().CollectDrawList())
            EXPECT_TRUE(Inside(item.rect, {0, 0, 1280, 720}))
                << item.graphic->GetGameObject().GetPath();
        for (vk::Button* button : Under<vk::Button>(top)) {
            const std::string path = button->GetGameObject().GetPath();
            const vk::Rect r = *ui().GetScreenRect(button->GetGameObject());
            EXPECT_EQ(ui().HitTest(r.GetCenter()).button, button)
                << path << " lies under something";
            EXPECT_FALSE(Overlaps(r, kTopBanner)) << path << " under the top banner";
            if (customBannerUp) {
                EXPECT_FALSE(Overlaps(r, kCustomBanner)) << path << " under the custom banner";
            }
        }
        if (!customBannerUp) return;
        for (vk::Text* text : Under<vk::Text>(top)) {
            if (text->text.empty()) continue;
            EXPECT_FALSE(Overlaps(*ui().GetScreenRect(text->GetGameObject()), kCustomBanner))
                << text->GetGameObject().GetPath() << " under the custom banner";
        }
    }

    gametest::GameApp game_;
};

TEST_P(MenuScene, EveryScreenFitsAndEveryButtonTakesItsTouch) {
    CheckScreen("as it opens", *World().Find("/Canvas"), false);
    vk::GameObject* menu = World().Find("/Canvas/MainMenuPanel");
    for (vk::GameObject* panel : Panels()) {
        if (panel == menu) {
            World().Find("/Canvas/PrivacyPolicyPanel")->SetActive(false);
            menu->SetActive(true);
            CheckScreen("the menu", *menu, false);
            continue;
        }
        panel->SetActive(true);
        // Over a panel or a loading screen the custom banner takes the top banner's place.
        CheckScreen(panel->GetName(), *panel, true);
        panel->SetActive(false);
    }
}

TEST_P(MenuScene, TextsAreReadableAndButtonsBound) {
    for (vk::Text* text : World().FindObjectsOfType<vk::Text>(true))
        EXPECT_GE(text->fontSize, kSmallestFont) << text->GetGameObject().GetPath();
    for (vk::Button* button : World().FindObjectsOfType<vk::Button>(true))
        EXPECT_FALSE(button->onClick.IsEmpty()) << button->GetGameObject().GetPath();
    // A dialog's parts lie on its box.
    for (vk::GameObject* panel : Panels()) {
        vk::GameObject* box = World().Find("/Canvas/" + panel->GetName() + "/Box");
        if (!box) continue;
        panel->SetActive(true);
        const vk::Rect outer = *ui().GetScreenRect(*box);
        for (vk::Transform* part : box->GetTransform().GetChildren()) {
            if (!part->GetGameObject().IsActiveInHierarchy()) continue;
            EXPECT_TRUE(Inside(*ui().GetScreenRect(part->GetGameObject()), outer))
                << part->GetGameObject().GetPath();
        }
        panel->SetActive(false);
    }
}

// Every reference the screens read is set in the scene, arrays with an entry
// for every mode or level; only the main menu's unused music source is left empty.
TEST_P(MenuScene, EveryReferenceIsSet) {
    int screens = 0;
    for (vk::GameObject* root : World().GetRootObjects()) {
        for (const auto& component : root->GetAllComponents()) {
            const vk::TypeInfo& type = component->GetType();
            const std::string name = type.name;
            if (name != "MainMenuManager" && name != "ModeSelection" && name != "LevelSelection")
                continue;
            ++screens;
            for (const vk::FieldInfo& field : type.fields) {
                if (field.name == "MainMenuMusic") continue;
                const vk::Value value = field.get(static_cast<vk::Component*>(component.get()));
                auto isSet = [](const vk::Value& v) {
                    return (v.kind == vk::ValueKind::Object && vk::ObjectRef(v.object)) ||
                           (v.kind == vk::ValueKind::Component &&
                            vk::detail::ResolveComponent(v.component));
                };
                if (value.kind == vk::ValueKind::Array) {
                    const size_t wanted =
                        field.name == "myAllLevels" || field.name == "lockedLevel" ? 10 : 3;
                    EXPECT_EQ(value.items.size(), wanted) << field.name;
                    for (const vk::Value& item : value.items)
                        EXPECT_TRUE(isSet(item)) << field.name;
                } else if (value.kind == vk::ValueKind::Object ||
                           value.kind == vk::ValueKind::Component ||
                           field.type.kind == vk::ValueKind::Object ||
                           field.type.kind == vk::ValueKind::Component) {
                    EXPECT_TRUE(isSet(value)) << name << "." << field.name;
                }
            }
        }
    }
    EXPECT_EQ(screens, 1);
}

INSTANTIATE_TEST_SUITE_P(Assets, MenuScene, ::testing::ValuesIn(kScenes),
                         [](const ::testing::TestParamInfo<const char*>& param) {
                             std::string name = param.param;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

}  // namespace
