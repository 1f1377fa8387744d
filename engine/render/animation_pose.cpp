#include "engine/render/animation_pose.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

namespace vk {
namespace {

bool Contains(const std::string& lower, std::initializer_list<const char*> words) {
    for (const char* w : words)
        if (lower.find(w) != std::string::npos) return true;
    return false;
}

}  // namespace

Mat4 GetAnimationPose(std::string_view state, double time) {
    std::string lower(state);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const float t = static_cast<float>(std::max(0.0, time));
    if (Contains(lower, {"die", "dead", "death", "fall"})) {
        // Eased out so it lands softly; it pivots on the object's origin (its feet).
        const float k = std::min(1.0f, t / 0.6f);
        const float eased = 1 - (1 - k) * (1 - k);
        return TRS({}, Euler(-90 * eased, 0, 0), {1, 1, 1});
    }
    if (Contains(lower, {"run", "chase"})) {
        // A quicker, higher bounce than a walk, the body leaning into the run.
        const float phase = 2 * kPi * 3 * t;
        const float bob = 0.1f * std::fabs(std::sin(phase));
        return TRS({0, bob, 0}, Euler(10, 0, 5 * std::sin(phase * 0.5f)), {1, 1, 1});
    }
    if (Contains(lower, {"walk", "move"})) {
        const float phase = 2 * kPi * 2 * t;
        const float bob = 0.05f * std::fabs(std::sin(phase));
        return TRS({0, bob, 0}, Euler(2, 0, 3 * std::sin(phase * 0.5f)), {1, 1, 1});
    }
    if (Contains(lower, {"look"})) {
        // Looking round and up: a wide slow turn, the head tipped back a little.
        const float breath = 1 + 0.02f * std::sin(2 * kPi * 0.5f * t);
        const float ease = std::min(1.0f, t / 0.5f);
        return TRS({}, Euler(-6 * ease, 35 * std::sin(2 * kPi * 0.3f * t), 0), {1, breath, 1});
    }
    if (Contains(lower, {"idle"})) {
        const float breath = 1 + 0.02f * std::sin(2 * kPi * 0.5f * t);
        return TRS({}, Euler(0, 6 * std::sin(2 * kPi * 0.2f * t), 0), {1, breath, 1});
    }
    return Mat4::Identity();
}

}  // namespace vk
