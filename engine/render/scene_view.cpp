/*
 * Flattens a world into plain lists for one frame. A depth-first walk multiplies each object's
 * matrix onto its parent's and turns components into meshes, lights and billboards; cameras and
 * the scene settings are set aside, and after the walk the cameras are sorted, given their
 * matrices and thinned out. Two helpers work on the result: one tests a mesh against a camera's
 * volume, the other adds debug lines as further meshes.
 */
#include "engine/render/scene_view.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/animator.h"
#include "engine/anim/particle_system.h"
#include "engine/core/world.h"
#include "engine/render/animation_pose.h"
#include "engine/render/light.h"
#include "engine/render/particle_renderer.h"
#include "engine/ui/ui_particles.h"

namespace vk {
namespace {

bool IsOn(const Component* c) {
    return c && c->IsEnabled();
}

// State of one walk. Meshes, lights and billboards go straight into `out`; cameras wait with their
// poses because their drawing order is known only once all are found.
struct Gatherer {
    SceneView& out;
    std::vector<std::pair<const Camera*, Mat4>> cameras;
    const RenderSettings* settings = nullptr;

    void Visit(const GameObject& object, const Mat4& parent) {
        // Returning here leaves out the whole subtree, not just this object.
        if (object.IsDestroyed() || !object.IsActiveInHierarchy()) return;
        const Transform& t = object.GetTransform();
        Mat4 model = parent * TRS(t.GetLocalPosition(), t.GetLocalRotation(), t.GetLocalScale());
        // A camera or light takes the object's pose before any animation moves it.
        const Mat4 pose = model;
        // The children get `model` as their parent matrix, so they move along with an animated
        // object. `pose` stays for this object's own camera and lights.
        if (const Animator* animator = object.GetComponent<Animator>(); IsOn(animator))
            model = model * GetAnimationPose(animator->GetCurrentState(), animator->GetStateTime());

        for (const auto& c : object.GetAllComponents()) {
            if (c->IsDestroyed() || !c->IsEnabled()) continue;
            if (const auto* camera = dynamic_cast<const Camera*>(c.get())) {
                cameras.emplace_back(camera, pose);
            } else if (const auto* mesh = dynamic_cast<const MeshRenderer*>(c.get())) {
                out.meshes.push_back({mesh->mesh, model, mesh->color, mesh->texture,
                                      mesh->textureScale, object.GetLayer()});
            } else if (const auto* light = dynamic_cast<const Light*>(c.get())) {
                // Lights past the limit are dropped in scene order; neither brightness nor
                // distance plays a part.
                if (out.lights.size() >= SceneView::kMaxLights) continue;
                const Vec3 direction = Normalize(MultiplyVector(pose, kVec3Forward));
                // Intensity is multiplied into the colour, so the renderer needs no separate
                // value: red 0.5 at intensity 2 becomes 1. Alpha stays 1.
                const float k = light->intensity;
                out.lights.push_back(
                    {direction, {light->color.r * k, light->color.g * k, light->color.b * k, 1}});
            } else if (const auto* particles = dynamic_cast<const ParticleSystem*>(c.get())) {
                // An effect drawn by the UI is not in the world.
                if (object.GetComponent<UiParticles>()) continue;
                const ParticleRenderer* look = object.GetComponent<ParticleRenderer>();
                const ParticleRenderer defaults;
                // A missing or disabled look falls back to the defaults. The pointer to the local
                // is used only within this branch, where its values are copied.
                if (!look || !look->IsEnabled()) look = &defaults;
                for (const Particle& p : particles->GetParticles())
                    out.billboards.push_back({MultiplyPoint3x4(model, p.position), look->size,
                                              look->color, object.GetLayer()});
            } else if (const auto* s = dynamic_cast<const RenderSettings*>(c.get())) {
                // The first enabled one met in the walk wins, parents before children.
                if (!settings) settings = s;
            }
        }
        for (const Transform* child : t.GetChildren()) Visit(child->GetGameObject(), model);
    }
};

}  // namespace

SceneView BuildSceneView(const World& world, Vec2 screen) {
    SceneView out;
    Gatherer g{out, {}, nullptr};
    for (const GameObject* root : world.GetRootObjects())
        if (!root->IsDestroyed()) g.Visit(*root, Mat4::Identity());

    // The sort is stable, so cameras of equal depth keep their scene order.
    std::stable_sort(g.cameras.begin(), g.cameras.end(),
                     [](const auto& a, const auto& b) { return a.first->depth < b.first->depth; });
    for (const auto& [camera, pose] : g.cameras) {
        CameraView view;
        view.viewport = camera->GetPixelRect(screen);
        // A viewport under a pixel shows nothing, and leaving it out here also keeps a zero height
        // out of the division below.
        if (view.viewport.width < 1 || view.viewport.height < 1) continue;
        view.view = camera->GetViewMatrix();
        view.projection = camera->GetProjectionMatrix(view.viewport.width / view.viewport.height);
        view.position = MultiplyPoint3x4(pose, {});
        view.clearFlags = camera->clearFlags;
        view.backgroundColor = camera->backgroundColor;
        view.cullingMask = camera->cullingMask;
        out.cameras.push_back(view);
    }
    // A camera that fills the whole screen with its own colour hides every
    // camera drawn before it (a cutscene's over the player's): those are not drawn.
    for (size_t n = out.cameras.size(); n-- > 0;) {
        const CameraView& c = out.cameras[n];
        if (c.clearFlags == CameraClearFlags::SolidColor && c.viewport.x <= 0 &&
            c.viewport.y <= 0 && c.viewport.x + c.viewport.width >= screen.x &&
            c.viewport.y + c.viewport.height >= screen.y) {
            // The search runs from the last camera back, so the first match hides the most. If it
            // is number 2 of 0 to 3, then 0 and 1 go and it becomes the first one drawn.
            out.cameras.erase(out.cameras.begin(), out.cameras.begin() + static_cast<long>(n));
            break;
        }
    }

    const RenderSettings defaults;
    const RenderSettings& s = g.settings ? *g.settings : defaults;
    out.ambientLight = s.ambientLight;
    out.fog = s.fog;
    out.fogColor = s.fogColor;
    out.fogMode = s.fogMode;
    out.fogStartDistance = s.fogStartDistance;
    out.fogEndDistance = s.fogEndDistance;
    out.fogDensity = s.fogDensity;
    return out;
}

// Tests a sphere around the mesh, not its vertices, so a mesh near a corner of the volume may be
// kept although nothing of it shows.
bool IsInView(const MeshDraw& mesh, const Mat4& viewProjection) {
    // The farthest a vertex of each unit mesh lies from its centre, in the
    // order of MeshKind: box, plane (10 x 10), sphere, capsule, cylinder.
    constexpr float kRadius[] = {0.8661f, 7.0711f, 0.5f, 1.0f, 1.1181f};
    const Mat4& m = mesh.model;
    // The first three columns of the model matrix hold its scaled axes, and the longest sets the
    // sphere's size: a box stretched to 2 x 1 x 1 gets 0.8661 * 2 = 1.7322. Elements 12 to 14 are
    // the position.
    const float scale = std::sqrt(std::max({LengthSquared(Vec3{m.m[0], m.m[1], m.m[2]}),
                                            LengthSquared(Vec3{m.m[4], m.m[5], m.m[6]}),
                                            LengthSquared(Vec3{m.m[8], m.m[9], m.m[10]})}));
    const float radius = kRadius[static_cast<size_t>(mesh.mesh) % 5] * scale;
    const Vec3 c{m.m[12], m.m[13], m.m[14]};
    // Each plane of the volume is the last row of the matrix plus or minus
    // one of the others; a point inside has every plane's distance >= 0.
    const Mat4& p = viewProjection;
    for (int row = 0; row < 3; ++row) {
        for (float sign : {1.0f, -1.0f}) {
            const float a = p(3, 0) + sign * p(row, 0), b = p(3, 1) + sign * p(row, 1);
            const float d = p(3, 2) + sign * p(row, 2), w = p(3, 3) + sign * p(row, 3);
            const float length = std::sqrt(a * a + b * b + d * d);
            // Dividing by the normal's length gives a distance in world units, comparable with the
            // radius. With a radius of 0.5, a centre 0.6 behind a plane is out and one 0.4 behind
            // it stays.
            if (length > 0 && (a * c.x + b * c.y + d * c.z + w) / length < -radius) return false;
        }
    }
    return true;
}

void AddDebugLines(SceneView& view, const std::vector<DebugLine>& lines) {
    constexpr float kWidth = 0.02f;  // metres
    for (const DebugLine& line : lines) {
        const Vec3 way = line.to - line.from;
        const float length = Length(way);
        // A line without length has no direction to turn the box to.
        if (length <= 0) continue;
        const Vec3 middle = line.from + way * 0.5f;
        // The unit box is centred, so it sits at the line's middle, with its z axis along the line
        // and scaled to the full length.
        view.meshes.push_back({MeshKind::Box,
                               TRS(middle, LookRotation(way), {kWidth, kWidth, length}),
                               line.color,
                               {},
                               {1, 1},
                               0});
    }
}

}  // namespace vk
