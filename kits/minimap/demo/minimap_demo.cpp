/*
 * Drives a walker round a rectangle and logs the minimap's size flips. The walker's only state is
 * the distance walked, from which position and heading are both computed, so they cannot drift
 * apart. The logger subscribes once in Awake and then acts only when the hook fires.
 */
#include "kits/minimap/demo/minimap_demo.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"

namespace vk {

void MinimapDemoWalker::Reflect(TypeBuilder<MinimapDemoWalker>& t) {
    t.Field("corner", &MinimapDemoWalker::corner)
        .Field("size", &MinimapDemoWalker::size)
        .Field("speed", &MinimapDemoWalker::speed);
}

// Takes off one side at a time until the rest fits. With size {8, 8} and distance 20, 20 - 8 - 8
// leaves 4 on the third side, giving corner + {4, 0, 8}.
Vec3 MinimapDemoWalker::GetPoint(float distance) const {
    const float loop = 2 * (size.x + size.y);
    float d = loop > 0 ? std::fmod(distance, loop) : 0;
    // fmod keeps the sign of its input, so a negative distance is wrapped forwards: -4 on a loop
    // of 32 becomes 28.
    if (d < 0) d += loop;
    if (d < size.x) return corner + Vec3{d, 0, 0};
    d -= size.x;
    if (d < size.y) return corner + Vec3{size.x, 0, d};
    d -= size.y;
    if (d < size.x) return corner + Vec3{size.x - d, 0, size.y};
    d -= size.x;
    return corner + Vec3{0, 0, size.y - d};
}

float MinimapDemoWalker::GetHeading(float distance) const {
    const float loop = 2 * (size.x + size.y);
    float d = loop > 0 ? std::fmod(distance, loop) : 0;
    if (d < 0) d += loop;
    // East is 90 degrees, north 0: the sides in walking order.
    if (d < size.x) return 90;
    // These limits must match the corners in GetPoint, or the walker would face the wrong way near
    // a turn.
    if (d < size.x + size.y) return 0;
    if (d < 2 * size.x + size.y) return 270;
    return 180;
}

void MinimapDemoWalker::Start() {
    GetTransform().SetPositionAndRotation(GetPoint(0), Euler(0, GetHeading(0), 0));
}

void MinimapDemoWalker::Update() {
    const float loop = 2 * (size.x + size.y);
    if (loop <= 0) return;
    walked_ = std::fmod(walked_ + speed * GetWorld().GetClock().GetDeltaTime(), loop);
    GetTransform().SetPositionAndRotation(GetPoint(walked_), Euler(0, GetHeading(walked_), 0));
}

void MinimapDemoLog::Reflect(TypeBuilder<MinimapDemoLog>& t) {
    t.Field("minimap", &MinimapDemoLog::minimap).Required("minimap");
}

void MinimapDemoLog::Awake() {
    if (Minimap* map = minimap.Get())
        map->GetHooks().sizeToggled.Add(
            [](bool fullScreen) {
                Log::Info("minimap",
                          fullScreen ? "minimap demo: full screen" : "minimap demo: small");
            },
            Owner(this));
}

}  // namespace vk
