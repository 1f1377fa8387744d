#pragma once

namespace vk {

// The touch kit's components in the one registry: TouchControls,
// TouchJoystick, TouchLookPad, TouchSettings, and the demo's AxisMover.
void RegisterTouchTypes();

}  // namespace vk
