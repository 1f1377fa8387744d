#include "engine/ui/ui_system.h"

#include <gtest/gtest.h>

#include "engine/engine_types.h"
#include "engine/scene/scene_file.h"
#include "tests/support/world_context.h"

namespace {

// A 1280 x 720 menu: a Play button with a label, a locked button, a covering
// panel (off at first) and a second canvas drawn on top with a corner badge.
constexpr const char* kMenu = R"({"objects": [
  {"name": "Manager", "components": [{"type": "Recorder"}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Background", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
     "components": [{"type": "Image"}]},
    {"name": "Play", "rect": {"sizeDelta": [200, 80]},
     "components": [{"type": "Image"}, {"type": "Button", "fields": {
       "onClick": [{"target": "/Manager", "call": "Recorder.Ping"}]}}],
     "children": [{"name": "Label", "rect": {"sizeDelta": [180, 60]},
                   "components": [{"type": "Text", "fields": {"text": "Play"}}]}]},
    {"name": "Locked", "rect": {"anchoredPosition": [300, 0], "sizeDelta": [200, 80]},
     "components": [{"type": "Image"}, {"type": "Button", "fields": {"interactable": false,
       "onClick": [{"target": "/Manager", "call": "Recorder.Ping"}]}}]},
    {"name": "Cover", "active": false, "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
     "components": [{"type": "Image", "fields": {"color": [0, 0, 0, 0.6]}}]}
  ]},
  {"name": "Overlay", "components": [{"type": "Canvas", "fields": {"sortingOrder": 1}}], "children": [
    {"name": "Badge", "rect": {"anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1], "sizeDelta": [100, 50]},
     "components": [{"type": "Image"}]}
  ]}
]})";

class Ui : public ::testing::Test, public vktest::WorldContext {
protected:
    void SetUp() override {
        vk::RegisterEngineTypes();
        std::vector<vk::SceneError> errors;
        auto scene = vk::SceneFile::Parse(kMenu, "menu", "", errors);
        ASSERT_TRUE(scene) << (errors.empty() ? "" : errors[0].ToString());
        scene->Instantiate(world);
        world.RunStartPhase();
    }

    int Clicks() { return world.FindObjectOfType<vktest::Recorder>()->calls; }
    void Tap(vk::Vec2 at) {
        ui.PointerDown(0, at);
        ui.PointerUp(0, at);
    }
    static std::string Name(const vk::Component* c) { return c ? c->GetGameObject().GetName() : "none"; }

    vk::UiSystem ui{world};
};

TEST_F(Ui, HitTestFindsTheTopmostTargetAndItsButton) {
    struct Case {
        vk::Vec2 point;
        const char* graphic;
        const char* button;
    };
    const Case cases[] = {
        {{640, 360}, "Play", "Play"},      // the label takes no pointer: its button does
        {{545, 325}, "Play", "Play"},      // just inside the 200 x 80 rect's corner
        {{535, 360}, "Background", "none"},  // just outside it
        {{940, 360}, "Locked", "Locked"},  // a locked button is still hit (and takes the press)
        {{50, 25}, "Badge", "none"},       // the top canvas draws over the bottom one
        {{50, 75}, "Background", "none"},  // below the badge
    };
    for (const Case& c : cases) {
        vk::UiSystem::Hit hit = ui.HitTest(c.point);
        EXPECT_EQ(Name(hit.graphic), c.graphic) << c.point.x << "," << c.point.y;
        EXPECT_EQ(Name(hit.button), c.button) << c.point.x << "," << c.point.y;
    }
}

TEST_F(Ui, ClickOnReleaseOverThePressedInteractableButton) {
    Tap({640, 360});
    EXPECT_EQ(Clicks(), 1);
    // Pressed on Play, released off it: no click, and the look goes back to normal.
    ui.PointerDown(0, {640, 360});
    vk::Button* play = world.Find("/Canvas/Play")->GetComponent<vk::Button>();
    EXPECT_EQ(play->GetLook(), vk::Button::Look::Pressed);
    ui.PointerUp(0, {100, 100});
    EXPECT_EQ(play->GetLook(), vk::Button::Look::Normal);
    // Pressed elsewhere, released on Play: no click either.
    ui.PointerDown(0, {100, 100});
    ui.PointerUp(0, {640, 360});
    Tap({940, 360});  // not interactable
    EXPECT_EQ(Clicks(), 1);
    EXPECT_EQ(world.Find("/Canvas/Locked")->GetComponent<vk::Button>()->GetLook(), vk::Button::Look::Disabled);
}

TEST_F(Ui, CoveringPanelAndCanvasFlagBlockThePointer) {
    world.Find("/Canvas/Cover")->SetActive(true);
    Tap({640, 360});
    EXPECT_EQ(Name(ui.HitTest({640, 360}).graphic), "Cover");
    EXPECT_EQ(Clicks(), 0);

    world.Find("/Canvas/Cover")->SetActive(false);
    world.Find("/Canvas")->GetComponent<vk::Canvas>()->SetEnabled(false);
    EXPECT_EQ(ui.HitTest({640, 360}).graphic, nullptr) << "a canvas switched off hides everything on it";
    EXPECT_EQ(ui.CollectDrawList().size(), 1u) << "only the badge is drawn";
    Tap({640, 360});
    EXPECT_EQ(Clicks(), 0);
}

