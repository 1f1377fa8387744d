// The touch controls on a 1280 x 720 screen (canvas scale 1): a joystick zone
// on the left, a look pad on the right, a Jump button in the pad's corner, and
// a top strip where no control lies. Fingers arrive as the window's front end
// or a play script gives them: pointer events between frames.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "engine/engine_types.h"
#include "engine/input/input_system.h"
#include "engine/scene/scene_file.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_system.h"
#include "kits/kit_types.h"
#include "kits/touch/touch_controls.h"
#include "kits/touch/touch_joystick.h"
#include "kits/touch/touch_look_pad.h"
#include "kits/touch/touch_settings.h"
#include "tests/support/fresh_folder.h"
#include "tests/support/world_context.h"

namespace {

// What the game's Update would read: the axes as this frame's components see them.
class AxisProbe : public vk::Component {
public:
    // These hold what the latest Update read, so a test can check them after Frames returns. They
    // are 0 until the first Update has run.
    float horizontal = 0, vertical = 0, mouseX = 0;
    static void Reflect(vk::TypeBuilder<AxisProbe>&) {}
    void Update() override {
        const vk::InputSystem& input = GetWorld().GetSystem<vk::InputSystem>();
        horizontal = input.GetAxis(vk::InputSystem::kHorizontal);
        vertical = input.GetAxis(vk::InputSystem::kVertical);
        mouseX = input.GetAxis(vk::InputSystem::kMouseX);
    }
};

// The stick zone is x 0-640, y 144-720 on screen; the base rests at the
// zone's centre (320, 432); radius 100 pixels. The pad is x 640-1280 below
// y 144; Jump is x 1100-1240, y 540-680.
constexpr const char* kControls = R"({
  "name": "Touch",
  "objects": [
    {"name": "Probe", "components": [{"type": "AxisProbe"}, {"type": "Recorder"}]},
    {"name": "Touch", "components": [
       {"type": "Canvas"},
       {"type": "Image", "fields": {"color": [0, 0, 0, 0]}},
       {"type": "TouchControls"},
       {"type": "TouchSettings", "fields": {"controls": ".", "lookPad": "./Look Pad"}}],
     "children": [
       {"name": "Stick Zone", "rect": {"anchorMin": [0, 0], "anchorMax": [0.5, 0.8], "sizeDelta": [0, 0]},
        "components": [
          {"type": "Image", "fields": {"color": [0, 0, 0, 0]}},
          {"type": "TouchJoystick", "fields": {"radius": 100, "base": "./Base", "knob": "./Base/Knob"}}],
        "children": [
          {"name": "Base", "rect": {"sizeDelta": [200, 200]},
           "components": [{"type": "Image", "fields": {"raycastTarget": false}}],
           "children": [{"name": "Knob", "rect": {"sizeDelta": [80, 80]},
                         "components": [{"type": "Image", "fields": {"raycastTarget": false}}]}]}]},
       {"name": "Look Pad", "rect": {"anchorMin": [0.5, 0], "anchorMax": [1, 0.8], "sizeDelta": [0, 0]},
        "components": [{"type": "Image", "fields": {"color": [1, 1, 1, 0.05]}}, {"type": "TouchLookPad"}]},
       {"name": "Jump", "rect": {"anchorMin": [1, 0], "anchorMax": [1, 0], "pivot": [1, 0],
                                 "anchoredPosition": [-40, 40], "sizeDelta": [140, 140]},
        "components": [{"type": "Image"},
                       {"type": "Button", "fields": {"onClick": [{"target": "/Probe", "call": "Recorder.Ping"}]}}]}]}
  ]
})";

// Inside the stick zone but off its centre on purpose, so that a base jumping under the thumb
// shows up as an offset of its own.
constexpr vk::Vec2 kStick{300, 400};
// On the look pad and clear of Jump, with room for a 50-pixel drag that stays on the pad.
constexpr vk::Vec2 kPad{900, 400};
// The exact middle of Jump: halfway between x 1100 and 1240, and between y 540 and 680.
constexpr vk::Vec2 kJump{1170, 610};
// Above y 144, where the zone and the pad both end. The 80 by 40 drag used on it reaches y 90,
// still outside them.
constexpr vk::Vec2 kTopStrip{640, 50};

