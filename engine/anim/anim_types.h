#pragma once

namespace vk {

// Registers Animator, ParticleSystem and Timeline with their records and
// enums. Safe to call more than once (RegisterEngineTypes calls it).
void RegisterAnimTypes();

}  // namespace vk
