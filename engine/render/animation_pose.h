#pragma once
// Animation states shown as simple procedural motion: the renderer has no
// skeletons, so an Animator's current state moves its whole object (and what
// hangs below it) by a pose chosen from the state's name.
//
//   state name contains (any case)       | motion
//   "die", "dead", "death", "fall"       | tips over backwards in 0.6 s and stays down
//   "run", "chase"                       | 3 strides a second: a 10 cm bounce, leaning 10 degrees
//   forward "walk", "move"                       | 2 steps a second: a 5 cm bob, a slight sway,
//   upright "look"                               | a breath, a wide slow turn (+-35 degrees) and
//   the head tipped up "idle"                               | a slow breath (height +-2 %) and a
//   small turn to and fro anything else                        | no motion
//
// `time` is the seconds in the state (Animator::GetStateTime).

#include <string_view>

#include "engine/core/matrix.h"

namespace vk {

// The pose in the object's own frame: drawn as model * pose.
Mat4 GetAnimationPose(std::string_view state, double time);

}  // namespace vk
