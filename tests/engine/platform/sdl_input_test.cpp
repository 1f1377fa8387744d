// The window's input front end, fed SDL events made by hand: no display needed.

#include "engine/platform/sdl_input.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/engine_types.h"
#include "engine/input/input_system.h"
#include "engine/platform/app.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "tests/support/fresh_folder.h"
#include "tests/support/world_context.h"

namespace {

// A cover over the whole game, as a full-screen ad is.
class Cover final : public vk::AppService {
public:
    bool up = false;
    std::string GetScreenCover() const override { return up ? "the test cover" : ""; }
};

class WindowInput : public ::testing::Test {
protected:
    void SetUp() override {
        vk::Log::SetEcho(false);
        vk::RegisterEngineTypes();
        vk::AppOptions options;
        options.dataDir = dir.GetString();
        // One button filling the middle quarter of a 1280 x 720 screen.
        app = std::make_unique<vk::App>(
            options, std::make_unique<vk::HeadlessPlatform>(),
            std::vector<vk::SceneEntry>{{"Menu", {}, [this](vk::World& w) {
                                             vk::GameObject& canvas = w.CreateObject("Canvas");
                                             canvas.AddComponent<vk::Canvas>();
                                             vk::GameObject& b = w.CreateObject("Button", &canvas);
                                             auto& rect = b.AddComponent<vk::RectTransform>();
                                             rect.anchorMin = {0.25f, 0.25f};
                                             rect.anchorMax = {0.75f, 0.75f};
                                             rect.sizeDelta = {0, 0};
                                             b.AddComponent<vk::Image>();
                                             b.AddComponent<vk::Button>().onClick.AddListener(
                                                 [this] { ++clicks; });
                                         }}});
        auto owned = std::make_unique<Cover>();
        cover = owned.get();
        app->AddService(std::move(owned));
        ASSERT_TRUE(app->Launch());
        // A high-DPI window: 640 x 360 points drawn as 1280 x 720 pixels.
        input.SetSizes({640, 360}, {1280, 720});
    }
    void TearDown() override { app->Kill(); }

    vk::InputSystem& Axes() { return app->GetWorld().GetSystem<vk::InputSystem>(); }
    vk::WindowCommand Send(SDL_Event e) { return input.Handle(e, *app); }

    static SDL_Event Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.which = which;
        e.button.x = x;
        e.button.y = y;
        return e;
    }
    static SDL_Event Finger(Uint32 type, SDL_FingerID finger, float x, float y,
                            SDL_TouchID touch = 1) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = touch;
        e.tfinger.fingerId = finger;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    }
    static SDL_Event MouseMove(int xrel, int yrel) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = 320;
        e.motion.y = 180;
        e.motion.xrel = xrel;
        e.motion.yrel = yrel;
        return e;
    }
    static SDL_Event FingerMove(SDL_FingerID finger, float dx) {
        SDL_Event e = Finger(SDL_FINGERMOTION, finger, 0.5f, 0.5f);
        e.tfinger.dx = dx;
        return e;
    }
    // This frame's "Mouse X", with the movement that came before it.
    float MouseX() {
        Axes().BeginFrame(app->GetWorld());
        const float x = Axes().GetAxis("Mouse X");
        Axes().EndFrame(app->GetWorld());
        return x;
    }
    static SDL_Event Key(Uint32 type, SDL_Scancode code) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.scancode = code;
        return e;
    }
    static SDL_Event Focus(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        return e;
    }

    vktest::FreshFolder dir{"sdl-input"};
    std::unique_ptr<vk::App> app;
    Cover* cover = nullptr;
    vk::SdlInput input;
    int clicks = 0;
};

