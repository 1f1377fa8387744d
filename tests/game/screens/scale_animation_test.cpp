#include "game/screens/scale_animation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/core/game_object.h"
#include "game/game.h"
#include "tests/support/world_context.h"

namespace {

class Pulse : public ::testing::Test, public vktest::WorldContext {
protected:
    void SetUp() override { game::RegisterTypes(); }

    // An element at scale (start, start, 3) with a pulse of that speed; the
    // pulse takes its first step as it is switched on.
    game::ScaleAnimation& Make(float speed, float start = 1) {
        vk::GameObject& object = world.CreateObject("Play");
        object.GetTransform().SetLocalScale({start, start, 3});
        object.SetActive(false);
        auto& pulse = object.AddComponent<game::ScaleAnimation>();
        pulse.scaleChangeSpeed = speed;
        object.SetActive(true);
        return pulse;
    }
    // The x scale after each of `count` frames; y follows x and z stays.
    std::vector<float> Record(game::ScaleAnimation& pulse, int count) {
        std::vector<float> xs;
        for (int n = 0; n < count; ++n) {
            Frames(1);
            const vk::Vec3 s = pulse.GetTransform().GetLocalScale();
            EXPECT_EQ(s.y, s.x);
            EXPECT_EQ(s.z, 3);
            xs.push_back(s.x);
        }
        return xs;
    }
};

// Frames at which the scale turns round (the value after it is on the other side).
std::vector<int> Turns(const std::vector<float>& xs) {
    std::vector<int> turns;
    for (size_t n = 1; n + 1 < xs.size(); ++n)
        if ((xs[n] - xs[n - 1]) * (xs[n + 1] - xs[n]) < 0) turns.push_back(static_cast<int>(n));
    return turns;
}

TEST_F(Pulse, TheDefaultPulseTurnsEvery21FramesBetween091And099) {
    game::ScaleAnimation& pulse = Make(0.1f);
    // Already within 0.01 of the upper bound: the first step turns it down.
    EXPECT_EQ(pulse.GetTransform().GetLocalScale().x, 1);
    const std::vector<float> xs = Record(pulse, 150);
    EXPECT_LT(xs[0], 1) << "heading down from the first frame";
    const std::vector<int> turns = Turns(xs);
    ASSERT_GE(turns.size(), 5u);
    for (size_t n = 1; n < turns.size(); ++n) EXPECT_EQ(turns[n] - turns[n - 1], 21) << n;
    const float low = *std::min_element(xs.begin() + 30, xs.end());
    const float high = *std::max_element(xs.begin() + 30, xs.end());
    EXPECT_NEAR(low, 0.910, 0.001);
    EXPECT_NEAR(high, 0.990, 0.001);
}

TEST_F(Pulse, TheSpeedIsClampedToNoneOrAllOfTheWay) {
    struct Case {
        float speed;
        std::vector<float> xs;  // the first frames, from a scale of 0.95
    };
    const Case cases[] = {
        {0, {0.95f, 0.95f, 0.95f}},   // frozen
        {-2, {0.95f, 0.95f, 0.95f}},  // below 0 counts as 0
        {1, {0.9f, 1, 0.9f, 1}},      // at the bound each frame, turning each time
        {3.5f, {0.9f, 1, 0.9f, 1}},   // above 1 counts as 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        game::ScaleAnimation& pulse = Make(c.speed, 0.95f);
        const std::vector<float> xs = Record(pulse, static_cast<int>(c.xs.size()));
        for (size_t n = 0; n < xs.size(); ++n) EXPECT_FLOAT_EQ(xs[n], c.xs[n]) << n;
    }
}

// Switched off, the element keeps its scale and direction; switched on again
// it goes on from there at the same pace, object or component alike.
TEST_F(Pulse, SwitchedOffAndOnItGoesOnWhereItWas) {
    game::ScaleAnimation& pulse = Make(0.1f);
    Record(pulse, 5);
    for (bool wholeObject : {false, true}) {
        SCOPED_TRACE(wholeObject ? "object" : "component");
        const float before = pulse.GetTransform().GetLocalScale().x;
        if (wholeObject)
            pulse.GetGameObject().SetActive(false);
        else
            pulse.SetEnabled(false);
        Frames(10);
        EXPECT_EQ(pulse.GetTransform().GetLocalScale().x, before);
        if (wholeObject)
            pulse.GetGameObject().SetActive(true);
        else
            pulse.SetEnabled(true);
        // One step as it comes on, then one a frame: still heading down to 0.9.
        const float first = before + (0.9f - before) * 0.1f;
        EXPECT_FLOAT_EQ(pulse.GetTransform().GetLocalScale().x, first);
        Frames(1);
        EXPECT_FLOAT_EQ(pulse.GetTransform().GetLocalScale().x, first + (0.9f - first) * 0.1f);
    }
}

}  // namespace
