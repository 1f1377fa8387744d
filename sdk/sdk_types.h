#pragma once

namespace sdk {

// The SDKs' component types (ConsentController) and enums (AdPosition) in the
// reflection registry.
void RegisterSdkTypes();

}  // namespace sdk
