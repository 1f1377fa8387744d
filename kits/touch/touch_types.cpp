#include "kits/touch/touch_types.h"

#include "engine/core/reflection.h"
#include "kits/touch/axis_mover.h"
#include "kits/touch/touch_controls.h"
#include "kits/touch/touch_joystick.h"
#include "kits/touch/touch_look_pad.h"
#include "kits/touch/touch_settings.h"

namespace vk {

void RegisterTouchTypes() {
    Registry& r = Registry::Get();
    // PointerTarget (their base) is the engine's, registered before the kits.
    r.Register<TouchControls>("TouchControls");
    r.Register<TouchJoystick>("TouchJoystick");
    r.Register<TouchLookPad>("TouchLookPad");
    r.Register<TouchSettings>("TouchSettings");
    r.Register<AxisMover>("AxisMover");
}

}  // namespace vk
