#pragma once
// F1 in the window: frame rate and frame time, the scene, the object tree
// with each object's active flag and components, and the preference store.

#include <array>
#include <string>

namespace vk {
class App;
}

namespace app {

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
