/*
 * Collects one frame's debug lines up to a cap, then empties the list.
 */
#include "engine/render/debug_lines.h"

namespace vk {

void DebugLines::Add(Vec3 from, Vec3 to, Color color) {
    if (lines_.size() < kMaxLines) lines_.push_back({from, to, color});
}

void DebugLines::BeginFrame(World& /*world*/) {
    lines_.clear();
}

}  // namespace vk