TEST_F(Ui, LayoutScalesFromTheReferenceResolution) {
    struct Case {
        vk::Vec2 screen;
        const char* object;
        vk::Rect rect;
    };
    const Case cases[] = {
        {{1280, 720}, "/Canvas/Play", {540, 320, 200, 80}},      // centred, fixed size
        {{1920, 1080}, "/Canvas/Play", {810, 480, 300, 120}},    // x1.5 on a larger phone
        {{1920, 1080}, "/Overlay/Badge", {0, 0, 150, 75}},       // pinned to the top-left corner
        {{1280, 720}, "/Canvas/Locked", {840, 320, 200, 80}},    // offset from the centre
        {{1600, 720}, "/Canvas/Background", {0, 0, 1600, 720}},  // stretched over a wider screen
    };
    for (const Case& c : cases) {
        ui.SetScreenSize(c.screen);
        std::optional<vk::Rect> r = ui.GetScreenRect(*world.Find(c.object));
        ASSERT_TRUE(r) << c.object;
        EXPECT_NEAR(r->x, c.rect.x, 0.5) << c.object << " at " << c.screen.x;
        EXPECT_NEAR(r->y, c.rect.y, 0.5) << c.object << " at " << c.screen.x;
        EXPECT_NEAR(r->width, c.rect.width, 0.5) << c.object << " at " << c.screen.x;
        EXPECT_NEAR(r->height, c.rect.height, 0.5) << c.object << " at " << c.screen.x;
    }
}

}  // namespace

namespace {

// A scene may wire a button to click itself; the click must not recurse without end.
TEST(UiEvents, AButtonThatClicksItselfRunsOnce) {
    vktest::WorldContext context;
    vk::RegisterEngineTypes();
    std::vector<vk::SceneError> errors;
    auto scene = vk::SceneFile::Parse(R"({"objects": [{"name": "Manager", "components": [{"type": "Recorder"}]},
      {"name": "Loop", "components": [{"type": "Button", "fields": {"onClick": [
        {"target": "/Manager", "call": "Recorder.Ping"}, {"target": ".", "call": "Button.Click"}]}}]}]})",
                                      "loop", "", errors);
    ASSERT_TRUE(scene);
    scene->Instantiate(context.world);
    vk::Log::Clear();
    context.world.Find("/Loop")->GetComponent<vk::Button>()->Click();
    EXPECT_EQ(context.world.FindObjectOfType<vktest::Recorder>()->calls, 1);
    ASSERT_EQ(vk::Log::GetLines().size(), 1u);
    EXPECT_NE(vk::Log::GetLines()[0].text.find("raised itself"), std::string::npos);
}

}  // namespace

namespace {

// A pulsing element: its transform scale shrinks it, its children and its
// texts about its pivot, where it is drawn and where it takes the pointer.
TEST_F(Ui, TransformScaleShrinksTheElementAndItsChildrenAboutThePivot) {
    vk::GameObject& play = *world.Find("/Canvas/Play");
    play.GetTransform().SetLocalScale({0.5f, 0.5f, 1});
    struct Case {
        const char* object;
        vk::Rect rect;
    };
    const Case cases[] = {
        {"/Canvas/Play", {590, 340, 100, 40}},       // 200 x 80 about its centre
        {"/Canvas/Play/Label", {595, 345, 90, 30}},  // the child follows its parent
        {"/Canvas/Locked", {840, 320, 200, 80}},     // a sibling stays as it was
    };
    for (const Case& c : cases) {
        std::optional<vk::Rect> r = ui.GetScreenRect(*world.Find(c.object));
        ASSERT_TRUE(r) << c.object;
        EXPECT_NEAR(r->x, c.rect.x, 0.01) << c.object;
        EXPECT_NEAR(r->y, c.rect.y, 0.01) << c.object;
        EXPECT_NEAR(r->width, c.rect.width, 0.01) << c.object;
        EXPECT_NEAR(r->height, c.rect.height, 0.01) << c.object;
    }
    for (const vk::UiDrawItem& item : ui.CollectDrawList()) {
        if (item.graphic->GetGameObject().GetName() == "Label") {
            EXPECT_FLOAT_EQ(item.scale, 0.5f) << "the label's text shrinks with it";
        }
    }
    EXPECT_EQ(Name(ui.HitTest({560, 360}).graphic), "Background") << "inside the unscaled rect only";
    EXPECT_EQ(Name(ui.HitTest({600, 345}).button), "Play");

    // A pivot at the lower-left corner keeps that corner where it was.
    play.GetComponent<vk::RectTransform>()->pivot = {0, 0};
    std::optional<vk::Rect> r = ui.GetScreenRect(play);
    ASSERT_TRUE(r);
    EXPECT_NEAR(r->x, 640, 0.01);
    EXPECT_NEAR(r->y + r->height, 360, 0.01);
    EXPECT_NEAR(r->width, 100, 0.01);
}

}  // namespace
