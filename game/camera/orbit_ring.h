#pragma once
// One orbit of the third-person camera around its followed point: a radius
// (horizontal distance) and a height along the rig's up direction. The
// colour is how an editor draws the ring; it has no effect in play.

#include <cmath>

#include "engine/core/color.h"

namespace game {

struct OrbitRing {
    float radius = 3.0f;
    float height = 2.5f;
    vk::Color color{1, 0, 0, 1};

    OrbitRing() = default;
    OrbitRing(float r, float h, vk::Color c) : radius(r), height(h), color(c) {}
    OrbitRing(float r, float h) : radius(r), height(h), color{0, 1, 0, 1} {}

    // The straight-line distance from the followed point to the ring.
    float GetBorderDistanceToReference() const {
        return std::sqrt(radius * radius + height * height);
    }
};

// The three configured rings of a rig.
enum class OrbitPosition { Top = 0, Middle = 1, Bottom = 2 };

}  // namespace game
