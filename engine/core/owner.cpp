/*
 * Keeps a component's id, not its pointer, so IsGone can look it up even after the component's
 * destruction.
 */
#include "engine/core/owner.h"

#include "engine/core/component.h"

namespace vk {

Owner::Owner(const Component* component) {
    if (!component) return;
    component_ = component->GetId();
    watchesComponent_ = true;
}

bool Owner::IsGone() const {
    if (watchesComponent_ && !detail::ResolveComponent(component_)) return true;
    return watchesObject_ && object_.expired();
}

}  // namespace vk
