/*
 * Provides value-type vectors with arithmetic, comparison, lengths, interpolation and angles, as
 * free functions overloaded by dimension. The later functions build on the earlier ones: lengths
 * come from Dot, distances and Normalize from Length, and Lerp from LerpUnclamped. Functions that
 * divide by a length handle the zero case first, whereas the plain division operators leave that
 * to the caller. Nothing here holds state, and what needs no square root or arctangent is mostly
 * constexpr.
 */
#pragma once
// 2, 3 and 4 component float vectors. The rules the game logic was tuned
// against (Normalize's cut-off, the ranges of angles) are stated at each.
// World space is left-handed: x right, y up, z forward.

#include <cmath>

#include "engine/core/mathf.h"

namespace vk {

// The member defaults make Vec2{} the zero vector, a property Normalize relies on for its
// fallback. It remains an aggregate, so {x, y} in a return statement builds one directly.
struct Vec2 {
    float x = 0, y = 0;
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
};

// Besides four-part arithmetic, this is the shared storage Value uses for vectors and colours, so
// the order of the members matters to it.
struct Vec4 {
    float x = 0, y = 0, z = 0, w = 0;
};

constexpr Vec2 operator+(Vec2 a, Vec2 b) {
    return {a.x + b.x, a.y + b.y};
}
constexpr Vec2 operator-(Vec2 a, Vec2 b) {
    return {a.x - b.x, a.y - b.y};
}
constexpr Vec2 operator-(Vec2 v) {
    return {-v.x, -v.y};
}
constexpr Vec2 operator*(Vec2 v, float s) {
    return {v.x * s, v.y * s};
}
constexpr Vec2 operator*(float s, Vec2 v) {
    return v * s;
}
// There is no guard for s == 0: at run time, IEEE floats then give infinities, or NaN for a
// component that is itself 0.
constexpr Vec2 operator/(Vec2 v, float s) {
    return {v.x / s, v.y / s};
}
// Defined through the binary operator, so both forms give the same result. Passing the same vector
// as both arguments works, because b is a copy.
constexpr Vec2& operator+=(Vec2& a, Vec2 b) {
    return a = a + b;
}
constexpr Vec2& operator-=(Vec2& a, Vec2 b) {
    return a = a - b;
}
constexpr Vec2& operator*=(Vec2& v, float s) {
    return v = v * s;
}
constexpr Vec2& operator/=(Vec2& v, float s) {
    return v = v / s;
}
// Exact comparison, so values reached by different arithmetic may differ in the last bit;
// ApproxEqual allows for that. A NaN component makes a vector unequal even to itself.
constexpr bool operator==(Vec2 a, Vec2 b) {
    return a.x == b.x && a.y == b.y;
}
constexpr bool operator!=(Vec2 a, Vec2 b) {
    return !(a == b);
}

constexpr Vec3 operator+(Vec3 a, Vec3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
constexpr Vec3 operator-(Vec3 a, Vec3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
constexpr Vec3 operator-(Vec3 v) {
    return {-v.x, -v.y, -v.z};
}
constexpr Vec3 operator*(Vec3 v, float s) {
    return {v.x * s, v.y * s, v.z * s};
}
constexpr Vec3 operator*(float s, Vec3 v) {
    return v * s;
}
constexpr Vec3 operator/(Vec3 v, float s) {
    return {v.x / s, v.y / s, v.z / s};
}
constexpr Vec3& operator+=(Vec3& a, Vec3 b) {
    return a = a + b;
}
constexpr Vec3& operator-=(Vec3& a, Vec3 b) {
    return a = a - b;
}
constexpr Vec3& operator*=(Vec3& v, float s) {
    return v = v * s;
}
constexpr Vec3& operator/=(Vec3& v, float s) {
    return v = v / s;
}
constexpr bool operator==(Vec3 a, Vec3 b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}
// Written as the negation of ==, so the two cannot disagree, even with NaN components.
constexpr bool operator!=(Vec3 a, Vec3 b) {
    return !(a == b);
}

constexpr Vec4 operator+(Vec4 a, Vec4 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
}
constexpr Vec4 operator-(Vec4 a, Vec4 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w};
}
constexpr Vec4 operator-(Vec4 v) {
    return {-v.x, -v.y, -v.z, -v.w};
}
constexpr Vec4 operator*(Vec4 v, float s) {
    return {v.x * s, v.y * s, v.z * s, v.w * s};
}
constexpr Vec4 operator*(float s, Vec4 v) {
    return v * s;
}
constexpr Vec4 operator/(Vec4 v, float s) {
    return {v.x / s, v.y / s, v.z / s, v.w / s};
}
constexpr Vec4& operator+=(Vec4& a, Vec4 b) {
    return a = a + b;
}
constexpr Vec4& operator-=(Vec4& a, Vec4 b) {
    return a = a - b;
}
constexpr Vec4& operator*=(Vec4& v, float s) {
    return v = v * s;
}
constexpr Vec4& operator/=(Vec4& v, float s) {
    return v = v / s;
}
constexpr bool operator==(Vec4 a, Vec4 b) {
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}
constexpr bool operator!=(Vec4 a, Vec4 b) {
    return !(a == b);
}

// Componentwise product. It has a name because operator* is defined only between a vector and a
// number.
constexpr Vec2 Scale(Vec2 a, Vec2 b) {
    return {a.x * b.x, a.y * b.y};
}
constexpr Vec3 Scale(Vec3 a, Vec3 b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z};
}
constexpr Vec4 Scale(Vec4 a, Vec4 b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w};
}

