#pragma once
// Enemy: marks an object as an enemy; it has no behaviour of its own.

#include "engine/core/reflection.h"

namespace game {

class Enemy : public vk::Component {
public:
    static void Reflect(vk::TypeBuilder<Enemy>& /*t*/) {}
};

}  // namespace game
