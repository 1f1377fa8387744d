/*
 * Tells whether an asker still exists, by component id or weak reference; one that watches nothing
 * never counts as gone.
 */
#include "sdk/owner.h"

namespace sdk {

Owner::Owner(const vk::Component* component) {
    if (!component) return;
    component_ = component->GetId();
    watchesComponent_ = true;
}

bool Owner::IsGone() const {
    if (watchesComponent_ && !vk::detail::ResolveComponent(component_)) return true;
    return watchesObject_ && object_.expired();
}

}  // namespace sdk