// Offsets are in screen pixels with y down, so a negative dy moves the finger up, which the
// vertical axis reports as positive.
vk::Vec2 Plus(vk::Vec2 a, float dx, float dy) {
    return {a.x + dx, a.y + dy};
}

// One event in a row's script. CancelAll and Hide concern no single finger, so Send ignores id and
// at for them.
struct Finger {
    enum Op { Down, Move, Up, CancelAll, Hide };
    Op op;
    int id = 0;
    vk::Vec2 at{};
};

// Tests push events in through Send, step the world with Frames, then read the result from the
// probe, the rects and the recorder. The world comes from the WorldContext base, which is built
// before the references to its systems below are bound.
class Touch : public ::testing::Test, public vktest::WorldContext {
protected:
    void SetUp() override {
        vk::RegisterEngineTypes();
        vk::RegisterKitTypes();
        // The scene text names AxisProbe, so the type has to be registered before the parse.
        vk::Registry::Get().Register<AxisProbe>("AxisProbe");
        std::vector<vk::SceneError> errors;
        auto scene = vk::SceneFile::Parse(kControls, "touch", "", errors);
        // A fatal failure in SetUp keeps gtest from running the test body, so no test goes on with
        // the null pointers below.
        ASSERT_TRUE(scene) << (errors.empty() ? "" : errors[0].ToString());
        scene->Instantiate(world);
        world.RunStartPhase();
        // The lookups need the instantiated scene. The pointers are not owned here: they belong to
        // the world's objects and hold only while those objects live.
        probe = world.FindObjectOfType<AxisProbe>();
        controls = world.FindObjectOfType<vk::TouchControls>();
        stick = world.FindObjectOfType<vk::TouchJoystick>();
        pad = world.FindObjectOfType<vk::TouchLookPad>();
        jump = world.Find("/Touch/Jump")->GetComponent<vk::Button>();
        Frames(1);
    }

    // Delivers one event at once and steps no frame. Several calls in a row therefore land between
    // the same two frames, as quick touches do, and the caller runs Frames before reading the
    // axes.
    void Send(const Finger& f) {
        switch (f.op) {
            case Finger::Down:
                ui.PointerDown(f.id, f.at);
                // Remembered per finger because a move must also report how far it went since that
                // finger's previous event.
                last[f.id] = f.at;
                break;
            case Finger::Move:
                // The third argument is the step from the last position, not from the press: down
                // at (900, 400), then a move to (950, 400), gives (50, 0). A finger's first event
                // must be a Down, or the step is measured from a stale point.
                ui.PointerMove(f.id, f.at, {f.at.x - last[f.id].x, f.at.y - last[f.id].y});
                last[f.id] = f.at;
                break;
            case Finger::Up:
                // The last position is left as it is, since the next Down with this id overwrites
                // it.
                ui.PointerUp(f.id, f.at);
                break;
            case Finger::CancelAll:
                ui.CancelAll();
                break;
            case Finger::Hide:
                // Hiding is an event like the others, so a row can hide the canvas while fingers
                // are down and then send more touches.
                controls->SetShown(false);
                break;
        }
    }
    // Jump's onClick pings the Recorder on the Probe object, so its call count is the number of
    // clicks. It adds up until a test sets it back to 0.
    int Clicks() { return world.FindObjectOfType<vktest::Recorder>()->calls; }
    // Offset from the rect's anchor with y up, the opposite of the screen positions in Finger. The
    // path must name an existing object, as the result of Find is used unchecked.
    vk::Vec2 Position(const char* path) {
        return world.Find(path)->GetComponent<vk::RectTransform>()->anchoredPosition;
    }

    vk::UiSystem& ui = world.GetSystem<vk::UiSystem>();
    vk::InputSystem& input = world.GetSystem<vk::InputSystem>();
    AxisProbe* probe = nullptr;
    vk::TouchControls* controls = nullptr;
    vk::TouchJoystick* stick = nullptr;
    vk::TouchLookPad* pad = nullptr;
    vk::Button* jump = nullptr;
    // Indexed directly by finger id, so ids in the rows must stay between 0 and 15.
    vk::Vec2 last[16];
};

