#include "engine/render/render_types.h"

#include "engine/core/reflection.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_renderer.h"
#include "engine/render/render_settings.h"

namespace vk {

void RegisterRenderTypes() {
    Registry& r = Registry::Get();
    // Record builders append fields on every call, unlike Register: only once.
    if (r.Find<Camera>()) return;
    r.Record<Rect>("Rect")
        .Field("x", &Rect::x)
        .Field("y", &Rect::y)
        .Field("width", &Rect::width)
        .Field("height", &Rect::height);
    r.Enum<CameraClearFlags>("CameraClearFlags", {{"SolidColor", 0}, {"Depth", 1}, {"Nothing", 2}});
    r.Enum<MeshKind>("MeshKind",
                     {{"Box", 0}, {"Plane", 1}, {"Sphere", 2}, {"Capsule", 3}, {"Cylinder", 4}});
    r.Enum<FogMode>("FogMode", {{"Linear", 0}, {"Exponential", 1}});
    r.Register<MeshRenderer>("MeshRenderer");
    r.Register<Light>("Light");
    r.Register<RenderSettings>("RenderSettings");
    r.Register<ParticleRenderer>("ParticleRenderer");
    // Last: its presence marks the whole set as registered.
    r.Register<Camera>("Camera");
}

}  // namespace vk
