#pragma once
// Keeps one object's pose across scenes and launches: the pose saved in the
// preference store is restored when the scene starts, and the object's pose
// is saved (and the store committed) when the object goes, scene unloads
// included. The keys are shared: every object that bears the component
// restores the pose of the one destroyed last.

#include <string_view>

#include "engine/core/reflection.h"

namespace game {

class SavePlayerPosition : public vk::Component {
public:
    // Each group has the keys <group>_X, <group>_Y and <group>_Z, all floats.
    static constexpr std::string_view PositionKey = "SavedPosition";  // world position
    static constexpr std::string_view RotationKey =
        "SavedRotation";  // world Euler angles, degrees, 0 to 360
    static constexpr std::string_view ScaleKey = "SavedScale";  // local scale

    void Start() override { LoadTransform(); }
    void OnDestroy() override { SaveTransform(); }

private:
    void LoadTransform();
    void SaveTransform();
};

}  // namespace game
