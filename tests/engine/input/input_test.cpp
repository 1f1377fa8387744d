/*
 * Feeds input to the InputSystem between frames and checks what a component reads from it in its
 * next Update. The reader appends one Reading per frame to a vector owned by the test, and the
 * last one is compared with the row's expected values.
 */
#include "engine/input/input_system.h"

#include "engine/core/reflection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

struct Reading {
    float mouseX, horizontal;
    bool back;
};

// Records what the game's Update sees.
struct InputReader : vk::Component {
    // Must be set before the first Step, since Update writes through it without a null check.
    std::vector<Reading>* seen = nullptr;
    static void Reflect(vk::TypeBuilder<InputReader>&) {}
    void Update() override {
        auto& in = GetWorld().GetSystem<vk::InputSystem>();
        seen->push_back({in.GetAxis("Mouse X"), in.GetAxis("Horizontal"), in.GetBackDown()});
    }
};

// What the game's Update sees, frame by frame, for input that arrives
// between frames.
TEST(Input, AxesAndBackKeyCountForTheFrameAfterTheyArrive) {
    vk::Registry::Get().Register<InputReader>("InputReader");
    vk::World world;
    auto& input = world.GetSystem<vk::InputSystem>();
    std::vector<Reading> seen;
    world.CreateObject("reader").AddComponent<InputReader>().seen = &seen;

    struct Case {
        const char* what;
        float moves[2];  // mouse movements that arrive before the frame
        float held;      // NAN: untouched
        bool back;
        Reading expected;
    };
    // The rows run in order on one world and build on each other: the third expects 1 because the
    // second left the key held. -7 is clamped to -1, while the mouse sum of -3 is not.
    Case cases[] = {
        {"nothing yet", {0, 0}, NAN, false, {0, 0, false}},
        {"two moves sum, key held", {2, 0.5f}, 1, true, {2.5f, 1, true}},
        {"movement and back last one frame, the key stays", {0, 0}, NAN, false, {0, 1, false}},
        {"a held value is clamped", {-3, 0}, -7, false, {-3, -1, false}},
        {"released", {0, 0}, 0, false, {0, 0, false}},
    };
    for (const Case& c : cases) {
        for (float move : c.moves)
            if (move != 0) input.AddAxisDelta("Mouse X", move);
        // NAN never equals itself, so only isnan can tell an untouched row from one that sets 0.
        if (!std::isnan(c.held)) input.SetAxis("Horizontal", c.held);
        if (c.back) input.PressBack();
        world.Step(1.0 / 60);
        ASSERT_FALSE(seen.empty());
        EXPECT_FLOAT_EQ(seen.back().mouseX, c.expected.mouseX) << c.what;
        EXPECT_FLOAT_EQ(seen.back().horizontal, c.expected.horizontal) << c.what;
        EXPECT_EQ(seen.back().back, c.expected.back) << c.what;
    }
    EXPECT_FLOAT_EQ(input.GetAxis("No such axis"), 0) << "an unknown axis reads 0";
}

}  // namespace
