/*
 * Turns a camera's settings into what a renderer needs: a pixel rectangle, a view matrix and a
 * projection matrix. Each is computed afresh from the fields and the object's transform, with
 * nothing cached, so a changed field counts at the next call.
 */
#include "engine/render/camera.h"

#include <algorithm>

#include "engine/core/transform.h"

namespace vk {

void Camera::Reflect(TypeBuilder<Camera>& t) {
    t.Field("orthographic", &Camera::orthographic)
        .Field("fieldOfView", &Camera::fieldOfView)
        .Field("orthographicSize", &Camera::orthographicSize)
        .Field("nearClipPlane", &Camera::nearClipPlane)
        .Field("farClipPlane", &Camera::farClipPlane)
        .Field("rect", &Camera::rect)
        .Field("depth", &Camera::depth)
        .Field("clearFlags", &Camera::clearFlags)
        .Field("backgroundColor", &Camera::backgroundColor)
        .Field("cullingMask", &Camera::cullingMask);
}

Rect Camera::GetPixelRect(Vec2 screen) const {
    const float left = std::clamp(rect.x, 0.0f, 1.0f);
    const float bottom = std::clamp(rect.y, 0.0f, 1.0f);
    // Clamped from `left` up, so a negative width gives an empty rectangle, not an inverted one.
    const float right = std::clamp(rect.x + rect.width, left, 1.0f);
    const float top = std::clamp(rect.y + rect.height, bottom, 1.0f);
    // Flips y: y 0.7 and height 0.28 on a 720-pixel screen put the top edge at 0.02 * 720 = 14.4.
    return {left * screen.x, (1 - top) * screen.y, (right - left) * screen.x,
            (top - bottom) * screen.y};
}

Mat4 Camera::GetViewMatrix() const {
    const Transform& t = GetTransform();
    Mat4 pose = TRS(t.GetPosition(), t.GetRotation(), {1, 1, 1});
    // Our world is left-handed with +z forward; OpenGL's eye looks down -z.
    Mat4 flip = Mat4::Identity();
    // A point 5 ahead of the camera ends up at z = -5.
    flip(2, 2) = -1;
    return flip * Inverse(pose);
}

Mat4 Camera::GetProjectionMatrix(float aspect) const {
    // Degenerate settings from a scene file still give a usable matrix.
    const float nearPlane = std::max(nearClipPlane, 1e-4f);
    // Keeps far beyond near, since equal planes would divide by zero.
    const float farPlane = std::max(farClipPlane, nearPlane * 1.001f);
    if (aspect <= 0) aspect = 1;
    if (orthographic) {
        const float h = std::max(orthographicSize, 1e-4f);
        return Orthographic(-h * aspect, h * aspect, -h, h, nearPlane, farPlane);
    }
    return Perspective(std::clamp(fieldOfView, 0.01f, 179.0f), aspect, nearPlane, farPlane);
}

}  // namespace vk
