#include "engine/core/quaternion.h"

#include <cmath>

namespace vk {

namespace {

constexpr Quat Add(Quat a, Quat b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
}
constexpr Quat Mul(Quat q, float s) {
    return {q.x * s, q.y * s, q.z * s, q.w * s};
}
constexpr Quat Negate(Quat q) {
    return {-q.x, -q.y, -q.z, -q.w};
}

// The rotation whose matrix has columns right, up and forward (an orthonormal, left-handed basis).
Quat FromBasis(Vec3 r, Vec3 u, Vec3 f) {
    float trace = r.x + u.y + f.z;
    // Divide by the largest of the four candidates so no near-zero term is amplified.
    if (trace > 0) {
        float s = 2.0f * std::sqrt(trace + 1.0f);
        return Normalize(Quat{(u.z - f.y) / s, (f.x - r.z) / s, (r.y - u.x) / s, 0.25f * s});
    }
    if (r.x > u.y && r.x > f.z) {
        float s = 2.0f * std::sqrt(1.0f + r.x - u.y - f.z);
        return Normalize(Quat{0.25f * s, (u.x + r.y) / s, (f.x + r.z) / s, (u.z - f.y) / s});
    }
    if (u.y > f.z) {
        float s = 2.0f * std::sqrt(1.0f + u.y - r.x - f.z);
        return Normalize(Quat{(u.x + r.y) / s, 0.25f * s, (f.y + u.z) / s, (f.x - r.z) / s});
    }
    float s = 2.0f * std::sqrt(1.0f + f.z - r.x - u.y);
    return Normalize(Quat{(f.x + r.z) / s, (f.y + u.z) / s, 0.25f * s, (r.y - u.x) / s});
}

float WrapDegrees(double radians) {
    return Repeat(static_cast<float>(radians * kRad2Deg), 360.0f);
}

}  // namespace

Quat Normalize(Quat q) {
    float len = std::sqrt(Dot(q, q));
    if (len < 1e-6f) return Quat::Identity();
    return Mul(q, 1.0f / len);
}

float Angle(Quat a, Quat b) {
    Quat d = Inverse(Normalize(a)) * Normalize(b);
    float s = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // atan2 rather than acos(w): acos loses most digits for small angles.
    return 2.0f * std::atan2(s, std::fabs(d.w)) * kRad2Deg;
}

Quat Euler(float xDeg, float yDeg, float zDeg) {
    float hx = xDeg * kDeg2Rad * 0.5f, hy = yDeg * kDeg2Rad * 0.5f, hz = zDeg * kDeg2Rad * 0.5f;
    Quat qx{std::sin(hx), 0, 0, std::cos(hx)};
    Quat qy{0, std::sin(hy), 0, std::cos(hy)};
    Quat qz{0, 0, std::sin(hz), std::cos(hz)};
    return qy * qx * qz;
}

Quat Euler(Vec3 degrees) {
    return Euler(degrees.x, degrees.y, degrees.z);
}

Vec3 EulerAngles(Quat q) {
    q = Normalize(q);
    // Double precision keeps the read-back within float rounding of the input near the poles.
    double x = q.x, y = q.y, z = q.z, w = q.w;
    // Entries rij of R = Ry * Rx * Rz: r12 = -sin(ex), and (r10, r11) = cos(ex) * (sin ez, cos ez).
    double r00 = 1 - 2 * (y * y + z * z), r01 = 2 * (x * y - w * z);
    double r10 = 2 * (x * y + w * z), r11 = 1 - 2 * (x * x + z * z), r12 = 2 * (y * z - w * x);
    double r20 = 2 * (x * z - w * y), r21 = 2 * (y * z + w * x);
    double cosX = std::sqrt(r10 * r10 + r11 * r11);
    double ex = std::atan2(-r12, cosX);
    // At x = +-90 (gimbal lock) y and z turn about the same axis: all of it goes into y.
    double ez = cosX < 1e-5 ? 0.0 : std::atan2(r10, r11);
    // y from rows 0 and 2 un-rotated by z: well conditioned even where cos(ex) is ~0,
    // and it absorbs any error in ez so the angles still rebuild q.
    double cz = std::cos(ez), sz = std::sin(ez);
    double ey = std::atan2(-(r20 * cz - r21 * sz), r00 * cz - r01 * sz);
    return {WrapDegrees(ex), WrapDegrees(ey), WrapDegrees(ez)};
}

Quat AngleAxis(float degrees, Vec3 axis) {
    Vec3 n = Normalize(axis);
    if (n == kVec3Zero) return Quat::Identity();
    float half = degrees * kDeg2Rad * 0.5f;
    float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

void ToAngleAxis(Quat q, float& angleDeg, Vec3& axis) {
    q = Normalize(q);
    Vec3 v{q.x, q.y, q.z};
    float s = Length(v);
    angleDeg = 2.0f * std::atan2(s, q.w) * kRad2Deg;
    if (s < 1e-7f) {
        angleDeg = 0;
        axis = kVec3Right;
        return;
    }
    axis = v / s;
}

Quat LookRotation(Vec3 forward, Vec3 up) {
    Vec3 f = Normalize(forward);
    if (f == kVec3Zero) return Quat::Identity();
    Vec3 r = Normalize(Cross(Normalize(up), f));
    if (r == kVec3Zero) return FromToRotation(kVec3Forward, f);
    return FromBasis(r, Cross(f, r), f);
}

Quat FromToRotation(Vec3 from, Vec3 to) {
    Vec3 a = Normalize(from), b = Normalize(to);
    if (a == kVec3Zero || b == kVec3Zero) return Quat::Identity();
    float d = Dot(a, b);
    if (d < -0.999999f) {
        // Opposite directions: any perpendicular axis works; prefer one that keeps up up.
        Vec3 axis = Cross(kVec3Right, a);
        if (LengthSquared(axis) < 1e-6f) axis = Cross(kVec3Up, a);
        return AngleAxis(180.0f, axis);
    }
    Vec3 c = Cross(a, b);
    // Half-angle trick: (a x b, 1 + a.b) normalised is the rotation by the full angle.
    return Normalize(Quat{c.x, c.y, c.z, 1.0f + d});
}

Quat SlerpUnclamped(Quat a, Quat b, float t) {
    a = Normalize(a);
    b = Normalize(b);
    float cosTheta = Dot(a, b);
    if (cosTheta < 0) {
        b = Negate(b);
        cosTheta = -cosTheta;
    }
    // Nearly equal: sin(theta) would divide by ~0, and the arc is straight anyway.
    if (cosTheta > 0.9995f) return Normalize(Add(Mul(a, 1.0f - t), Mul(b, t)));
    float theta = std::acos(cosTheta);
    float sinTheta = std::sin(theta);
    float wa = std::sin((1.0f - t) * theta) / sinTheta;
    float wb = std::sin(t * theta) / sinTheta;
    return Normalize(Add(Mul(a, wa), Mul(b, wb)));
}

Quat Slerp(Quat a, Quat b, float t) {
    return SlerpUnclamped(a, b, Clamp01(t));
}

Quat Lerp(Quat a, Quat b, float t) {
    t = Clamp01(t);
    if (Dot(a, b) < 0) b = Negate(b);
    return Normalize(Add(Mul(a, 1.0f - t), Mul(b, t)));
}

Quat RotateTowards(Quat from, Quat to, float maxDegreesDelta) {
    float angle = Angle(from, to);
    if (angle == 0) return to;
    return SlerpUnclamped(from, to, std::fmin(1.0f, maxDegreesDelta / angle));
}

bool ApproxEqual(Quat a, Quat b, float eps) {
    auto within = [eps](Quat p, Quat q) {
        return std::fabs(p.x - q.x) <= eps && std::fabs(p.y - q.y) <= eps &&
               std::fabs(p.z - q.z) <= eps && std::fabs(p.w - q.w) <= eps;
    };
    return within(a, b) || within(a, Negate(b));
}

}  // namespace vk
