#pragma once
// MyPlayer: on the player, the axe and electric gun held in its hand and the
// gun's shot effect. When the scene starts it shows the held axe in levels 5
// and 6 and the held gun in level 8 only.

#include "engine/core/reflection.h"

namespace game {

class MyPlayer : public vk::Component {
public:
    // Carries the first-person kit's Pickup and a rigid body.
    vk::ObjectRef playerAxeItem;
    vk::ObjectRef playerGunItem;
    vk::ObjectRef shotParticles;  // carries the shot's particle effect

    static void Reflect(vk::TypeBuilder<MyPlayer>& t);
    void Start() override;
};

}  // namespace game
