#pragma once
// Stands in for a screen that is not built yet: says which scene is up.

#include <string>

#include "engine/core/reflection.h"

namespace game {

class ScenePlaceholder : public vk::Component {
public:
    std::string screen;

    static void Reflect(vk::TypeBuilder<ScenePlaceholder>& t);
    void Start() override;
};

}  // namespace game
