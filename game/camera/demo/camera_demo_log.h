#pragma once
// Says in the log what the camera demo's rig is doing, so that a headless run
// (and its play script) can follow it: the view blocked and clear again, the
// zoom-out and the shake beginning and ending. One line a change.

#include "engine/core/reflection.h"
#include "game/camera/third_person_camera.h"

namespace game {

class CameraDemoLog : public vk::Component {
public:
    vk::Ref<ThirdPersonCamera> rig;

    static void Reflect(vk::TypeBuilder<CameraDemoLog>& t);

    // After the rig's Update has placed the camera.
    void LateUpdate() override;

private:
    bool blocked_ = false;
    bool zooming_ = false;
    bool shaking_ = false;
};

}  // namespace game
