#pragma once
// A camera: draws the scene from its object's pose into a rectangle of the
// screen. Several cameras draw in `depth` order, higher on top, so a minimap
// is an orthographic camera with a higher depth in a corner:
//
//   {"type": "Camera", "fields": {"orthographic": true, "orthographicSize": 20,
//    "depth": 1, "rect": {"x": 0.75, "y": 0.7, "width": 0.23, "height": 0.28}}}
//
// Switching the component off stops it drawing. The camera looks along its
// object's forward axis (+z) with its up axis up.

#include <cstdint>

#include "engine/core/color.h"
#include "engine/core/layers.h"
#include "engine/core/matrix.h"
#include "engine/core/reflection.h"
#include "engine/ui/rect_transform.h"

namespace vk {

// What a camera does to its rectangle before drawing.
enum class CameraClearFlags : uint8_t {
    SolidColor,  // fill it with backgroundColor (and clear depth)
    Depth,       // keep the colour below, clear depth: draws over lower cameras
    Nothing,     // keep both
};

class Camera : public Component {
public:
    bool orthographic = false;
    float fieldOfView = 60;      // vertical, degrees (perspective)
    float orthographicSize = 5;  // half the view's height in world units (orthographic)
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    // The part of the screen it draws into, as fractions from the bottom-left corner.
    Rect rect{0, 0, 1, 1};
    float depth = 0;  // draw order: lower first
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1};
    // The layers it draws.
    LayerMask cullingMask = LayerMask::Everything();

    static void Reflect(TypeBuilder<Camera>& t);

    bool DrawsLayer(int layer) const { return cullingMask.Contains(layer); }
    // The rectangle in screen pixels, y from the top as the UI has it; the
    // fractions are clamped to the screen.
    Rect GetPixelRect(Vec2 screen) const;
    // World to eye space (OpenGL's, looking down -z), from the object's pose without its scale.
    Mat4 GetViewMatrix() const;
    Mat4 GetProjectionMatrix(float aspect) const;
};

}  // namespace vk
