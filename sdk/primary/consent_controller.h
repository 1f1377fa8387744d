#pragma once
// The primary ad network's consent controller: a component placed in a scene
// so that the ad manager can refer to it from a field. It asks the primary
// SDK's consent information of the running app (sdk::Services).

#include <functional>
#include <optional>
#include <string>

#include "engine/core/reflection.h"
#include "sdk/owner.h"

namespace sdk {

class ConsentController final : public vk::Component {
public:
    static void Reflect(vk::TypeBuilder<ConsentController>& t);

    // True when the consent status is obtained or not required; false with
    // no ad SDK installed.
    bool CanRequestAds() const;
    // Updates the consent status and shows the form where needed; then
    // `onComplete` gets the error text, absent on success, on the main thread
    // between frames. Dropped when this controller or `caller` is gone by then.
    void GatherConsent(std::function<void(std::optional<std::string> error)> onComplete,
                       Owner caller = {});
};

}  // namespace sdk
