#include <gtest/gtest.h>

#include "engine/platform/sdl_window.h"

namespace {

// The window opens whole on the display: as asked where it fits, else as
// large as fits with the same shape.
TEST(WindowSize, TheWindowFitsTheDisplayKeepingItsShape) {
    struct Case {
        vk::Vec2 asked, usable, opened;
    };
    const Case cases[] = {
        {{1280, 720}, {1920, 1050}, {1280, 720}},  // room to spare: as asked
        {{1280, 720}, {1280, 720}, {1280, 720}},   // exactly the display
        {{1280, 720}, {1024, 740}, {1024, 576}},   // a 4:3 laptop: narrower, still 16:9
        {{1280, 720}, {1366, 600}, {1066, 600}},   // a short screen: the height decides
        {{800, 600}, {640, 480}, {640, 480}},      // a 4:3 window on a small display
    };
    for (const Case& c : cases) {
        const vk::Vec2 opened = vk::FitWindowSize(c.asked, c.usable);
        EXPECT_EQ(opened.x, c.opened.x) << c.usable.x << " x " << c.usable.y;
        EXPECT_EQ(opened.y, c.opened.y) << c.usable.x << " x " << c.usable.y;
    }
}

}  // namespace
