#pragma once
// RaycastManager: while GameManager holds a ray window open (the throw or
// shot button, 0.2 s), casts a ray from this object along its forward
// direction every frame; put it on the first-person camera so the ray follows
// the aim. A hit on the layer "Joker" starts the axe's flight to the guard,
// or kills the Joker and wins level 8. At most one ray a frame: the gun's
// wins when both windows are open.

#include "engine/core/reflection.h"

namespace game {

class RaycastManager : public vk::Component {
public:
    float maxDistanceForGun = 10;  // world units
    float maxDistanceForAxe = 10;  // world units

    static void Reflect(vk::TypeBuilder<RaycastManager>& t);
    void Update() override;
};

}  // namespace game
