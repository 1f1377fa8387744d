/*
 * Hands a win to the scene's UIManager, looked up afresh on every call.
 */
#include "game/gameplay/level_won.h"

#include "game/gameplay/ui_manager.h"

namespace game {

void ReportLevelWon() {
    UIManager* ui = UIManager::instance.Get();
    if (!ui) return;
    ui->isLevelWin = true;
    ui->LevelWin();
}

}  // namespace game