// Half a radius out reads (0.5 - 0.18) / (1 - 0.18).
constexpr float kHalf = 0.32f / 0.82f;

// The rows are one continuous story: finger 1 goes down in row 1 and stays down until row 7, so
// rows cannot be reordered or run alone.
TEST_F(Touch, TheJoysticksFrameTableHolds) {
    // Names the base's offset once it has gone home to the zone's centre, to tell it from the
    // other zeros in the rows.
    const float rest = 0;
    struct Case {
        const char* row;
        std::vector<Finger> fingers;
        float horizontal, vertical;
        vk::Vec2 knob;
        vk::Vec2 base;
    } cases[] = {
        // 1: the base jumps under the thumb: (300, 400) is 20 left of and 32
        // above its rest centre (320, 432).
        {"1 finger 1 down at P", {{Finger::Down, 1, kStick}}, 0, 0, {0, 0}, {-20, 32}},
        {"2 half a radius right",
         {{Finger::Move, 1, Plus(kStick, 50, 0)}},
         kHalf,
         0,
         {50, 0},
         {-20, 32}},
        // Screen y is down: 200 pixels up, off the zone's top, is two radii.
        {"3 two radii up, off the zone",
         {{Finger::Move, 1, Plus(kStick, 0, -200)}},
         0,
         1,
         {0, 100},
         {-20, 32}},
        {"4 finger 2 lands on the zone and moves",
         {{Finger::Down, 2, {100, 600}}, {Finger::Move, 2, {150, 650}}},
         0,
         1,
         {0, 100},
         {-20, 32}},
        {"5 finger 2 lifts", {{Finger::Up, 2, {150, 650}}}, 0, 1, {0, 100}, {-20, 32}},
        {"6 back inside the dead zone",
         {{Finger::Move, 1, Plus(kStick, 10, 0)}},
         0,
         0,
         {10, 0},
         {-20, 32}},
        {"7 finger 1 lifts", {{Finger::Up, 1, Plus(kStick, 10, 0)}}, 0, 0, {0, 0}, {rest, rest}},
        {"8 a finger held, then a cancel",
         {{Finger::Down, 3, kStick}, {Finger::Move, 3, Plus(kStick, 100, 0)}, {Finger::CancelAll}},
         0,
         0,
         {0, 0},
         {rest, rest}},
    };
    for (const Case& c : cases) {
        // All of a row's events go in before a single frame, so the probe sees where the row ended
        // and not the steps between.
        for (const Finger& f : c.fingers) Send(f);
        Frames(1);
        EXPECT_NEAR(probe->horizontal, c.horizontal, 1e-4) << c.row;
        EXPECT_NEAR(probe->vertical, c.vertical, 1e-4) << c.row;
        // The knob follows the thumb itself, not the shaped axis value. At 10 pixels, a deflection
        // of 0.1 inside the 0.18 dead zone, the axis reads 0 while the knob still sits at 10; at
        // 200 pixels it stops at the radius, 100.
        EXPECT_NEAR(Position("/Touch/Stick Zone/Base/Knob").x, c.knob.x, 1e-3) << c.row;
        EXPECT_NEAR(Position("/Touch/Stick Zone/Base/Knob").y, c.knob.y, 1e-3) << c.row;
        // The base keeps the place it took on the press for as long as that finger holds it, even
        // while finger 2 comes and goes, and returns to rest on a lift or a cancel.
        EXPECT_NEAR(Position("/Touch/Stick Zone/Base").x, c.base.x, 1e-3) << c.row;
        EXPECT_NEAR(Position("/Touch/Stick Zone/Base").y, c.base.y, 1e-3) << c.row;
    }
}

