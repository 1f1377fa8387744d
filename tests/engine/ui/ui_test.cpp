#include "engine/ui/ui_system.h"

#include <gtest/gtest.h>

#include "engine/engine_types.h"
#include "engine/input/input_system.h"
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
    static std::string Name(const vk::Component* c) {
        return c ? c->GetGameObject().GetName() : "none";
    }

    // The world's own, as components (a joystick) find it.
    vk::UiSystem& ui = world.GetSystem<vk::UiSystem>();
};

TEST_F(Ui, HitTestFindsTheTopmostTargetAndItsButton) {
    struct Case {
        vk::Vec2 point;
        const char* graphic;
        const char* button;
    };
    const Case cases[] = {
        {{640, 360}, "Play", "Play"},        // the label takes no pointer: its button does
        {{545, 325}, "Play", "Play"},        // just inside the 200 x 80 rect's corner
        {{535, 360}, "Background", "none"},  // just outside it
        {{940, 360}, "Locked", "Locked"},    // a locked button is still hit (and takes the press)
        {{50, 25}, "Badge", "none"},         // the top canvas draws over the bottom one
        {{50, 75}, "Background", "none"},    // below the badge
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
    EXPECT_EQ(world.Find("/Canvas/Locked")->GetComponent<vk::Button>()->GetLook(),
              vk::Button::Look::Disabled);
}

TEST_F(Ui, CoveringPanelAndCanvasFlagBlockThePointer) {
    world.Find("/Canvas/Cover")->SetActive(true);
    Tap({640, 360});
    EXPECT_EQ(Name(ui.HitTest({640, 360}).graphic), "Cover");
    EXPECT_EQ(Clicks(), 0);

    world.Find("/Canvas/Cover")->SetActive(false);
    world.Find("/Canvas")->GetComponent<vk::Canvas>()->SetEnabled(false);
    EXPECT_EQ(ui.HitTest({640, 360}).graphic, nullptr)
        << "a canvas switched off hides everything on it";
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
    auto scene = vk::SceneFile::Parse(
        R"({"objects": [{"name": "Manager", "components": [{"type": "Recorder"}]},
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
    EXPECT_EQ(Name(ui.HitTest({560, 360}).graphic), "Background")
        << "inside the unscaled rect only";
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

namespace {

// A joystick-style target: writes what it hears, "down 1", "move 1 400,300",
// "up 1 over" / "up 1 off", "cancel 1".
class Stick : public vk::PointerTarget {
public:
    std::vector<std::string> heard;

    bool OnPointerDown(const vk::Pointer& p) override {
        Note("down", p);
        return true;
    }
    void OnPointerMove(const vk::Pointer& p) override {
        Note("move", p,
             " " + std::to_string(int(p.position.x)) + "," + std::to_string(int(p.position.y)));
    }
    void OnPointerUp(const vk::Pointer& p, bool over) override {
        Note("up", p, over ? " over" : " off");
    }
    void OnPointerCancel(const vk::Pointer& p) override { Note("cancel", p); }

    // What it heard since the last call, one line.
    std::string Take() {
        std::string out;
        for (const std::string& h : heard) out += (out.empty() ? "" : "; ") + h;
        heard.clear();
        return out;
    }

private:
    void Note(const char* what, const vk::Pointer& p, const std::string& more = "") {
        heard.push_back(std::string(what) + " " + std::to_string(p.id) + more);
    }
};

// The menu with a 200 x 200 stick pad in the bottom-left corner: screen
// (0, 520) to (200, 720).
class UiPointers : public Ui {
protected:
    void SetUp() override {
        Ui::SetUp();
        vk::Registry::Get().Register<Stick>("Stick");
        vk::GameObject& pad = world.CreateObject("Pad", world.Find("/Canvas"));
        auto& rect = pad.AddComponent<vk::RectTransform>();
        rect.anchorMin = rect.anchorMax = rect.pivot = {0, 0};
        rect.sizeDelta = {200, 200};
        pad.AddComponent<vk::Image>();
        stick = &pad.AddComponent<Stick>();
    }

    float MouseX() {
        vk::InputSystem& input = world.GetSystem<vk::InputSystem>();
        input.BeginFrame(world);
        const float x = input.GetAxis("Mouse X");
        input.EndFrame(world);
        return x;
    }

    Stick* stick = nullptr;
};

// A thumb on the stick keeps it wherever it goes while a second finger
// presses and releases a button.
TEST_F(UiPointers, AHeldPointerStaysWithItsTargetWhileAnotherClicksAButton) {
    enum class Do { Down, Move, Up };
    struct Step {
        Do what;
        int pointer;
        vk::Vec2 at;
        const char* stickHears;
        int clicks;
    };
    const Step steps[] = {
        {Do::Down, 1, {100, 620}, "down 1", 0},
        {Do::Move, 1, {400, 300}, "move 1 400,300", 0},  // off the pad, over the background
        {Do::Down, 2, {640, 360}, "", 0},                // the second finger on Play
        {Do::Move, 1, {640, 360}, "move 1 640,360", 0},  // the thumb over Play is still the stick's
        {Do::Move, 2, {650, 370}, "", 0},                // Play keeps its finger
        {Do::Up, 2, {650, 370}, "", 1},                  // and clicks
        {Do::Up, 1, {640, 360}, "up 1 off", 1},          // lifting over Play does not click it
        {Do::Move, 1, {150, 600}, "", 1},                // a lifted pointer is nobody's
    };
    for (const Step& s : steps) {
        if (s.what == Do::Down) ui.PointerDown(s.pointer, s.at);
        if (s.what == Do::Move) ui.PointerMove(s.pointer, s.at, {1, 0});
        if (s.what == Do::Up) ui.PointerUp(s.pointer, s.at);
        EXPECT_EQ(stick->Take(), s.stickHears)
            << "pointer " << s.pointer << " at " << s.at.x << "," << s.at.y;
        EXPECT_EQ(Clicks(), s.clicks)
            << "pointer " << s.pointer << " at " << s.at.x << "," << s.at.y;
    }
}

// The movement of a pointer no target holds turns the view, as the mouse did.
TEST_F(UiPointers, MovementNoTargetHoldsIsMouseMovement) {
    struct Case {
        const char* what;
        std::optional<vk::Vec2> down;
        float mouseX;  // after 20 pixels to the right
    };
    const Case cases[] = {
        {"a hovering mouse", std::nullopt, 2},
        {"a finger on the bare background", vk::Vec2{400, 300}, 2},
        {"a finger on a locked button", vk::Vec2{940, 360}, 2},  // it lets the pointer go
        {"a finger on the stick", vk::Vec2{100, 620}, 0},
        {"a finger on a button", vk::Vec2{640, 360}, 0},
    };
    for (const Case& c : cases) {
        if (c.down) ui.PointerDown(1, *c.down);
        ui.PointerMove(1, {0, 0}, {20, 10});
        EXPECT_FLOAT_EQ(MouseX(), c.mouseX) << c.what;
        ui.PointerCancel(1);
    }
    // Down the screen is "Mouse Y" downwards.
    ui.PointerMove(1, {0, 0}, {0, 10});
    vk::InputSystem& input = world.GetSystem<vk::InputSystem>();
    input.BeginFrame(world);
    EXPECT_FLOAT_EQ(input.GetAxis("Mouse Y"), -1);
}

// However a held pointer ends early, its target hears it at most once, the
// pointer is free afterwards, and nothing dangles.
TEST_F(UiPointers, AHeldPointerLetGoByCancelOrByItsTargetGoing) {
    struct Case {
        const char* what;
        void (*act)(vk::UiSystem& system, Stick& target);
        const char* heard;
    };
    const Case cases[] = {
        {"focus lost: every pointer cancelled",
         [](vk::UiSystem& system, Stick&) { system.CancelAll(); }, "cancel 1"},
        {"the stick switched off", [](vk::UiSystem&, Stick& s) { s.SetEnabled(false); },
         "cancel 1"},
        {"its object deactivated",
         [](vk::UiSystem&, Stick& s) { s.GetGameObject().SetActive(false); }, "cancel 1"},
        {"the stick destroyed", [](vk::UiSystem&, Stick& s) { s.GetWorld().Destroy(s); }, ""},
        {"its object destroyed",
         [](vk::UiSystem&, Stick& s) { s.GetWorld().Destroy(s.GetGameObject()); }, ""},
    };
    for (const Case& c : cases) {
        if (!stick) {
            // The last case took it: a new one in its place.
            vk::GameObject* pad = world.Find("/Canvas/Pad");
            ASSERT_TRUE(pad) << c.what;
            stick = &pad->AddComponent<Stick>();
        }
        ui.PointerDown(1, {100, 620});
        stick->Take();
        const vk::Ref<Stick> held = stick;
        c.act(ui, *stick);
        // The next frame lets the pointer go without any event of its own.
        Frames(1);
        if (Stick* alive = held.Get()) {
            EXPECT_EQ(alive->Take(), c.heard) << c.what;
        }
        EXPECT_EQ(ui.GetHolder(1), nullptr) << c.what;
        // Nobody's now: its movement turns the view and its release reaches nothing.
        ui.PointerMove(1, {120, 620}, {20, 0});
        EXPECT_FLOAT_EQ(MouseX(), 2) << c.what;
        ui.PointerUp(1, {120, 620});
        if (Stick* alive = held.Get()) {
            EXPECT_EQ(alive->Take(), "") << c.what;
            alive->SetEnabled(true);
            alive->GetGameObject().SetActive(true);
        } else {
            stick = nullptr;
        }
    }
}

// The frame table in button.h, row by row.
TEST_F(UiPointers, AButtonKeepsItsPointerUntilItLifts) {
    enum class Do { Down, Move, Up, CancelAll, Lock };
    struct Step {
        Do what;
        int pointer;
        vk::Vec2 at;
        bool pressed;
        int clicks;
    };
    const vk::Vec2 on{640, 360}, off{100, 100};
    const Step steps[] = {
        {Do::Down, 0, on, true, 0},   // 1
        {Do::Move, 0, off, true, 0},  // 2: moved off, still held
        {Do::Move, 0, on, true, 0},
        {Do::Up, 0, on, false, 1},   // 3
        {Do::Down, 1, on, true, 1},  // 4
        {Do::Up, 1, off, false, 1},
        {Do::Down, 1, on, true, 1},  // 5
        {Do::Down, 2, on, true, 1},
        {Do::Up, 1, on, true, 2},          // 6: the second finger still holds it
        {Do::CancelAll, 0, {}, false, 2},  // 7
        {Do::Up, 2, on, false, 2},         // the cancelled finger's release is nobody's
        {Do::Lock, 0, {}, false, 2},       // 8
        {Do::Down, 3, on, false, 2},
        {Do::Up, 3, on, false, 2},
    };
    vk::Button* play = world.Find("/Canvas/Play")->GetComponent<vk::Button>();
    int row = 0;
    for (const Step& s : steps) {
        ++row;
        switch (s.what) {
            case Do::Down:
                ui.PointerDown(s.pointer, s.at);
                break;
            case Do::Move:
                ui.PointerMove(s.pointer, s.at, {});
                break;
            case Do::Up:
                ui.PointerUp(s.pointer, s.at);
                break;
            case Do::CancelAll:
                ui.CancelAll();
                break;
            case Do::Lock:
                play->SetInteractable(false);
                break;
        }
        const bool pressed = play->GetLook() == vk::Button::Look::Pressed;
        EXPECT_EQ(pressed, s.pressed) << "step " << row;
        EXPECT_EQ(Clicks(), s.clicks) << "step " << row;
    }
    EXPECT_EQ(ui.GetHolder(3), nullptr) << "a locked button lets the pointer go";
}

}  // namespace
