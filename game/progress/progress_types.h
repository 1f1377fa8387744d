#pragma once

namespace game {

// The player's progress (the static Data) and the saved player position in
// the reflection registry.
void RegisterProgressTypes();

}  // namespace game