TEST(TouchJoystickShape, DeadZoneAndRimRescale) {
    struct Case {
        const char* what;
        vk::Vec2 deflection;
        vk::Vec2 value;
    } cases[] = {
        {"resting thumb", {0.1f, 0.1f}, {0, 0}},
        // Just past the dead zone reads nearly 0, not 0.18: no jump on leaving it.
        {"just past the dead zone", {0.19f, 0}, {0.01f / 0.82f, 0}},
        {"on the rim", {0, -1}, {0, -1}},
        // Past the rim on a diagonal: the unit disc, not the square.
        {"beyond the rim, diagonally", {3, 3}, {0.70711f, 0.70711f}},
        {"half way left", {-0.5f, 0}, {-kHalf, 0}},
    };
    for (const Case& c : cases) {
        // Deflection is in radii, so 1 is the rim. With a dead zone of 0.18, a push of 0.19 gives
        // 0.01 / 0.82, about 0.012, and (3, 3), 4.24 radii long, is cut to length 1, about 0.707
        // on each axis.
        const vk::Vec2 v = vk::TouchJoystick::Shape(c.deflection, 0.18f);
        EXPECT_NEAR(v.x, c.value.x, 1e-4) << c.what;
        EXPECT_NEAR(v.y, c.value.y, 1e-4) << c.what;
    }
}

// The failures players report of on-screen controls, one a row. Each row
// starts from rest; ids are a finger's, never its order among the fingers.
TEST_F(Touch, SeveralFingersAtOnce) {
    struct Case {
        const char* what;
        std::vector<Finger> fingers;
        float horizontal, vertical;
        std::optional<float> mouseX;  // unset: not this row's point
        int clicks;
        // Expected false in every row: however the fingers came and went, the button must not be
        // left looking pressed.
        bool jumpPressed;
    } cases[] = {
        {"a second finger landing on the stick does not freeze it",
         {{Finger::Down, 7, kStick},
          {Finger::Down, 3, {100, 600}},
          {Finger::Move, 7, Plus(kStick, 100, 0)}},
         1,
         0,
         0,
         0,
         false},
        {"the second finger lifting leaves the stick with the first",
         {{Finger::Down, 7, kStick},
          {Finger::Down, 3, {100, 600}},
          {Finger::Up, 3, {100, 600}},
          {Finger::Move, 7, Plus(kStick, 50, 0)}},
         kHalf,
         0,
         0,
         0,
         false},
        // 50 pixels on the pad at sensitivity 1: 5.
        {"move and look together",
         {{Finger::Down, 1, kStick},
          {Finger::Move, 1, Plus(kStick, 0, -100)},
          {Finger::Down, 2, kPad},
          {Finger::Move, 2, Plus(kPad, 50, 0)}},
         0,
         1,
         5,
         0,
         false},
        {"the stick's finger lifts while the look pad is held",
         {{Finger::Down, 1, kStick},
          {Finger::Move, 1, Plus(kStick, 100, 0)},
          {Finger::Down, 2, kPad},
          {Finger::Up, 1, Plus(kStick, 100, 0)}},
         0,
         0,
         0,
         0,
         false},
        {"the stick's finger lifts off the zone",
         {{Finger::Down, 1, kStick}, {Finger::Move, 1, {900, 100}}, {Finger::Up, 1, {900, 100}}},
         0,
         0,
         0,
         0,
         false},
        {"a button tap while the stick is held",
         {{Finger::Down, 1, kStick},
          {Finger::Move, 1, Plus(kStick, 0, -100)},
          {Finger::Down, 2, kJump},
          {Finger::Up, 2, kJump}},
         0,
         1,
         0,
         1,
         false},
        {"three fingers on a button, all lifted: it is up again",
         {{Finger::Down, 1, kJump},
          {Finger::Down, 2, kJump},
          {Finger::Down, 3, kJump},
          {Finger::Up, 2, kJump},
          {Finger::Up, 1, kJump},
          {Finger::Up, 3, kJump}},
         0,
         0,
         0,
         3,
         false},
        {"stick, pad and button held, then a cancel: everything lets go",
         {{Finger::Down, 1, kStick},
          {Finger::Move, 1, Plus(kStick, 100, 0)},
          {Finger::Down, 2, kPad},
          {Finger::Down, 3, kJump},
          {Finger::CancelAll},
          {Finger::Up, 3, kJump}},
         0,
         0,
         0,
         0,
         false},
        {"a finger outside every control does nothing",
         {{Finger::Down, 4, kTopStrip},
          {Finger::Move, 4, Plus(kTopStrip, 80, 40)},
          {Finger::Up, 4, Plus(kTopStrip, 80, 40)}},
         0,
         0,
         0,
         0,
         false},
        {"the canvas hidden: the held stick lets go, a button takes no finger",
         {{Finger::Down, 1, kStick},
          {Finger::Move, 1, Plus(kStick, 100, 0)},
          {Finger::Down, 2, kJump},
          {Finger::Hide},
          {Finger::Down, 5, kStick},
          {Finger::Up, 2, kJump},
          {Finger::Down, 6, kJump},
          {Finger::Up, 6, kJump}},
         0,
         0,
         std::nullopt,
         0,
         false},
    };
    for (const Case& c : cases) {
        // The count would otherwise carry over, and the row with three clicks would spoil the ones
        // after it.
        world.FindObjectOfType<vktest::Recorder>()->calls = 0;
        for (const Finger& f : c.fingers) Send(f);
        Frames(1);
        // In the hidden-canvas row finger 5 lands on the stick after the hide, so the 0 also shows
        // that a hidden stick takes no new hold.
        EXPECT_NEAR(probe->horizontal, c.horizontal, 1e-4) << c.what;
        EXPECT_NEAR(probe->vertical, c.vertical, 1e-4) << c.what;
        if (c.mouseX) {
            // The look axis reports movement, not a held position: the row that rests a finger on
            // the pad without dragging expects 0.
            EXPECT_NEAR(probe->mouseX, *c.mouseX, 1e-4) << c.what;
        }
        // Each finger that goes down and up on the button counts on its own, hence 3 for three
        // fingers. A lift that follows a cancel counts for nothing, because the press was already
        // dropped.
        EXPECT_EQ(Clicks(), c.clicks) << c.what;
        EXPECT_EQ(jump->GetLook() == vk::Button::Look::Pressed, c.jumpPressed) << c.what;
        // Back to rest for the next row.
        ui.CancelAll();
        // Undoes a row's Hide, so that a row placed after it starts with the controls shown. The
        // frame that follows lets the probe read the released axes.
        controls->SetShown(true);
        Frames(1);
    }
}

