/*
 * Keeps one hooks pointer for each world, in a world system, next to an owner that tells whether
 * the attached object is gone. SetFpsHooks always writes the two together.
 */
#include "kits/fps/fps_hooks.h"

namespace vk {
namespace {

// The world's one attachment point.
class FpsHooksSlot : public WorldSystem {
public:
    explicit FpsHooksSlot(World& /*world*/) {}
    FpsHooks* hooks = nullptr;
    Owner owner;
};

}  // namespace

FpsHooks::~FpsHooks() = default;

void SetFpsHooks(World& world, FpsHooks* hooks) {
    FpsHooksSlot& slot = world.GetSystem<FpsHooksSlot>();
    slot.hooks = hooks;
    slot.owner = hooks ? OwnerOfListener(hooks) : Owner();
}

FpsHooks* GetFpsHooks(World& world) {
    FpsHooksSlot& slot = world.GetSystem<FpsHooksSlot>();
    // Checked on every read, so callers get null instead of a pointer to a destroyed component.
    if (slot.hooks && slot.owner.IsGone()) slot.hooks = nullptr;
    return slot.hooks;
}

}  // namespace vk
