#pragma once
// The game's scenes by their place in the build list. A screen leaves by
// loading another one by index; only the ad manager loads the main menu by
// its name.

#include <string_view>

namespace game {

inline constexpr int kSplashScene = 0;    // opened at launch; nothing loads it
inline constexpr int kMainMenuScene = 1;  // also loaded by kMainMenuSceneName
inline constexpr int kModeSelectionScene = 2;
inline constexpr int kLevelSelectionScene = 3;
inline constexpr int kGameplayScene = 4;  // one scene for all ten levels
inline constexpr int kSceneCount = 5;

inline constexpr std::string_view kMainMenuSceneName = "MainMenu";

}  // namespace game