TEST_F(WindowInput, ATapArrivesOnceWhateverTheDevice) {
    struct Case {
        const char* what;
        std::vector<SDL_Event> events;
        int clicks;
    } cases[] = {
        // Mouse coordinates are window points: (320, 180) is the middle pixel (640, 360).
        {"a click", {Mouse(SDL_MOUSEBUTTONDOWN, 320, 180), Mouse(SDL_MOUSEBUTTONUP, 320, 180)}, 1},
        {"a finger",
         {Finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f), Finger(SDL_FINGERUP, 7, 0.5f, 0.5f)},
         1},
        // SDL's emulation, should it still come, brings each tap a second time.
        {"a finger with the mouse events SDL makes of it",
         {Finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f),
          Mouse(SDL_MOUSEBUTTONDOWN, 320, 180, SDL_TOUCH_MOUSEID),
          Finger(SDL_FINGERUP, 7, 0.5f, 0.5f),
          Mouse(SDL_MOUSEBUTTONUP, 320, 180, SDL_TOUCH_MOUSEID)},
         1},
        {"a click with the touch events SDL makes of it",
         {Mouse(SDL_MOUSEBUTTONDOWN, 320, 180),
          Finger(SDL_FINGERDOWN, 0, 0.5f, 0.5f, SDL_MOUSE_TOUCHID),
          Mouse(SDL_MOUSEBUTTONUP, 320, 180),
          Finger(SDL_FINGERUP, 0, 0.5f, 0.5f, SDL_MOUSE_TOUCHID)},
         1},
        // (100, 50) points is (200, 100) pixels: outside the button. Read as
        // pixels it would be inside, so this catches a missed scale.
        {"a click beside the button",
         {Mouse(SDL_MOUSEBUTTONDOWN, 100, 50), Mouse(SDL_MOUSEBUTTONUP, 100, 50)},
         0},
        {"two fingers at once",
         {Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f), Finger(SDL_FINGERDOWN, 2, 0.4f, 0.4f),
          Finger(SDL_FINGERUP, 2, 0.4f, 0.4f), Finger(SDL_FINGERUP, 1, 0.5f, 0.5f)},
         2},
        {"pressed on the button, let go beside it",
         {Finger(SDL_FINGERDOWN, 3, 0.5f, 0.5f), Finger(SDL_FINGERUP, 3, 0.05f, 0.05f)},
         0},
    };
    for (const Case& c : cases) {
        clicks = 0;
        for (const SDL_Event& e : c.events) Send(e);
        EXPECT_EQ(clicks, c.clicks) << c.what;
    }
}

TEST_F(WindowInput, WhatCoversTheGameOrAFilterTakesThePointer) {
    cover->up = true;
    Send(Mouse(SDL_MOUSEBUTTONDOWN, 320, 180));
    Send(Mouse(SDL_MOUSEBUTTONUP, 320, 180));
    EXPECT_EQ(clicks, 0) << "the full-screen cover took the touch";
    cover->up = false;

    std::vector<vk::PointerEvent> filtered;
    input.SetPointerFilter([&](const vk::PointerEvent& e) {
        filtered.push_back(e);
        return true;
    });
    Send(Finger(SDL_FINGERDOWN, 9, 0.5f, 0.5f));
    input.SetPointerFilter({});
    // Its release goes where its press went, even with the filter gone.
    Send(Finger(SDL_FINGERUP, 9, 0.5f, 0.5f));
    EXPECT_EQ(clicks, 0);
    ASSERT_EQ(filtered.size(), 1u);
    EXPECT_FLOAT_EQ(filtered[0].position.x, 640);
    EXPECT_FLOAT_EQ(filtered[0].position.y, 360);
}

