#include "game/screens/bgm_loop.h"

#include <gtest/gtest.h>

#include "tests/game/game_app.h"

namespace {

constexpr const char* kMenuWithHolder = R"({"objects": [
  {"name": "BGMLoop", "tag": "BGMLoop", "components": [
    {"type": "AudioSource", "fields": {"clip": "menu-music", "loop": true, "playOnAwake": false}},
    {"type": "BGMLoop"}]}]})";

size_t CountHolders(gametest::GameApp& game) {
    return game.World().FindObjectsWithTag("BGMLoop").size();
}

void Load(gametest::GameApp& game, int index) {
    game.World().LoadScene(index);
    game.Frames(2);
}

// Menu scenes that each bring a holder: the first one stays with its music
// playing on, until level selection destroys it; the next holder takes over.
TEST(BGMLoop, OneHolderStaysAndTheMusicPlaysOn) {
    gametest::GameApp game;
    game.UseScenes({kMenuWithHolder, kMenuWithHolder, R"({"objects": []})"});
    game.Launch();
    const vk::Ref<vk::AudioSource> first = game::BGMLoop::BGM;
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->IsPlaying()) << "the holder does not start the music itself";
    first->Play();
    game.Run(0.5);

    Load(game, 1);
    Load(game, 1);
    EXPECT_EQ(CountHolders(game), 1u);
    EXPECT_EQ(game::BGMLoop::BGM, first);
    EXPECT_TRUE(first->IsPlaying());
    EXPECT_GT(first->GetTime(), 0.5f) << "not started again";

    // A scene without a holder keeps it too.
    Load(game, 2);
    EXPECT_EQ(game::BGMLoop::BGM, first);

    game.World().Destroy(first->GetGameObject());
    EXPECT_FALSE(game::BGMLoop::BGM);
    Load(game, 1);
    EXPECT_EQ(CountHolders(game), 1u);
    ASSERT_TRUE(game::BGMLoop::BGM);
    EXPECT_NE(game::BGMLoop::BGM, first);
}

}  // namespace
