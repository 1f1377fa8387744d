#include "sdk/services.h"

#include <cstdlib>

#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "sdk/primary/consent_controller.h"
#include "sdk/primary/primary_ads.h"

namespace sdk {
namespace {

Services* installed = nullptr;

}  // namespace

Services& Services::Get() {
    if (!installed) {
        vk::Log::Error("sdk", "no SDKs are installed for this app");
        std::abort();
    }
    return *installed;
}

Services* Services::GetCurrent() {
    return installed;
}

void Services::Install(Services* services) {
    installed = services;
}

void RegisterTypes() {
    vk::Registry& registry = vk::Registry::Get();
    registry.Enum<AdPosition>("AdPosition", {{"Top", 0},
                                             {"Bottom", 1},
                                             {"TopLeft", 2},
                                             {"TopRight", 3},
                                             {"BottomLeft", 4},
                                             {"BottomRight", 5},
                                             {"Center", 6}});
    registry.Register<ConsentController>("ConsentController");
}

}  // namespace sdk
