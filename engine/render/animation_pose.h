#pragma once
// Animation states shown as simple procedural motion: the renderer has no
// skeletons, so an Animator's current state moves its whole object (and what
// hangs below it) by a pose chosen from the state's name.
//
//   state name contains (any case)       | motion
//   "run", "walk", "chase", "move"       | a bob up and down with a slight sway, 2 steps a second
//   "die", "dead", "death", "fall"       | tips over backwards in 0.6 s and stays down
//   "idle", "look"                       | a slow breath (height +-2 %) and a small turn to and fro
//   anything else                        | no motion
//
// `time` is the seconds in the state (Animator::GetStateTime).

#include <string_view>

#include "engine/core/matrix.h"

namespace vk {

// The pose in the object's own frame: drawn as model * pose.
Mat4 GetAnimationPose(std::string_view state, double time);

}  // namespace vk
