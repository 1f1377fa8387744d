#pragma once
// CheckTrigger: a trigger volume of the missions. An object tagged "door"
// passing it hands over to the next volume of a chain and removes this one;
// the player entering it starts the key-pick cutscene in level 1 and wins
// any other level (the volume stays, so entering again wins again).

#include "engine/core/reflection.h"

namespace vk {
class Collider;
}

namespace game {

class CheckTrigger : public vk::Component {
public:
    vk::ObjectRef onNextTrigger;  // optional

    static void Reflect(vk::TypeBuilder<CheckTrigger>& t);
    void OnTriggerEnter(vk::Collider& other) override;
};

}  // namespace game
