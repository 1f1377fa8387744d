#include "game/screens/activity_bar.h"

#include <gtest/gtest.h>

#include "engine/engine_types.h"
#include "engine/ui/rect_transform.h"
#include "game/game.h"
#include "tests/support/world_context.h"

namespace {

// A loading panel's bar: a fill a third of its track wide, sweeping there and back.
class Sweep : public vktest::WorldTest<> {
protected:
    void SetUp() override {
        vk::RegisterEngineTypes();
        game::RegisterTypes();
        vk::GameObject& fill = world.CreateObject("Fill");
        rect = &fill.AddComponent<vk::RectTransform>();
        rect->anchorMin = {0, 0};
        rect->anchorMax = {0.3f, 1};
        fill.AddComponent<game::ActivityBar>().period = 1.2f;
        world.RunStartPhase();
    }
    vk::RectTransform* rect = nullptr;
};

TEST_F(Sweep, TheFillCrossesItsTrackAndComesBackWithinIt) {
    struct Case {
        double at;   // seconds since the panel came up
        float left;  // the fill's left edge, a fraction of the track
    };
    const Case cases[] = {
        {0.3, 0.35f},  // a quarter of the sweep: half-way out
        {0.6, 0.7f},   // half: at the right end, its right edge on the track's
        {0.9, 0.35f},  // on the way back
        {1.2, 0.0f},   // home, and round again
        {1.5, 0.35f},
    };
    double now = 0;
    for (const Case& c : cases) {
        for (; now < c.at - 1e-6; now += kFrame) {
            Frames(1);
            ASSERT_GE(rect->anchorMin.x, -1e-4f) << now;
            ASSERT_LE(rect->anchorMax.x, 1 + 1e-4f) << now;
            ASSERT_NEAR(rect->anchorMax.x - rect->anchorMin.x, 0.3f, 1e-4f) << now;
        }
        EXPECT_NEAR(rect->anchorMin.x, c.left, 0.02f) << c.at;
    }
}

}  // namespace
