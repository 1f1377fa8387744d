#pragma once
// Scalar helpers whose exact rules (stated at each) the game logic was tuned
// against. Angles are degrees unless a name says radians.

#include <cmath>
#include <limits>

namespace vk {

inline constexpr float kPi = 3.1415927f;
inline constexpr float kDeg2Rad = 0.017453292f;
inline constexpr float kRad2Deg = 57.29578f;
// The smallest positive (denormal) float, not a tolerance.
inline constexpr float kEpsilon = std::numeric_limits<float>::denorm_min();

constexpr float Clamp(float v, float lo, float hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}
constexpr int Clamp(int v, int lo, int hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}
constexpr float Clamp01(float v) {
    return Clamp(v, 0.0f, 1.0f);
}

constexpr float LerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}
constexpr float Lerp(float a, float b, float t) {
    return LerpUnclamped(a, b, Clamp01(t));
}

// 0 when a == b, so a degenerate range never divides by zero.
constexpr float InverseLerp(float a, float b, float v) {
    return a != b ? Clamp01((v - a) / (b - a)) : 0.0f;
}

// Like fmod but always in [0, length), also for negative t (Repeat(-1, 360) = 359).
inline float Repeat(float t, float length) {
    float r = Clamp(t - std::floor(t / length) * length, 0.0f, length);
    // Rounding can land exactly on length for tiny negative t.
    return r >= length ? 0.0f : r;
}

// Shortest signed turn from a to b in degrees, in (-180, 180].
inline float DeltaAngle(float a, float b) {
    float delta = Repeat(b - a, 360.0f);
    return delta > 180.0f ? delta - 360.0f : delta;
}

// Zero counts as positive: Sign(0) is 1.
constexpr float Sign(float f) {
    return f >= 0.0f ? 1.0f : -1.0f;
}

inline float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + Sign(target - current) * maxDelta;
}

// Equal within a millionth of the larger magnitude, or within 8 * kEpsilon near 0.
inline bool Approximately(float a, float b) {
    float scale = std::fmax(std::fabs(a), std::fabs(b));
    return std::fabs(b - a) < std::fmax(1e-6f * scale, kEpsilon * 8.0f);
}

}  // namespace vk
