// A gameplay scene that leaves a required reference of either manager unset
// is refused when it is read, each one named with the file and its place;
// the axe, the gun and what the loop looks up may stay empty.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/engine_types.h"
#include "engine/scene/scene_file.h"
#include "game/game.h"

namespace {

TEST(RequiredRefs, AGameplaySceneWithAnUnsetReferenceIsRefusedAtItsPlace) {
    vk::RegisterEngineTypes();
    game::RegisterTypes();
    const std::string path = VESSIK_SOURCE_DIR "/tests/fixtures/scenes/gameplay-unset.json";
    std::vector<vk::SceneError> errors;
    EXPECT_EQ(vk::SceneFile::Load(path, VESSIK_SOURCE_DIR "/assets/prefabs", errors), nullptr);

    const std::string gm = "/objects/0/components/0";
    const std::string ui = "/objects/0/components/1";
    struct Case {
        std::string line;  // "where: message", as the check writes it after the file
    };
    const Case cases[] = {
        // Set to null: named at the field.
        {gm + "/fields/enemyGuardCenter: GameManager.enemyGuardCenter is required; null leaves it "
              "empty"},
        // An empty list: named at the field.
        {ui + "/fields/uiButton: UIManager.uiButton is required; an empty array leaves it empty"},
        // Left out: named at the manager.
        {gm + ": GameManager.Joker is required"},
        {gm + ": GameManager.palyerStartPosition is required"},
        {gm + ": GameManager.allLevels is required"},
        {gm + ": GameManager.pickKeyCutscene is required"},
        {gm + ": GameManager.JokerElectricParticle is required"},
        {ui + ": UIManager.cf2_Canvas is required"},
        {ui + ": UIManager.levelTaskText is required"},
        {ui + ": UIManager.buttonSound is required"},
    };
    std::set<std::string> lines;
    for (const vk::SceneError& e : errors) {
        EXPECT_EQ(e.file, path) << e.ToString();
        lines.insert(e.where + ": " + e.message);
    }
    for (const Case& c : cases) EXPECT_EQ(lines.count(c.line), 1u) << c.line;

    // The ones the game tests before use, or looks up while they are empty.
    for (const char* optional : {"axe_Item", "gun_Item", "myPlayer", "myPlayerScript",
                                 "defaultHudScript", "myMainCamera"}) {
        const std::string named = std::string("GameManager.") + optional + " is required";
        EXPECT_TRUE(std::none_of(lines.begin(), lines.end(), [&](const std::string& l) {
            return l.find(named) != l.npos;
        })) << optional;
    }
    // Every other scene reference: 35 of the GameManager's, 20 of the UIManager's.
    EXPECT_EQ(errors.size(), 55u);
}

}  // namespace
