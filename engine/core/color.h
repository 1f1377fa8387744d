#pragma once
// Linear RGBA colour, each channel nominally in [0, 1]; defaults to opaque white.

#include "engine/core/mathf.h"

namespace vk {

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
};

constexpr bool operator==(Color x, Color y) {
    return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
}
constexpr bool operator!=(Color x, Color y) {
    return !(x == y);
}

constexpr Color LerpUnclamped(Color x, Color y, float t) {
    return {LerpUnclamped(x.r, y.r, t), LerpUnclamped(x.g, y.g, t), LerpUnclamped(x.b, y.b, t),
            LerpUnclamped(x.a, y.a, t)};
}
// t is clamped to [0, 1], alpha included.
constexpr Color Lerp(Color x, Color y, float t) {
    return LerpUnclamped(x, y, Clamp01(t));
}

inline constexpr Color kWhite{1, 1, 1, 1};
inline constexpr Color kBlack{0, 0, 0, 1};
inline constexpr Color kRed{1, 0, 0, 1};
inline constexpr Color kGreen{0, 1, 0, 1};
inline constexpr Color kBlue{0, 0, 1, 1};
// Transparent black: (0, 0, 0, 0).
inline constexpr Color kClear{0, 0, 0, 0};

}  // namespace vk