// A pointer a UI target holds moves that target; the movement of any other
// turns the view, but a hovering mouse only while the pointer is locked.
TEST_F(WindowInput, MovementOfAPointerTheUiHoldsIsNotMouseMovement) {
    struct Case {
        const char* what;
        std::vector<SDL_Event> events;
        float mouseX;
        bool locked = false;
    } cases[] = {
        // A free cursor over a menu must not spin the view behind it.
        {"the mouse hovering", {MouseMove(10, 0)}, 0},
        {"the mouse hovering, the pointer locked", {MouseMove(10, 0)}, 2, true},  // 20 pixels
        {"the mouse dragged from the button, the pointer locked",
         {Mouse(SDL_MOUSEBUTTONDOWN, 320, 180), MouseMove(10, 0),
          Mouse(SDL_MOUSEBUTTONUP, 320, 180)},
         0,
         true},
        {"the mouse dragged from the button",
         {Mouse(SDL_MOUSEBUTTONDOWN, 320, 180), MouseMove(10, 0),
          Mouse(SDL_MOUSEBUTTONUP, 320, 180)},
         0},
        {"the mouse dragged from beside the button",
         {Mouse(SDL_MOUSEBUTTONDOWN, 10, 10), MouseMove(10, 0), Mouse(SDL_MOUSEBUTTONUP, 10, 10)},
         2},
        // A hundredth of the 1280-pixel width: 12.8 pixels.
        {"a finger on the bare screen",
         {Finger(SDL_FINGERDOWN, 4, 0.05f, 0.05f), FingerMove(4, 0.01f),
          Finger(SDL_FINGERUP, 4, 0.05f, 0.05f)},
         1.28f},
        {"a finger holding the button",
         {Finger(SDL_FINGERDOWN, 4, 0.5f, 0.5f), FingerMove(4, 0.01f),
          Finger(SDL_FINGERUP, 4, 0.5f, 0.5f)},
         0},
        {"a finger on the button and one beside it, both moving",
         {Finger(SDL_FINGERDOWN, 4, 0.5f, 0.5f), Finger(SDL_FINGERDOWN, 5, 0.05f, 0.05f),
          FingerMove(4, 0.01f), FingerMove(5, 0.01f), Finger(SDL_FINGERUP, 4, 0.5f, 0.5f),
          Finger(SDL_FINGERUP, 5, 0.05f, 0.05f)},
         1.28f},
    };
    for (const Case& c : cases) {
        Axes().SetCursorLocked(c.locked);
        for (const SDL_Event& e : c.events) Send(e);
        EXPECT_NEAR(MouseX(), c.mouseX, 1e-4) << c.what;
    }
    Axes().SetCursorLocked(false);

    // A pointer the filter took moves there, not the view.
    std::vector<vk::PointerEvent::Phase> filtered;
    input.SetPointerFilter([&](const vk::PointerEvent& e) {
        filtered.push_back(e.phase);
        return true;
    });
    Send(Finger(SDL_FINGERDOWN, 6, 0.05f, 0.05f));
    Send(FingerMove(6, 0.01f));
    EXPECT_EQ(MouseX(), 0);
    ASSERT_EQ(filtered.size(), 2u);
    EXPECT_EQ(filtered[1], vk::PointerEvent::Phase::Move);
}

// A full-screen ad coming up under a finger on a button: the press is let go
// at the next frame, and the finger lifting after the ad clicks nothing.
TEST_F(WindowInput, AScreenCoverComingUpCancelsTheHeldPointers) {
    vk::Button* button = app->GetWorld().Find("/Canvas/Button")->GetComponent<vk::Button>();
    Send(Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f));
    EXPECT_EQ(button->GetLook(), vk::Button::Look::Pressed);
    cover->up = true;
    input.BeginFrame(*app, 1 / 60.0f);
    EXPECT_EQ(button->GetLook(), vk::Button::Look::Normal);
    cover->up = false;
    Send(Finger(SDL_FINGERUP, 1, 0.5f, 0.5f));
    EXPECT_EQ(clicks, 0);
}

TEST_F(WindowInput, KeysSticksAndMovementBecomeTheNamedAxes) {
    Send(Key(SDL_KEYDOWN, SDL_SCANCODE_D));
    Send(Key(SDL_KEYDOWN, SDL_SCANCODE_W));
    EXPECT_EQ(Axes().GetAxis("Horizontal"), 1);
    EXPECT_EQ(Axes().GetAxis("Vertical"), 1);
    Send(Key(SDL_KEYDOWN, SDL_SCANCODE_LEFT));
    EXPECT_EQ(Axes().GetAxis("Horizontal"), 0) << "left and right held cancel out";
    Send(Key(SDL_KEYUP, SDL_SCANCODE_D));
    EXPECT_EQ(Axes().GetAxis("Horizontal"), -1);

    SDL_Event stick{};
    stick.type = SDL_CONTROLLERAXISMOTION;
    stick.caxis.axis = SDL_CONTROLLER_AXIS_LEFTY;
    stick.caxis.value = -32767;  // pushed forwards
    Send(Key(SDL_KEYUP, SDL_SCANCODE_W));
    Send(stick);
    EXPECT_EQ(Axes().GetAxis("Vertical"), 1);
    stick.caxis.value = 3000;  // resting, inside the dead zone
    Send(stick);
    EXPECT_EQ(Axes().GetAxis("Vertical"), 0);

    // The mouse looks while the game holds the pointer locked.
    Axes().SetCursorLocked(true);
    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    move.motion.xrel = 10;  // points: 20 pixels
    move.motion.yrel = -5;  // up
    Send(move);
    Axes().BeginFrame(app->GetWorld());  // movement counts for the frame after it arrives
    EXPECT_FLOAT_EQ(Axes().GetAxis("Mouse X"), 2);
    EXPECT_FLOAT_EQ(Axes().GetAxis("Mouse Y"), 1);
}

