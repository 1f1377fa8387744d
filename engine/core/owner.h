#pragma once
// Who a listener or a late answer belongs to. Whoever calls it back checks the
// owner first and drops the call once the owner is gone, so a notice or an
// answer for a destroyed component or a released object does nothing.

#include <memory>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace vk {

class Owner {
public:
    // Nobody in particular: always delivered (the listener outlives the caller).
    Owner() = default;
    // Gone once the component is destroyed (its handle reads empty). Implicit,
    // so that a component passes `this`.
    Owner(const Component* component);
    // Gone once every shared owner released the object.
    Owner(std::weak_ptr<const void> object) : object_(std::move(object)), watchesObject_(true) {}

    bool IsGone() const;

private:
    ComponentId component_;
    bool watchesComponent_ = false;
    std::weak_ptr<const void> object_;
    bool watchesObject_ = false;
};

// The owner of a listener object handed over by pointer: a listener that is
// also a component is gone with it; any other listener must outlive its use.
template <class Listener>
Owner OwnerOfListener(const Listener* listener) {
    return Owner(dynamic_cast<const Component*>(listener));
}

}  // namespace vk
