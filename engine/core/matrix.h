#pragma once
// 4x4 float matrices for transforms and projection, column-major as OpenGL wants them:
// element (row r, column c) is m[c * 4 + r], so m[12..14] hold the translation.
// Vectors are columns: M * v, and A * B applies B first.

#include "engine/core/quaternion.h"
#include "engine/core/vector.h"

namespace vk {

struct Mat4 {
    float m[16] = {};

    constexpr float& operator()(int row, int col) { return m[col * 4 + row]; }
    constexpr float operator()(int row, int col) const { return m[col * 4 + row]; }

    static constexpr Mat4 Identity() { return {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}}; }
};

Mat4 operator*(const Mat4& a, const Mat4& b);
Vec4 operator*(const Mat4& a, Vec4 v);
bool operator==(const Mat4& a, const Mat4& b);
inline bool operator!=(const Mat4& a, const Mat4& b) {
    return !(a == b);
}
// Every element within eps.
bool ApproxEqual(const Mat4& a, const Mat4& b, float eps = 1e-4f);

// p as a point (w = 1), divided by the resulting w so projections work too.
Vec3 MultiplyPoint(const Mat4& a, Vec3 p);
// p as a point on an affine matrix: the bottom row is ignored, no divide.
Vec3 MultiplyPoint3x4(const Mat4& a, Vec3 p);
// v as a direction (w = 0): rotation and scale, no translation.
Vec3 MultiplyVector(const Mat4& a, Vec3 v);

// Scale, then rotate, then translate: TRS(p, r, s) * x = p + r * Scale(s, x).
Mat4 TRS(Vec3 position, Quat rotation, Vec3 scale);
// General 4x4 inverse; a singular matrix gives the zero matrix.
Mat4 Inverse(const Mat4& a);
Mat4 Transpose(const Mat4& a);

// OpenGL clip space: eye space looks down -z, and depth maps near..far to NDC -1..1.
Mat4 Perspective(float fovYDeg, float aspect, float near, float far);
Mat4 Orthographic(float left, float right, float bottom, float top, float near, float far);
// Our world is left-handed (+z forward) but these projections expect OpenGL's -z forward, so the
// view flips z: diag(1, 1, -1, 1) * inverse(camera pose).
// The camera pose is LookRotation(target - eye, up) placed at eye, degenerate cases included.
Mat4 LookAtView(Vec3 eye, Vec3 target, Vec3 up = kVec3Up);

}  // namespace vk
