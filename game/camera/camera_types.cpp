/*
 * Enters the camera's types in the reflection registry under fixed names. The enum and the plain
 * records are described here, value by value and field by field, while the components are
 * registered by type alone; CameraDemoLog, for one, names its fields in its own Reflect.
 */
#include "game/camera/camera_types.h"

#include "engine/core/reflection.h"
#include "game/camera/demo/camera_demo_log.h"
#include "game/camera/demo/rolling_ball.h"
#include "game/camera/motion_effects.h"
#include "game/camera/orbit_ring.h"
#include "game/camera/third_person_camera.h"

namespace game {

void RegisterCameraTypes() {
    vk::Registry& r = vk::Registry::Get();
    // The numbers are written by hand and must agree with OrbitPosition's own values: reordering
    // that enum alone would tie these names to the wrong rings.
    r.Enum<OrbitPosition>("OrbitPosition", {{"Top", 0}, {"Middle", 1}, {"Bottom", 2}});
    r.Record<OrbitRing>("OrbitRing")
        .Field("radius", &OrbitRing::radius)
        .Field("height", &OrbitRing::height)
        .Field("color", &OrbitRing::color);
    // Reflection knows a record only by the fields chained here, so a member added to the struct
    // needs its own line as well.
    r.Record<ZoomOutOnMotionEffect>("ZoomOutOnMotionEffect")
        .Field("enabled", &ZoomOutOnMotionEffect::enabled)
        .Field("startSpeed", &ZoomOutOnMotionEffect::startSpeed)
        .Field("capSpeed", &ZoomOutOnMotionEffect::capSpeed)
        .Field("startDistanceRatio", &ZoomOutOnMotionEffect::startDistanceRatio)
        .Field("capDistanceRatio", &ZoomOutOnMotionEffect::capDistanceRatio);
    r.Record<MotionShakeEffect>("MotionShakeEffect")
        .Field("enabled", &MotionShakeEffect::enabled)
        .Field("startSpeed", &MotionShakeEffect::startSpeed)
        .Field("capSpeed", &MotionShakeEffect::capSpeed)
        .Field("verticalStartIntensity", &MotionShakeEffect::verticalStartIntensity)
        .Field("verticalCapIntensity", &MotionShakeEffect::verticalCapIntensity)
        .Field("verticalSpeed", &MotionShakeEffect::verticalSpeed)
        .Field("verticalPhase", &MotionShakeEffect::verticalPhase)
        .Field("horizontalStartIntensity", &MotionShakeEffect::horizontalStartIntensity)
        .Field("horizontalCapIntensity", &MotionShakeEffect::horizontalCapIntensity)
        .Field("horizontalSpeed", &MotionShakeEffect::horizontalSpeed)
        .Field("horizontalPhase", &MotionShakeEffect::horizontalPhase);
    r.Register<ThirdPersonCamera>("ThirdPersonCamera");
    r.Register<RollingBall>("RollingBall");
    r.Register<CameraDemoLog>("CameraDemoLog");
}

}  // namespace game
