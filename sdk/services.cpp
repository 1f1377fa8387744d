/*
 * Keeps one process-wide pointer to the installed SDK set without owning it; Get aborts when it is
 * null, while GetCurrent returns the null.
 */
#include "sdk/services.h"

#include <cstdlib>

#include "engine/core/log.h"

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

}  // namespace sdk
