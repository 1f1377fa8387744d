#pragma once
// F1 in the window: frame rate and frame time, the scene, the object tree
// with each object's active flag and components, and the preference store.

#include <array>
#include <string>

#include "engine/ui/rect_transform.h"

namespace vk {
class App;
}

namespace app {

// Where the overlay's window goes on a display of `display` points: where it
// is (or was asked to be), moved and shrunk so that all of it lies on the
// display, `margin` points from every edge.
vk::Rect FitOverlay(const vk::Rect& wanted, vk::Vec2 display, float margin = 10);

class DebugOverlay {
public:
    void Toggle() { shown_ = !shown_; }
    bool IsShown() const { return shown_; }
    // The wall-clock seconds one frame took, from the run loop.
    void AddFrameTime(double seconds);
    // Inside an ImGui frame.
    void Show(vk::App& app, const std::string& renderer);

private:
    static constexpr size_t kFrames = 120;
    std::array<float, kFrames> times_{};  // milliseconds
    size_t next_ = 0;
    size_t count_ = 0;
    bool shown_ = false;
};

}  // namespace app
