#pragma once
// What the cameras of a world see this frame, gathered from the scene without
// any drawing: the renderer draws it, tests read it, and a headless run never
// needs it. One walk over the tree gives each drawn thing its world matrix,
// animation poses included.

#include <string>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/matrix.h"
#include "engine/render/camera.h"
#include "engine/render/debug_lines.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_settings.h"

namespace vk {

class World;

struct CameraView {
    Rect viewport;  // screen pixels, y from the top
    Mat4 view;
    Mat4 projection;
    Vec3 position;  // the eye, in world space
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    Color backgroundColor;
    LayerMask cullingMask = LayerMask::Everything();
};

struct MeshDraw {
    MeshKind mesh = MeshKind::Box;
    Mat4 model;
    Color color;
    std::string texture;
    Vec2 textureScale{1, 1};
    int layer = 0;
};

struct Billboard {
    Vec3 position;  // world space
    float size = 0;
    Color color;
    int layer = 0;
};

struct DirectionalLight {
    Vec3 direction;  // where the light goes, unit length
    Color color;     // times its intensity
};

struct SceneView {
    static constexpr int kMaxLights = 4;

    std::vector<CameraView> cameras;  // in drawing order
    std::vector<MeshDraw> meshes;     // in scene order
    std::vector<Billboard> billboards;
    std::vector<DirectionalLight> lights;  // at most kMaxLights
    // The scene's RenderSettings, or the defaults.
    Color ambientLight;
    bool fog = false;
    Color fogColor;
    FogMode fogMode = FogMode::Linear;
    float fogStartDistance = 0, fogEndDistance = 0, fogDensity = 0;
};

// Cameras that are enabled on active objects, by depth (ties in scene
// order); the enabled mesh renderers, particles and lights of active objects.
SceneView BuildSceneView(const World& world, Vec2 screen);
// False when the mesh lies wholly outside the camera's view volume (its
// bounding sphere behind one of the six planes): the renderer skips it.
bool IsInView(const MeshDraw& mesh, const Mat4& viewProjection);

// The debug view's lines as thin boxes (2 cm across) among the meshes, seen by every camera.
void AddDebugLines(SceneView& view, const std::vector<DebugLine>& lines);

}  // namespace vk
