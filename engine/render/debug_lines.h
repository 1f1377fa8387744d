#pragma once
// Lines for the debug view: rays, paths, what a piece of code aims at. Code
// adds a line for the frame it runs in; the window draws this frame's lines
// while the debug overlay (F1) is open, and tests read them headless. Lines
// last one frame: the first thing of the next frame clears them.
//
//   vk::DrawDebugLine(GetWorld(), origin, origin + forward * 10, vk::Color{1, 0, 0, 1});

#include <vector>

#include "engine/core/color.h"
#include "engine/core/vector.h"
#include "engine/core/world.h"

namespace vk {

struct DebugLine {
    Vec3 from, to;
    Color color;
};

class DebugLines : public WorldSystem {
public:
    // Plenty for a frame of rays; past it lines are dropped, not kept growing.
    static constexpr size_t kMaxLines = 4096;

    explicit DebugLines(World& /*world*/) {}

    void Add(Vec3 from, Vec3 to, Color color);
    const std::vector<DebugLine>& GetLines() const { return lines_; }

    void BeginFrame(World& world) override;

private:
    std::vector<DebugLine> lines_;
};

inline void DrawDebugLine(World& world, Vec3 from, Vec3 to, Color color) {
    world.GetSystem<DebugLines>().Add(from, to, color);
}

}  // namespace vk
