#pragma once

namespace game {

// The analytics wrapper (the static G_Analytics) in the reflection registry.
void RegisterAnalyticsTypes();

}  // namespace game
