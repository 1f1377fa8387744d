#include "game/gameplay/ui_manager.h"

namespace game {

void UIManager::LevelWin() {}
void UIManager::LevelFail() {}
void UIManager::DisplayingWinPanel() {}
void UIManager::OnPressNext() {}
void UIManager::LoadNextLevel() {}
void UIManager::OnPressRestart() {}
void UIManager::OnPressHome() {}
vk::Routine UIManager::LoadSceneAsyncronously(int /*level*/) {
    co_return;
}

}  // namespace game
