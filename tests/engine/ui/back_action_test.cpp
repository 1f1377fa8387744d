#include "engine/ui/back_action.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/engine_types.h"
#include "engine/input/input_system.h"
#include "engine/scene/scene_file.h"
#include "engine/ui/ui_system.h"
#include "tests/support/world_context.h"

namespace {

// A screen with its Back (1), a dialog over it with its close (2), a loading
// panel that takes the key and does nothing, and, earlier in the file but on
// a higher canvas, an overlay with its own close (3). Only the screen shows at first.
constexpr const char* kScreen = R"({"objects": [
  {"name": "Manager", "components": [{"type": "Recorder"}]},
  {"name": "Overlay", "active": false, "components": [{"type": "Canvas", "fields": {"sortingOrder": 1}},
     {"type": "BackAction", "fields": {"button": "./Close"}}], "children": [
    {"name": "Close", "components": [{"type": "Image"}, {"type": "Button", "fields": {
      "onClick": [{"target": "/Manager", "call": "Recorder.PingWith", "argument": 3}]}}]}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Screen", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
     "components": [{"type": "BackAction", "fields": {"button": "./Back"}}], "children": [
      {"name": "Back", "components": [{"type": "Image"}, {"type": "Button", "fields": {
        "onClick": [{"target": "/Manager", "call": "Recorder.PingWith", "argument": 1}]}}]}]},
    {"name": "Dialog", "active": false, "components": [{"type": "BackAction", "fields": {"button": "./Box/Close"}}],
     "children": [{"name": "Box", "children": [
      {"name": "Close", "components": [{"type": "Image"}, {"type": "Button", "fields": {
        "onClick": [{"target": "/Manager", "call": "Recorder.PingWith", "argument": 2}]}}]}]}]},
    {"name": "Loading", "active": false, "components": [{"type": "BackAction"}]}
  ]}
]})";

// The scene in a world with its UI, as an app makes it.
void Load(vk::World& world) {
    vk::RegisterEngineTypes();
    world.GetSystem<vk::UiSystem>();
    std::vector<vk::SceneError> errors;
    auto scene = vk::SceneFile::Parse(kScreen, "screen", "", errors);
    ASSERT_TRUE(scene) << (errors.empty() ? "" : errors[0].ToString());
    scene->Instantiate(world);
    world.RunStartPhase();
}

// The button the last back key pressed: 1, 2 or 3; -1 for none.
int Pressed(vk::World& world) {
    return world.FindObjectOfType<vktest::Recorder>()->lastArgument;
}

void Show(vk::World& world, const char* path) {
    world.Find(path)->SetActive(true);
}

TEST(BackKey, TheTopmostPanelWithABackActionPressesItsButton) {
    struct Case {
        const char* what;
        std::function<void(vk::World&)> arrange;
        bool taken;   // a shown panel had a back action
        int pressed;  // the button clicked (-1: none)
    };
    const Case cases[] = {
        {"the screen alone: its Back", [](vk::World&) {}, true, 1},
        // The dialog is later in the tree: drawn over the screen, it takes the key.
        {"a dialog up: its close", [](vk::World& w) { Show(w, "/Canvas/Dialog"); }, true, 2},
        {"a dialog whose close is locked: nothing",
         [](vk::World& w) {
             Show(w, "/Canvas/Dialog");
             w.Find("/Canvas/Dialog/Box/Close")->GetComponent<vk::Button>()->SetInteractable(false);
         },
         true, -1},
        // A loading panel's back action names no button: the switch is on its way.
        {"the loading panel up: nothing", [](vk::World& w) { Show(w, "/Canvas/Loading"); }, true,
         -1},
        // A higher canvas draws over the lower one, wherever it stands in the file.
        {"the overlay over the dialog: the overlay's close",
         [](vk::World& w) {
             Show(w, "/Canvas/Dialog");
             Show(w, "/Overlay");
         },
         true, 3},
        {"the overlay's canvas switched off: the dialog's close",
         [](vk::World& w) {
             Show(w, "/Canvas/Dialog");
             Show(w, "/Overlay");
             w.Find("/Overlay")->GetComponent<vk::Canvas>()->SetEnabled(false);
         },
         true, 2},
        {"the screen's back action switched off: nothing takes the key",
         [](vk::World& w) {
             w.Find("/Canvas/Screen")->GetComponent<vk::BackAction>()->SetEnabled(false);
         },
         false, -1},
    };
    for (const Case& c : cases) {
        vktest::WorldContext context;
        Load(context.world);
        c.arrange(context.world);
        EXPECT_EQ(context.world.GetSystem<vk::UiSystem>().PressBack(), c.taken) << c.what;
        EXPECT_EQ(Pressed(context.world), c.pressed) << c.what;
    }
}

// The window's Escape reaches the UI through the input system: it acts once,
// in the frame after it came.
TEST(BackKey, TheKeyActsOnceInTheFrameAfterItCame) {
    vktest::WorldContext context;
    vk::World& world = context.world;
    Load(world);
    Show(world, "/Canvas/Dialog");
    world.GetSystem<vk::InputSystem>().PressBack();
    EXPECT_EQ(Pressed(world), -1);
    context.Frames(1);
    EXPECT_EQ(Pressed(world), 2);
    world.FindObjectOfType<vktest::Recorder>()->lastArgument = -1;
    context.Frames(2);
    EXPECT_EQ(Pressed(world), -1);
}

}  // namespace
