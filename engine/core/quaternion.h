#pragma once
// Unit quaternions for rotations. Left-handed world (x right, y up, z
// forward); all angles are degrees. Each function states its own edge cases.

#include "engine/core/vector.h"

namespace vk {

struct Quat {
    float x = 0, y = 0, z = 0, w = 1;

    static constexpr Quat Identity() { return {}; }
};

// Hamilton product: a * b rotates by b first, then by a.
constexpr Quat operator*(Quat a, Quat b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
            a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
            a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x,
            a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

// Rotates v by q, which must be unit length (q v q^-1 in expanded form).
constexpr Vec3 operator*(Quat q, Vec3 v) {
    Vec3 u{q.x, q.y, q.z};
    Vec3 t = Cross(u, v) * 2.0f;
    return v + t * q.w + Cross(u, t);
}

// Exact componentwise; q and -q are the same rotation but compare unequal here (see ApproxEqual).
constexpr bool operator==(Quat a, Quat b) {
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}
constexpr bool operator!=(Quat a, Quat b) {
    return !(a == b);
}

constexpr float Dot(Quat a, Quat b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}

// The conjugate over the squared norm; a zero quaternion comes back as identity.
constexpr Quat Inverse(Quat q) {
    float n = Dot(q, q);
    if (n == 0) return Quat::Identity();
    return {-q.x / n, -q.y / n, -q.z / n, q.w / n};
}

// Unit length; a (near) zero quaternion becomes identity rather than NaN.
Quat Normalize(Quat q);

// The rotation angle between a and b in degrees, [0, 180].
float Angle(Quat a, Quat b);

// Rotates z degrees about z, then x about x, then y about y (q = qy * qx * qz).
Quat Euler(Vec3 degrees);
Quat Euler(float xDeg, float yDeg, float zDeg);
// The inverse of Euler, each angle in [0, 360), x in [0, 90] or [270, 360).
// At x = +-90 only y - z (or y + z) is defined; z reads back 0.
Vec3 EulerAngles(Quat q);

// A rotation of degrees about axis (any length); a zero axis gives identity.
Quat AngleAxis(float degrees, Vec3 axis);
// angleDeg in [0, 360]; a rotation without an axis reports angle 0 about kVec3Right.
void ToAngleAxis(Quat q, float& angleDeg, Vec3& axis);

// Local +z along forward and local +y as close to up as possible.
// Zero forward gives identity. When forward is parallel to up the result is
// FromToRotation(kVec3Forward, forward): forward is still honoured, up is then free.
Quat LookRotation(Vec3 forward, Vec3 up = kVec3Up);
// The shortest rotation taking direction from onto direction to; 180 degree
// turns pick an axis perpendicular to from, preferring one in the horizontal plane.
Quat FromToRotation(Vec3 from, Vec3 to);

// Spherical interpolation along the shorter arc; Slerp clamps t to [0, 1].
Quat Slerp(Quat a, Quat b, float t);
Quat SlerpUnclamped(Quat a, Quat b, float t);
// Normalised linear interpolation along the shorter arc, t clamped: cheaper than Slerp.
Quat Lerp(Quat a, Quat b, float t);
// Turns from towards to by at most maxDegreesDelta; never overshoots to.
Quat RotateTowards(Quat from, Quat to, float maxDegreesDelta);

// Same rotation within eps per component, counting q and -q as equal.
bool ApproxEqual(Quat a, Quat b, float eps = 1e-4f);

}  // namespace vk