// The canvas switched off by anyone (not through TouchControls) still lets
// go before the game's next Update reads the stick.
TEST_F(Touch, TheCanvasSwitchedOffDirectlyZeroesTheStick) {
    Send({Finger::Down, 1, kStick});
    // 100 pixels is the full radius, so the axis reads exactly 1 and can be compared without a
    // tolerance.
    Send({Finger::Move, 1, Plus(kStick, 0, -100)});
    Frames(1);
    // Proves the stick was really pushed; without this the 0 expected below could come from a
    // touch that missed.
    ASSERT_EQ(probe->vertical, 1);
    world.Find("/Touch")->GetComponent<vk::Canvas>()->SetEnabled(false);
    // Two frames are allowed, so the test does not claim that the very first Update after the
    // switch already reads 0.
    Frames(2);
    EXPECT_EQ(probe->vertical, 0);
    EXPECT_FALSE(stick->IsHeld());
    // The shown state follows the canvas itself, even though SetShown was not called.
    EXPECT_FALSE(controls->IsShown());
}

// A keyboard's held key is not cleared by a stick nobody touched.
TEST_F(Touch, AnIdleStickLeavesTheKeyboardsAxes) {
    // Stands in for a held key by writing the axis directly, the same axis the stick drives.
    input.SetAxis("Horizontal", -1);
    Send({Finger::Down, 2, kPad});
    Send({Finger::Up, 2, kPad});
    // Hiding makes the controls let go. A stick that zeroed its axes here without having been held
    // would wipe out the -1.
    controls->SetShown(false);
    Frames(1);
    EXPECT_EQ(probe->horizontal, -1);
}

class TouchSettingsTest : public Touch {
protected:
    vktest::FreshFolder dir{"touch-settings"};
    // Declared after dir because its path is built from it: members are initialised in order of
    // declaration.
    vk::PrefStore prefs{dir.GetString() + "/preferences"};
    // A lookup on each call rather than a member, since the scene does not exist until SetUp has
    // run, after the members are built.
    vk::TouchSettings* settings() { return world.FindObjectOfType<vk::TouchSettings>(); }
};

