// The reticle, inventory and minimap hooks: the glows and the interact
// button follow the reticle, the map item leaves and comes back through the
// inventory, and the full-screen map keeps one HUD button.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/progress/data.h"
#include "kits/fps/game_menu.h"
#include "kits/minimap/minimap.h"
#include "tests/game/gameplay/mission_app.h"

namespace {

using missiontest::MissionApp;

const char* const kGlows[] = {"/Items/Map-Item/Glow", "/Items/MainDoorKey/Glow", "/Items/Axe/Glow",
                              "/Items/Gun/Glow", "/Items/BedRoomKey/Glow"};

// On something interactable every glow goes off and the interact button
// shows; off it, they come back, but the axe's never again once level 4's
// axe was found in this run, in whatever level.
TEST(HooksHud, TheGlowsFollowTheReticle) {
    struct Case {
        bool axeFoundBefore;  // level 4 won earlier in the run
        int level;
    };
    const Case cases[] = {{false, 6}, {true, 6}, {true, 8}, {true, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + (c.axeFoundBefore ? " after level 4" : ""));
        MissionApp game(c.axeFoundBefore ? 4 : c.level);
        if (c.axeFoundBefore) {
            ASSERT_TRUE(game.Interact("/Items/Axe"));
            game.Reload(c.level);
        }
        for (const char* glow : kGlows) game.At(glow).SetActive(true);
        game.LookAway();
        const int interacts = MissionApp::CountLog("Vessik: Interact");
        const int deinteracts = MissionApp::CountLog("Vessik: Deinteract");
        game.PutUnderReticle("/Items/Stick");
        EXPECT_EQ(MissionApp::CountLog("Vessik: Interact"), interacts + 1);
        EXPECT_TRUE(game.Active("/UI/Interact"));
        for (const char* glow : kGlows) EXPECT_FALSE(game.At(glow).IsActiveSelf()) << glow;
        game.LookAway();
        EXPECT_EQ(MissionApp::CountLog("Vessik: Deinteract"), deinteracts + 1);
        EXPECT_FALSE(game.Active("/UI/Interact"));
        for (const char* glow : kGlows)
            EXPECT_EQ(game.At(glow).IsActiveSelf(),
                      !(c.axeFoundBefore && std::string(glow) == "/Items/Axe/Glow"))
                << glow;
    }
}

// A glow already destroyed is passed by; the others still switch.
TEST(HooksHud, AGoneGlowIsPassedBy) {
    MissionApp game(2);
    game.World().Destroy(game.At("/Items/MainDoorKey/Glow"));
    game.LookAway();
    game.PutUnderReticle("/Items/Stick");
    game.LookAway();
    EXPECT_TRUE(game.At("/Items/Map-Item/Glow").IsActiveSelf());
    EXPECT_TRUE(game.Gone("/Items/MainDoorKey/Glow"));
}

// The map item dropped from the inventory hides the minimap; the menu's use
// of a "Map" entry shows it and the map button, and closes the menu.
TEST(HooksHud, TheMapGoesAndComesThroughTheInventory) {
    MissionApp game(1);
    vk::GameObject& map = game.At("/Items/Map-Item");
    ASSERT_TRUE(game.Interact(map));
    ASSERT_TRUE(game.Interact("/Items/MainDoorKey"));
    vk::GameMenu& menu = game.Get<vk::GameMenu>("/Player/Hud/Menu");
    struct Case {
        const char* item;
        bool drop;  // drop it, else use it
        bool mapShown;
    };
    const Case cases[] = {
        {"Map", true, false},      // the map item leaves: the map goes
        {"Map", false, true},      // picked up again and used: back
        {"Main Key", true, true},  // another item leaves: the map stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.item) + (c.drop ? " dropped" : " used"));
        if (!c.drop) {
            ASSERT_TRUE(game.Interact(map));
        }
        game.At("/UI/Map").SetActive(!c.mapShown);
        menu.Open();
        const auto& entries = menu.GetEntries();
        for (size_t n = 0; n < entries.size(); ++n) {
            if (entries[n].itemName == c.item) menu.Select(static_cast<int>(n));
        }
        ASSERT_EQ(menu.GetSelectedItem(), c.item);
        if (c.drop) {
            menu.DropSelected();
        } else {
            menu.UseSelected();
            EXPECT_FALSE(menu.IsOpen());
            EXPECT_TRUE(game.Active("/UI/Map"));
        }
        game.Frames(1);
        EXPECT_EQ(game.Active("/MiniMap"), c.mapShown);
        menu.Close();
    }
    EXPECT_EQ(MissionApp::CountLog("Map-Item"), 1) << "the dropped map's name";
}

// The map full screen keeps only the map button of the HUD's buttons; back
// in its corner, every button shows again (here without an ad manager, whose
// banner would also leave and return).
TEST(HooksHud, TheFullScreenMapKeepsTheMapButtonAlone) {
    MissionApp game(2);
    vk::Minimap& map = game.Get<vk::Minimap>("/MiniMap");
    const char* buttons[] = {"/UI/Use", "/UI/Interact", "/UI/Map", "/UI/Throw", "/UI/Shot"};
    map.SetFullScreen(true);
    for (const char* button : buttons)
        EXPECT_EQ(game.Active(button), std::string(button) == "/UI/Map") << button;
    map.SetFullScreen(false);
    for (const char* button : buttons) EXPECT_TRUE(game.Active(button)) << button;
}

}  // namespace
