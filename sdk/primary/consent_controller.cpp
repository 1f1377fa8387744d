/*
 * Forwards consent questions from a scene component to the primary ad SDK of the current app,
 * looked up anew on each call. Without that SDK the query answers false, and gathering logs an
 * error and returns without running the completion.
 */
#include "sdk/primary/consent_controller.h"

#include "engine/core/log.h"
#include "sdk/primary/primary_ads.h"
#include "sdk/services.h"

namespace sdk {

void ConsentController::Reflect(vk::TypeBuilder<ConsentController>& t) {
    t.Property("canRequestAds", &ConsentController::CanRequestAds);
}

bool ConsentController::CanRequestAds() const {
    Services* services = Services::GetCurrent();
    return services && services->primary &&
           services->primary->GetConsentInformation().CanRequestAds();
}

void ConsentController::GatherConsent(std::function<void(std::optional<std::string>)> onComplete,
                                      Owner caller) {
    Services* services = Services::GetCurrent();
    if (!services || !services->primary) {
        vk::Log::Error("ads", "consent cannot be gathered: no primary ad SDK in this app");
        return;
    }
    // Gather takes a single owner, so this controller is passed as that one and the lambda checks
    // the caller itself.
    services->primary->GetConsentInformation().Gather(
        [onComplete = std::move(onComplete), caller](std::optional<std::string> error) {
            if (!caller.IsGone() && onComplete) onComplete(std::move(error));
        },
        Owner(this));
}

}  // namespace sdk
