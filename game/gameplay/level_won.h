#pragma once
// The one way a gameplay rule reports a win: UIManager's isLevelWin first (the
// catch rule reads it, so no fail follows), then its LevelWin. Skipped when
// the scene has no UIManager.

namespace game {

void ReportLevelWon();

}  // namespace game
