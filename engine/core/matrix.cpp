/*
 * Builds, combines and inverts the 4x4 matrices that carry a point from local space through the
 * view to clip space. TRS gives an object's pose, LookAtView the world-to-eye step, and
 * Perspective or Orthographic the projection; multiplied in the order projection * view * pose,
 * they apply from right to left. Elements are reached by (row, column), so most formulas here read
 * as on paper despite the column-major storage.
 */
#include "engine/core/matrix.h"

#include <cmath>

namespace vk {

Mat4 operator*(const Mat4& a, const Mat4& b) {
    Mat4 out;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) {
            float sum = 0;
            for (int k = 0; k < 4; ++k) sum += a(r, k) * b(k, c);
            out(r, c) = sum;
        }
    return out;
}

Vec4 operator*(const Mat4& a, Vec4 v) {
    return {a(0, 0) * v.x + a(0, 1) * v.y + a(0, 2) * v.z + a(0, 3) * v.w,
            a(1, 0) * v.x + a(1, 1) * v.y + a(1, 2) * v.z + a(1, 3) * v.w,
            a(2, 0) * v.x + a(2, 1) * v.y + a(2, 2) * v.z + a(2, 3) * v.w,
            a(3, 0) * v.x + a(3, 1) * v.y + a(3, 2) * v.z + a(3, 3) * v.w};
}

bool operator==(const Mat4& a, const Mat4& b) {
    for (int i = 0; i < 16; ++i)
        if (a.m[i] != b.m[i]) return false;
    return true;
}

bool ApproxEqual(const Mat4& a, const Mat4& b, float eps) {
    for (int i = 0; i < 16; ++i)
        if (std::fabs(a.m[i] - b.m[i]) > eps) return false;
    return true;
}

Vec3 MultiplyPoint(const Mat4& a, Vec3 p) {
    Vec4 h = a * Vec4{p.x, p.y, p.z, 1};
    // A perspective matrix leaves w equal to the eye distance, so this divide is what makes far
    // things smaller.
    return Vec3{h.x, h.y, h.z} / h.w;
}

Vec3 MultiplyPoint3x4(const Mat4& a, Vec3 p) {
    Vec4 h = a * Vec4{p.x, p.y, p.z, 1};
    return {h.x, h.y, h.z};
}

Vec3 MultiplyVector(const Mat4& a, Vec3 v) {
    Vec4 h = a * Vec4{v.x, v.y, v.z, 0};
    return {h.x, h.y, h.z};
}

// The rotation must be unit length, as nothing here normalises it. Each of the first three columns
// is a rotated axis times its own scale. For 90 degrees about y and scale.x = 2, yy and wy are
// 0.5, so column 0 is (0, 0, -2): local x points along -z at double length.
Mat4 TRS(Vec3 position, Quat q, Vec3 scale) {
    float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    Mat4 out;
    out(0, 0) = (1 - 2 * (yy + zz)) * scale.x;
    out(1, 0) = 2 * (xy + wz) * scale.x;
    out(2, 0) = 2 * (xz - wy) * scale.x;
    out(0, 1) = 2 * (xy - wz) * scale.y;
    out(1, 1) = (1 - 2 * (xx + zz)) * scale.y;
    out(2, 1) = 2 * (yz + wx) * scale.y;
    out(0, 2) = 2 * (xz + wy) * scale.z;
    out(1, 2) = 2 * (yz - wx) * scale.z;
    out(2, 2) = (1 - 2 * (xx + yy)) * scale.z;
    out(0, 3) = position.x;
    out(1, 3) = position.y;
    out(2, 3) = position.z;
    out(3, 3) = 1;
    return out;
}