namespace detail {
// If either side is NaN the comparison is false and b is returned: MinF(NaN, 1) is 1, but MinF(1,
// NaN) is NaN. MaxF behaves the same way.
constexpr float MinF(float a, float b) {
    return a < b ? a : b;
}
constexpr float MaxF(float a, float b) {
    return a > b ? a : b;
}
}  // namespace detail

// Each component is chosen separately, so the result may equal neither input: (1, 5) and (3, 2)
// give (1, 2). Together with Max this yields the corners of a bounding box.
constexpr Vec2 Min(Vec2 a, Vec2 b) {
    return {detail::MinF(a.x, b.x), detail::MinF(a.y, b.y)};
}
constexpr Vec3 Min(Vec3 a, Vec3 b) {
    return {detail::MinF(a.x, b.x), detail::MinF(a.y, b.y), detail::MinF(a.z, b.z)};
}
constexpr Vec4 Min(Vec4 a, Vec4 b) {
    return {detail::MinF(a.x, b.x), detail::MinF(a.y, b.y), detail::MinF(a.z, b.z),
            detail::MinF(a.w, b.w)};
}
constexpr Vec2 Max(Vec2 a, Vec2 b) {
    return {detail::MaxF(a.x, b.x), detail::MaxF(a.y, b.y)};
}
constexpr Vec3 Max(Vec3 a, Vec3 b) {
    return {detail::MaxF(a.x, b.x), detail::MaxF(a.y, b.y), detail::MaxF(a.z, b.z)};
}
constexpr Vec4 Max(Vec4 a, Vec4 b) {
    return {detail::MaxF(a.x, b.x), detail::MaxF(a.y, b.y), detail::MaxF(a.z, b.z),
            detail::MaxF(a.w, b.w)};
}

