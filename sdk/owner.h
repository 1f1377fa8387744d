#pragma once
// Who asked for an asynchronous operation. An SDK checks the asker before each
// callback it delivers and drops the callback when the asker is gone, so a
// late answer to a destroyed component or a released object does nothing.

#include <memory>

#include "engine/core/component.h"

namespace sdk {

class Owner {
public:
    // Nobody in particular: always delivered (the asker outlives the SDK).
    Owner() = default;
    // Gone once the component is destroyed (its handle reads empty).
    Owner(const vk::Component* component);
    // Gone once every shared owner released the object.
    Owner(std::weak_ptr<const void> object) : object_(std::move(object)), watchesObject_(true) {}

    bool IsGone() const;

private:
    vk::ComponentId component_;
    bool watchesComponent_ = false;
    std::weak_ptr<const void> object_;
    bool watchesObject_ = false;
};

// The owner of a listener handed to an SDK: a listener that is also a
// component is gone with it; any other listener must outlive the operation.
template <class Listener>
Owner OwnerOfListener(const Listener* listener) {
    return Owner(dynamic_cast<const vk::Component*>(listener));
}

}  // namespace sdk