Mat4 Inverse(const Mat4& m) {
    // Laplace expansion by 2x2 minors of the top two and bottom two rows, in double
    // so projection matrices with large near/far ratios still invert cleanly.
    auto a = [&m](int r, int c) { return static_cast<double>(m(r, c)); };
    // s0 to s5 come from rows 0 and 1, c0 to c5 from rows 2 and 3. In the determinant each s pairs
    // with the c of the other two columns: s0 uses columns 0 and 1, c5 uses 2 and 3.
    double s0 = a(0, 0) * a(1, 1) - a(1, 0) * a(0, 1);
    double s1 = a(0, 0) * a(1, 2) - a(1, 0) * a(0, 2);
    double s2 = a(0, 0) * a(1, 3) - a(1, 0) * a(0, 3);
    double s3 = a(0, 1) * a(1, 2) - a(1, 1) * a(0, 2);
    double s4 = a(0, 1) * a(1, 3) - a(1, 1) * a(0, 3);
    double s5 = a(0, 2) * a(1, 3) - a(1, 2) * a(0, 3);
    double c5 = a(2, 2) * a(3, 3) - a(3, 2) * a(2, 3);
    double c4 = a(2, 1) * a(3, 3) - a(3, 1) * a(2, 3);
    double c3 = a(2, 1) * a(3, 2) - a(3, 1) * a(2, 2);
    double c2 = a(2, 0) * a(3, 3) - a(3, 0) * a(2, 3);
    double c1 = a(2, 0) * a(3, 2) - a(3, 0) * a(2, 2);
    double c0 = a(2, 0) * a(3, 1) - a(3, 0) * a(2, 1);
    double det = s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
    // Only an exact zero or a non-finite determinant counts as singular; a tiny one is still
    // inverted.
    if (det == 0 || !std::isfinite(det)) return Mat4{};
    double inv = 1.0 / det;
    // These are the cofactors already transposed, so scaling by 1 / det gives the inverse
    // directly.
    double out[4][4] = {
        {a(1, 1) * c5 - a(1, 2) * c4 + a(1, 3) * c3, -a(0, 1) * c5 + a(0, 2) * c4 - a(0, 3) * c3,
         a(3, 1) * s5 - a(3, 2) * s4 + a(3, 3) * s3, -a(2, 1) * s5 + a(2, 2) * s4 - a(2, 3) * s3},
        {-a(1, 0) * c5 + a(1, 2) * c2 - a(1, 3) * c1, a(0, 0) * c5 - a(0, 2) * c2 + a(0, 3) * c1,
         -a(3, 0) * s5 + a(3, 2) * s2 - a(3, 3) * s1, a(2, 0) * s5 - a(2, 2) * s2 + a(2, 3) * s1},
        {a(1, 0) * c4 - a(1, 1) * c2 + a(1, 3) * c0, -a(0, 0) * c4 + a(0, 1) * c2 - a(0, 3) * c0,
         a(3, 0) * s4 - a(3, 1) * s2 + a(3, 3) * s0, -a(2, 0) * s4 + a(2, 1) * s2 - a(2, 3) * s0},
        {-a(1, 0) * c3 + a(1, 1) * c1 - a(1, 2) * c0, a(0, 0) * c3 - a(0, 1) * c1 + a(0, 2) * c0,
         -a(3, 0) * s3 + a(3, 1) * s1 - a(3, 2) * s0, a(2, 0) * s3 - a(2, 1) * s1 + a(2, 2) * s0},
    };
    Mat4 result;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) result(r, c) = static_cast<float>(out[r][c] * inv);
    return result;
}

Mat4 Transpose(const Mat4& a) {
    Mat4 out;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) out(c, r) = a(r, c);
    return out;
}

Mat4 Perspective(float fovYDeg, float aspect, float near, float far) {
    float f = 1.0f / std::tan(fovYDeg * kDeg2Rad * 0.5f);
    Mat4 out;
    out(0, 0) = f / aspect;
    out(1, 1) = f;
    // With near 1 and far 3 these two terms are -2 and -3. A point at z = -1 gets 2 - 3 = -1 over
    // w = 1, so depth -1; one at z = -3 gets 6 - 3 = 3 over w = 3, so depth 1.
    out(2, 2) = (far + near) / (near - far);
    out(2, 3) = 2.0f * far * near / (near - far);
    // Clip w is the distance in front of the eye, -z_eye.
    out(3, 2) = -1.0f;
    return out;
}

Mat4 Orthographic(float left, float right, float bottom, float top, float near, float far) {
    Mat4 out;
    // Each axis is scaled to length 2 and then centred: left 0 and right 4 give 0.5 * x - 1, so 0
    // maps to -1 and 4 to 1.
    out(0, 0) = 2.0f / (right - left);
    out(1, 1) = 2.0f / (top - bottom);
    out(2, 2) = -2.0f / (far - near);
    out(0, 3) = -(right + left) / (right - left);
    out(1, 3) = -(top + bottom) / (top - bottom);
    out(2, 3) = -(far + near) / (far - near);
    out(3, 3) = 1.0f;
    return out;
}

Mat4 LookAtView(Vec3 eye, Vec3 target, Vec3 up) {
    Quat q = LookRotation(target - eye, up);
    Vec3 r = q * kVec3Right, u = q * kVec3Up, f = q * kVec3Forward;
    // Rows are the camera axes (the transpose of its rotation), forward negated for OpenGL.
    Mat4 out;
    // The last column is the eye position turned into camera axes and negated, which puts the eye
    // at the origin. In the z row both signs flip: from eye (0, 0, -5) looking along +z, the world
    // origin lands at z = -5, in front of the camera.
    out(0, 0) = r.x, out(0, 1) = r.y, out(0, 2) = r.z, out(0, 3) = -Dot(r, eye);
    out(1, 0) = u.x, out(1, 1) = u.y, out(1, 2) = u.z, out(1, 3) = -Dot(u, eye);
    out(2, 0) = -f.x, out(2, 1) = -f.y, out(2, 2) = -f.z, out(2, 3) = Dot(f, eye);
    out(3, 3) = 1.0f;
    return out;
}

}  // namespace vk