constexpr float Dot(Vec2 a, Vec2 b) {
    return a.x * b.x + a.y * b.y;
}
// Equals |a| |b| cos of the angle between them, so it is 0 for perpendicular vectors and negative
// past 90 degrees.
constexpr float Dot(Vec3 a, Vec3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
constexpr float Dot(Vec4 a, Vec4 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}

// The usual formula; in our left-handed world Cross(kVec3Up, kVec3Forward) is kVec3Right.
constexpr Vec3 Cross(Vec3 a, Vec3 b) {
    // Swapping the arguments flips the sign, and parallel or zero inputs give the zero vector. For
    // up (0, 1, 0) and forward (0, 0, 1), x is 1 * 1 - 0 * 0 = 1 and the others are 0.
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// Avoids the square root, which is enough for comparing lengths or testing for zero. The squares
// overflow to infinity once a component passes about 1.8e19, and very small components underflow
// to 0.
constexpr float LengthSquared(Vec2 v) {
    return Dot(v, v);
}
constexpr float LengthSquared(Vec3 v) {
    return Dot(v, v);
}
constexpr float LengthSquared(Vec4 v) {
    return Dot(v, v);
}
inline float Length(Vec2 v) {
    return std::sqrt(LengthSquared(v));
}
inline float Length(Vec3 v) {
    return std::sqrt(LengthSquared(v));
}
inline float Length(Vec4 v) {
    return std::sqrt(LengthSquared(v));
}
inline float Distance(Vec2 a, Vec2 b) {
    return Length(a - b);
}
inline float Distance(Vec3 a, Vec3 b) {
    return Length(a - b);
}
inline float Distance(Vec4 a, Vec4 b) {
    return Length(a - b);
}

// Anything no longer than 1e-5 has no usable direction and normalizes to zero.
inline constexpr float kNormalizeMinLength = 1e-5f;
inline Vec2 Normalize(Vec2 v) {
    float len = Length(v);
    // (3, 4) has length 5 and becomes (0.6, 0.8). A NaN length fails the comparison and also
    // yields zero, so callers who need a direction must check for the zero vector.
    return len > kNormalizeMinLength ? v / len : Vec2{};
}
inline Vec3 Normalize(Vec3 v) {
    float len = Length(v);
    return len > kNormalizeMinLength ? v / len : Vec3{};
}
inline Vec4 Normalize(Vec4 v) {
    float len = Length(v);
    return len > kNormalizeMinLength ? v / len : Vec4{};
}

// Values of t outside 0 to 1 extrapolate along the line: from 0 to 10, t = 1.5 gives 15. At t = 1
// rounding can leave the result slightly off b, so don't test for arrival with ==.
constexpr Vec2 LerpUnclamped(Vec2 a, Vec2 b, float t) {
    return a + (b - a) * t;
}
constexpr Vec3 LerpUnclamped(Vec3 a, Vec3 b, float t) {
    return a + (b - a) * t;
}
constexpr Vec4 LerpUnclamped(Vec4 a, Vec4 b, float t) {
    return a + (b - a) * t;
}
// The only difference from LerpUnclamped is that t goes through Clamp01 first.
constexpr Vec2 Lerp(Vec2 a, Vec2 b, float t) {
    return LerpUnclamped(a, b, Clamp01(t));
}
constexpr Vec3 Lerp(Vec3 a, Vec3 b, float t) {
    return LerpUnclamped(a, b, Clamp01(t));
}
constexpr Vec4 Lerp(Vec4 a, Vec4 b, float t) {
    return LerpUnclamped(a, b, Clamp01(t));
}

// Steps at most maxDistanceDelta towards target and never overshoots it.
inline Vec2 MoveTowards(Vec2 current, Vec2 target, float maxDistanceDelta) {
    Vec2 to = target - current;
    float sq = LengthSquared(to);
    // The zero test comes first because the division below would otherwise give NaN. The sign test
    // is needed because squaring loses the sign: with a distance of 5 and a delta of -10, 25 <=
    // 100 would jump to the target. Returning target itself makes arrival exact, so callers can
    // compare with ==.
    if (sq == 0 || (maxDistanceDelta >= 0 && sq <= maxDistanceDelta * maxDistanceDelta))
        return target;
    // From (0, 0) to (3, 4) with a delta of 2, the unit direction (0.6, 0.8) gives (1.2, 1.6). A
    // negative delta moves away from the target.
    return current + to / std::sqrt(sq) * maxDistanceDelta;
}
inline Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDistanceDelta) {
    Vec3 to = target - current;
    float sq = LengthSquared(to);
    if (sq == 0 || (maxDistanceDelta >= 0 && sq <= maxDistanceDelta * maxDistanceDelta))
        return target;
    return current + to / std::sqrt(sq) * maxDistanceDelta;
}
inline Vec4 MoveTowards(Vec4 current, Vec4 target, float maxDistanceDelta) {
    Vec4 to = target - current;
    float sq = LengthSquared(to);
    if (sq == 0 || (maxDistanceDelta >= 0 && sq <= maxDistanceDelta * maxDistanceDelta))
        return target;
    return current + to / std::sqrt(sq) * maxDistanceDelta;
}

// A zero normal gives the zero vector rather than NaN.
inline Vec3 Project(Vec3 v, Vec3 onNormal) {
    float sq = LengthSquared(onNormal);
    // Compares the squared length, not the length, with kEpsilon.
    if (sq < kEpsilon) return {};
    // Dividing by the squared length means the normal need not be a unit vector: (3, 4, 0) onto
    // (2, 0, 0) is 6 / 4 = 1.5 times the normal, which is (3, 0, 0).
    return onNormal * (Dot(v, onNormal) / sq);
}
// Removes the part along the normal, leaving (0, 4, 0) in the example above. If the normal is too
// short for Project, v comes back unchanged.
inline Vec3 ProjectOnPlane(Vec3 v, Vec3 planeNormal) {
    return v - Project(v, planeNormal);
}

// Unsigned angle in degrees, [0, 180]; 0 when either vector is zero.
// atan2 keeps precision near 0 and 180 degrees where acos of the dot does not.
inline float Angle(Vec2 a, Vec2 b) {
    float cross = a.x * b.y - a.y * b.x;
    if (LengthSquared(a) == 0 || LengthSquared(b) == 0) return 0;
    // The cross product carries the sine and the dot product the cosine, both scaled by the same
    // lengths, so neither vector has to be normalized. For (1, 0) and (0, 2) they are 2 and 0,
    // giving 90 degrees. Dropping the sign of the cross product makes the order of the arguments
    // irrelevant.
    return std::atan2(std::fabs(cross), Dot(a, b)) * kRad2Deg;
}
inline float Angle(Vec3 a, Vec3 b) {
    if (LengthSquared(a) == 0 || LengthSquared(b) == 0) return 0;
    // The length of the 3D cross product is never negative, so no fabs is needed here.
    return std::atan2(Length(Cross(a, b)), Dot(a, b)) * kRad2Deg;
}

// Componentwise, absolute: each pair of components within eps.
inline bool ApproxEqual(Vec2 a, Vec2 b, float eps = 1e-4f) {
    return std::fabs(a.x - b.x) <= eps && std::fabs(a.y - b.y) <= eps;
}
inline bool ApproxEqual(Vec3 a, Vec3 b, float eps = 1e-4f) {
    return std::fabs(a.x - b.x) <= eps && std::fabs(a.y - b.y) <= eps &&
           std::fabs(a.z - b.z) <= eps;
}
inline bool ApproxEqual(Vec4 a, Vec4 b, float eps = 1e-4f) {
    return std::fabs(a.x - b.x) <= eps && std::fabs(a.y - b.y) <= eps &&
           std::fabs(a.z - b.z) <= eps && std::fabs(a.w - b.w) <= eps;
}

inline constexpr Vec2 kVec2Zero{0, 0};
inline constexpr Vec2 kVec2One{1, 1};
inline constexpr Vec3 kVec3Zero{0, 0, 0};
inline constexpr Vec3 kVec3One{1, 1, 1};
// Transform rotates the up, right and forward constants to get an object's world axes, so they
// must stay unit length and follow the handedness given at the top.
inline constexpr Vec3 kVec3Up{0, 1, 0};
inline constexpr Vec3 kVec3Down{0, -1, 0};
inline constexpr Vec3 kVec3Right{1, 0, 0};
inline constexpr Vec3 kVec3Left{-1, 0, 0};
inline constexpr Vec3 kVec3Forward{0, 0, 1};
inline constexpr Vec3 kVec3Back{0, 0, -1};

}  // namespace vk