TEST_F(TouchSettingsTest, StoredSettingsLayTheControlsOut) {
    struct Case {
        const char* what;
        // An empty optional leaves the key unwritten, which is a different case from storing 0.
        std::optional<float> sensitivity;
        std::optional<int> leftHanded;
        float padSensitivity;
        // A 50-pixel drag from each side of the screen: what it turns and moves.
        float mouseXFromLeft, horizontalFromLeft, mouseXFromRight, horizontalFromRight;
    } cases[] = {
        {"nothing stored: the scene's layout", {}, {}, 1, 0, kHalf, 5, 0},
        {"left-handed: stick on the right, pad on the left", {}, 1, 1, 5, 0, 0, kHalf},
        {"a faster look", 2.0f, 0, 2, 0, kHalf, 10, 0},
        // A damaged or hand-edited value is brought into range.
        {"a sensitivity out of range", 100.0f, 0, vk::TouchSettings::kMaxSensitivity, 0, kHalf, 20,
         0},
    };
    for (const Case& c : cases) {
        // Each row starts from an empty store, so a key written by the previous row cannot pass
        // for this row's.
        prefs.DeleteAll();
        if (c.sensitivity) prefs.SetFloat(vk::TouchSettings::kLookSensitivityKey, *c.sensitivity);
        if (c.leftHanded) prefs.SetInt(vk::TouchSettings::kLeftHandedKey, *c.leftHanded);
        // Back to the scene's value, so a row that stores no sensitivity does not inherit the
        // previous one. Handedness is not reset here: the rows after the left-handed one store 0
        // to put the sides back.
        pad->sensitivity = 1;
        settings()->Load(prefs);
        EXPECT_FLOAT_EQ(pad->sensitivity, c.padSensitivity) << c.what;
        // The same drag is made on both halves of the screen, so each row shows which control lies
        // on which side. When left-handed, the kStick point falls on the pad and kPad on the stick
        // zone.
        for (bool left : {true, false}) {
            const vk::Vec2 at = left ? kStick : kPad;
            Send({Finger::Down, 1, at});
            Send({Finger::Move, 1, Plus(at, 50, 0)});
            Frames(1);
            // 50 pixels turn by 5 times the sensitivity: 10 at 2, and 20 in the out-of-range row,
            // where the limit is 4. A change to kMaxSensitivity means changing that 20 too.
            EXPECT_NEAR(probe->mouseX, left ? c.mouseXFromLeft : c.mouseXFromRight, 1e-4)
                << c.what << (left ? ", from the left" : ", from the right");
            // On the stick the same 50 pixels are half the radius, so kHalf is expected whatever
            // the look sensitivity.
            EXPECT_NEAR(probe->horizontal, left ? c.horizontalFromLeft : c.horizontalFromRight,
                        1e-4)
                << c.what << (left ? ", from the left" : ", from the right");
            // Lifting and stepping a frame brings the axes back to rest, so the drag from the left
            // does not leak into the one from the right.
            Send({Finger::Up, 1, Plus(at, 50, 0)});
            Frames(1);
        }
    }
}

TEST_F(TouchSettingsTest, ChangesGoToTheKitsOwnKeys) {
    settings()->SetLeftHanded(true);
    settings()->RaiseSensitivity();
    settings()->Save(prefs);
    std::vector<std::string> keys = prefs.GetKeys();
    // Sorted so that the comparison does not depend on the order in which the store lists its
    // keys.
    std::sort(keys.begin(), keys.end());
    // The key names are spelled out instead of taken from the constants, so changing a constant's
    // text fails here; players' stored settings would no longer be found under a new name.
    EXPECT_EQ(keys, (std::vector<std::string>{"vessik.touch.leftHanded",
                                              "vessik.touch.lookSensitivity"}));
    EXPECT_EQ(prefs.GetInt(vk::TouchSettings::kLeftHandedKey), 1);
    // One raise from the starting sensitivity of 1 adds 0.25.
    EXPECT_FLOAT_EQ(prefs.GetFloat(vk::TouchSettings::kLookSensitivityKey), 1.25f);
    // The setter acts on the live controls as well, with no Load needed to see the change.
    EXPECT_TRUE(controls->IsLeftHanded());
}

}  // namespace
