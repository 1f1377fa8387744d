#pragma once
// The minimap demo's own parts (assets/demo/minimap-demo.json): a walker going
// round a rectangle for the map to follow, and a listener that says in the log
// what the map's hooks told it, so a headless play script can check both.

#include "engine/core/reflection.h"
#include "kits/minimap/minimap.h"

namespace vk {

// Walks its object round an axis-aligned rectangle from `corner`, east first,
// then north, west and south, facing the way it goes, at `speed` metres a second.
class MinimapDemoWalker : public Component {
public:
    Vec3 corner{};
    Vec2 size{8, 8};  // east, north; metres
    float speed = 4;

    static void Reflect(TypeBuilder<MinimapDemoWalker>& t);

    // The point `distance` metres along the loop, and the heading there in degrees.
    Vec3 GetPoint(float distance) const;
    float GetHeading(float distance) const;

    void Start() override;
    void Update() override;

private:
    float walked_ = 0;  // metres along the loop, less than its length
};

// Logs "minimap demo: full screen" or "minimap demo: small" for each flip it hears.
class MinimapDemoLog : public Component {
public:
    Ref<Minimap> minimap;

    static void Reflect(TypeBuilder<MinimapDemoLog>& t);
    void Awake() override;
};

}  // namespace vk
