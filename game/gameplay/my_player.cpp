/*
 * Sets the held items once, from the level number stored at scene start.
 */
#include "game/gameplay/my_player.h"

#include "game/progress/data.h"
#include "game/screens/screen_flow.h"

namespace game {

void MyPlayer::Reflect(vk::TypeBuilder<MyPlayer>& t) {
    t.Field("playerAxeItem", &MyPlayer::playerAxeItem)
        .Field("playerGunItem", &MyPlayer::playerGunItem)
        .Field("shotParticles", &MyPlayer::shotParticles);
}

void MyPlayer::Start() {
    const int level = Data::GetCurrentLevel();
    // Both items are set either way: level 8 hides the axe, shows the gun.
    SetActive(playerAxeItem, level == 5 || level == 6);
    SetActive(playerGunItem, level == 8);
}

}  // namespace game
