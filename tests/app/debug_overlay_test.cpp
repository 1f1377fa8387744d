#include "app/debug_overlay.h"

#include <gtest/gtest.h>

namespace {

// The F1 overlay lies whole on its window: as it is where there is room,
// moved back and shrunk where the window is small or has been made smaller.
TEST(DebugOverlay, TheOverlayFitsItsWindow) {
    struct Case {
        vk::Rect wanted;
        vk::Vec2 display;
        vk::Rect placed;
    };
    const Case cases[] = {
        {{10, 10, 440, 520}, {1280, 720}, {10, 10, 440, 520}},      // room to spare
        {{10, 10, 440, 520}, {800, 450}, {10, 10, 440, 430}},       // a short window: shorter
        {{10, 10, 440, 520}, {320, 240}, {10, 10, 300, 220}},       // a tiny one: both ways
        {{900, 400, 440, 520}, {1280, 720}, {830, 190, 440, 520}},  // dragged off: back on
        {{-50, -20, 440, 300}, {1280, 720}, {10, 10, 440, 300}},    // off the top-left corner
    };
    for (const Case& c : cases) {
        const vk::Rect r = app::FitOverlay(c.wanted, c.display);
        EXPECT_EQ(r.x, c.placed.x) << c.display.x << " x " << c.display.y;
        EXPECT_EQ(r.y, c.placed.y) << c.display.x << " x " << c.display.y;
        EXPECT_EQ(r.width, c.placed.width) << c.display.x << " x " << c.display.y;
        EXPECT_EQ(r.height, c.placed.height) << c.display.x << " x " << c.display.y;
    }
}

}  // namespace
