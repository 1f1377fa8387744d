#include "engine/ui/canvas.h"

#include <gtest/gtest.h>

namespace {

// How much a reference pixel of a 1280 x 720 layout covers on screens of other shapes.
TEST(CanvasScale, EachModeFitsTheReferenceItsOwnWay) {
    struct Case {
        vk::ScreenMatchMode mode;
        vk::Vec2 screen;
        float scale;
    };
    using Mode = vk::ScreenMatchMode;
    const Case cases[] = {
        {Mode::MatchWidthOrHeight, {1280, 720}, 1.0f},  // the reference itself
        {Mode::MatchWidthOrHeight, {1920, 1080}, 1.5f},
        // 4:3 between the width's 0.625 and the height's 0.833: the layout spills past the sides
        {Mode::MatchWidthOrHeight, {800, 600}, 0.7217f},
        // Expand: the smaller of the two, so 1280 x 720 fits whole, with room above and below
        {Mode::Expand, {800, 600}, 0.625f},
        {Mode::Expand, {1024, 768}, 0.8f},
        // a tall phone: the height decides, the canvas grows to 1560 wide
        {Mode::Expand, {2340, 1080}, 1.5f},
        {Mode::Expand, {1920, 1080}, 1.5f},
        // Shrink: the larger of the two, the reference overflowing one way
        {Mode::Shrink, {800, 600}, 0.8333f},
        {Mode::Shrink, {2340, 1080}, 1.8281f},
    };
    for (const Case& c : cases) {
        vk::Canvas canvas;
        canvas.screenMatchMode = c.mode;
        EXPECT_NEAR(canvas.GetScaleFactor(c.screen), c.scale, 1e-3)
            << static_cast<int>(c.mode) << " at " << c.screen.x << " x " << c.screen.y;
    }
}

}  // namespace
