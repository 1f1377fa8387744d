#pragma once
// A component that runs an action from its Update in one given frame, as game
// code does (a trigger starting a cutscene). Made before the component under
// test, it updates before it in the same frame.

#include <cstdint>
#include <functional>

#include "engine/core/reflection.h"
#include "engine/core/world.h"

namespace animtest {

class FrameAction : public vk::Component {
public:
    int64_t frame = -1;
    std::function<void()> action;

    void Update() override {
        if (GetWorld().GetClock().GetFrameCount() == frame && action) action();
    }
};

// Made at once, before the first frame; registered on first use.
inline FrameAction& MakeFrameAction(vk::World& world, int64_t frame, std::function<void()> action) {
    vk::Registry::Get().Register<FrameAction>("AnimFrameAction");
    FrameAction& a = world.CreateObject("FrameAction").AddComponent<FrameAction>();
    a.frame = frame;
    a.action = std::move(action);
    return a;
}

}  // namespace animtest
