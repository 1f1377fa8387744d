/*
 * Shows the stored level on start and goes back to the main menu by a delayed call. OnPressHome
 * names LoadMainMenu as a string, so that string has to match the name registered in Reflect.
 */
#include "game/screens/gameplay_placeholder.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/progress/data.h"
#include "game/screens/scene_table.h"
#include "game/screens/screen_flow.h"

namespace game {

void GameplayPlaceholder::Reflect(vk::TypeBuilder<GameplayPlaceholder>& t) {
    t.Field("levelText", &GameplayPlaceholder::levelText)
        .Field("loadingPanel", &GameplayPlaceholder::loadingPanel)
        .Field("buttonSound", &GameplayPlaceholder::buttonSound)
        .Method("OnPressHome", &GameplayPlaceholder::OnPressHome)
        .Method("LoadMainMenu", &GameplayPlaceholder::LoadMainMenu);
}

void GameplayPlaceholder::Start() {
    const int32_t level = Data::GetCurrentLevel();
    // Widened to 64 bits before the 1 is added, so the largest int32_t does not overflow; a stored
    // 0 shows as "Level 1".
    if (levelText) levelText->text = "Level " + std::to_string(static_cast<int64_t>(level) + 1);
    vk::Log::Info("game", "Vessik: Gameplay (scene 4) is a placeholder; CurrentLevel " +
                              std::to_string(level));
}

void GameplayPlaceholder::OnPressHome() {
    PlayClick(buttonSound);
    SetActive(loadingPanel, true);
    Invoke("LoadMainMenu", 3);
}

void GameplayPlaceholder::LoadMainMenu() {
    GetWorld().LoadScene(kMainMenuScene);
}

}  // namespace game