TEST_F(WindowInput, BackKeysFocusAndWindowKeys) {
    for (SDL_Scancode back : {SDL_SCANCODE_ESCAPE, SDL_SCANCODE_AC_BACK}) {
        Send(Key(SDL_KEYDOWN, back));
        app->GetWorld().GetSystem<vk::InputSystem>().BeginFrame(app->GetWorld());
        EXPECT_TRUE(Axes().GetBackDown()) << back;
        Axes().EndFrame(app->GetWorld());
    }
    EXPECT_EQ(Send(Key(SDL_KEYDOWN, SDL_SCANCODE_F1)), vk::WindowCommand::ToggleOverlay);
    EXPECT_EQ(Send(Key(SDL_KEYDOWN, SDL_SCANCODE_F11)), vk::WindowCommand::ToggleFullscreen);
    EXPECT_EQ(Send(Key(SDL_KEYDOWN, SDL_SCANCODE_F12)), vk::WindowCommand::Screenshot);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    EXPECT_EQ(Send(quit), vk::WindowCommand::Quit);

    // Losing focus is going to the background: held keys and a half-done tap let go.
    Send(Key(SDL_KEYDOWN, SDL_SCANCODE_A));
    Send(Mouse(SDL_MOUSEBUTTONDOWN, 320, 180));
    Send(Focus(SDL_WINDOWEVENT_FOCUS_LOST));
    EXPECT_TRUE(app->IsInBackground());
    EXPECT_EQ(Axes().GetAxis("Horizontal"), 0);
    Send(Mouse(SDL_MOUSEBUTTONUP, 320, 180));
    EXPECT_EQ(clicks, 0);
    Send(Focus(SDL_WINDOWEVENT_FOCUS_GAINED));
    EXPECT_FALSE(app->IsInBackground());
}

}  // namespace

TEST_F(WindowInput, EAndAControllersAAreTheInteractButtonForOneFrame) {
    struct Case {
        const char* name;
        SDL_Event event;
        bool interact;  // "Interact" down in the frame after the event
    };
    SDL_Event repeat = Key(SDL_KEYDOWN, SDL_SCANCODE_E);
    repeat.key.repeat = 1;
    SDL_Event buttonA{};
    buttonA.type = SDL_CONTROLLERBUTTONDOWN;
    buttonA.cbutton.button = SDL_CONTROLLER_BUTTON_A;
    SDL_Event buttonB = buttonA;
    buttonB.cbutton.button = SDL_CONTROLLER_BUTTON_B;
    SDL_Event releasedA = buttonA;
    releasedA.type = SDL_CONTROLLERBUTTONUP;
    const Case cases[] = {
        // The key pressed.
        {"E down", Key(SDL_KEYDOWN, SDL_SCANCODE_E), true},
        // Let go: no second action.
        {"E up", Key(SDL_KEYUP, SDL_SCANCODE_E), false},
        // The keyboard's repeat of a held key acts only once.
        {"E repeated", repeat, false},
        // A controller's A.
        {"A down", buttonA, true},
        {"A up", releasedA, false},
        // B is the back button, not interact.
        {"B down", buttonB, false},
        // A movement key is no action.
        {"W down", Key(SDL_KEYDOWN, SDL_SCANCODE_W), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Send(c.event);
        Axes().BeginFrame(app->GetWorld());
        EXPECT_EQ(Axes().GetButtonDown(vk::InputSystem::kInteract), c.interact);
        Axes().EndFrame(app->GetWorld());
        // Once: the frame after has it no more.
        Axes().BeginFrame(app->GetWorld());
        EXPECT_FALSE(Axes().GetButtonDown(vk::InputSystem::kInteract));
        Axes().EndFrame(app->GetWorld());
    }
}
