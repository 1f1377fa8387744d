#include "game/gameplay/my_player.h"

namespace game {

void MyPlayer::Reflect(vk::TypeBuilder<MyPlayer>& t) {
    t.Field("playerAxeItem", &MyPlayer::playerAxeItem)
        .Field("playerGunItem", &MyPlayer::playerGunItem)
        .Field("shotParticles", &MyPlayer::shotParticles);
}

void MyPlayer::Start() {}

}  // namespace game
