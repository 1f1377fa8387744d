// The pickup rule in the first-person kit's pickup hook, level by level,
// through the kit itself: the player's interact action on an item.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/progress/data.h"
#include "kits/fps/fps_hooks.h"
#include "kits/fps/interactable.h"
#include "kits/fps/inventory.h"
#include "kits/fps/pickup.h"
#include "tests/game/gameplay/mission_app.h"

namespace {

using missiontest::MissionApp;

const char* const kGlows[] = {"/Items/Map-Item/Glow", "/Items/MainDoorKey/Glow", "/Items/Axe/Glow",
                              "/Items/Gun/Glow", "/Items/BedRoomKey/Glow"};

TEST(HooksPickup, TheGameIsTheKitsHooks) {
    MissionApp game(4);
    EXPECT_EQ(vk::GetFpsHooks(game.World()), &game.Gm());
}

// The first row that matches, and only that one; the kit holds or stores
// the object as usual in every case.
TEST(HooksPickup, EachLevelHasItsPickupRule) {
    struct Case {
        int level;
        const char* item;
        bool wins;
        // The glows destroyed, by the rule or by the win that follows it.
        std::vector<std::string> glowsGone;
        bool useShown;
        bool keyPickOn;  // the key-pick trigger on, the guides swapped
        int axeFound, axeDoorKeyFound;
    };
    const Case cases[] = {
        // Levels 0 and 7: any pickup wins, and the gun's glow goes (level 0's
        // win takes the map's).
        {0, "/Items/Stick", true, {"/Items/Gun/Glow", "/Items/Map-Item/Glow"}, false, false, 0, 0},
        {7, "/Items/Gun", true, {"/Items/Gun/Glow"}, false, false, 0, 0},
        // Level 1: the map offers its use; anything else opens the way to the key.
        {1, "/Items/Map-Item", false, {}, true, false, 0, 0},
        {1, "/Items/Stick", false, {}, false, true, 0, 0},
        // Level 4: the axe wins, and it is found for the rest of the run.
        {4, "/Items/Axe", true, {"/Items/Axe/Glow"}, false, false, 1, 0},
        // Level 3: the torch wins before the key rule is reached.
        {3, "/Items/Torch", true, {}, false, false, 0, 0},
        {3, "/Items/BedRoomKey", false, {"/Items/BedRoomKey/Glow"}, false, false, 0, 1},
        // Level 2: the key's glow goes, nothing is won.
        {2, "/Items/Stick", false, {"/Items/MainDoorKey/Glow"}, false, false, 0, 0},
        // No rule of their own.
        {5, "/Items/Torch", false, {}, false, false, 0, 0},
        {6, "/Items/Stick", false, {}, false, false, 0, 0},
        {8, "/Items/Gun", false, {}, false, false, 0, 0},
        {9, "/Items/CageKey", false, {}, false, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + " " + c.item);
        MissionApp game(c.level);
        std::vector<vk::ObjectRef> glows;
        for (const char* glow : kGlows) glows.push_back(&game.At(glow));
        const vk::ObjectRef item = &game.At(c.item);
        auto* pickup = item->GetComponent<vk::Pickup>();
        ASSERT_TRUE(game.Interact(c.item));
        EXPECT_EQ(MissionApp::CountLog("Vessik: Picked Item!"), 1);
        EXPECT_EQ(game.Ui().isLevelWin, c.wins);
        if (pickup->inventoryItem) {
            EXPECT_EQ(game.Get<vk::Inventory>("/Player").GetCount(pickup->itemName), 1);
        } else {
            EXPECT_EQ(game.Hands().GetHeld(), pickup);
        }
        game.Frames(1);
        for (size_t n = 0; n < glows.size(); ++n)
            EXPECT_EQ(!glows[n], std::count(c.glowsGone.begin(), c.glowsGone.end(), kGlows[n]) == 1)
                << kGlows[n];
        EXPECT_EQ(game.Active("/UI/Use"), c.useShown);
        EXPECT_EQ(game.Active("/Volumes/KeyPick"), c.keyPickOn);
        EXPECT_EQ(game.Active("/Guides/ToInventory"), !c.keyPickOn);
        EXPECT_EQ(game.Active("/Guides/InventoryToHouse"), c.keyPickOn);
        EXPECT_EQ(game::Data::isUserFindAxe, c.axeFound);
        EXPECT_EQ(game::Data::isUserFindAxeDoorKey, c.axeDoorKeyFound);
    }
}

// Level 2: the first pickup takes the key's glow; a second is held as any.
TEST(HooksPickup, ASecondPickupInLevelTwoIsHeldAsAny) {
    MissionApp game(2);
    ASSERT_TRUE(game.Interact("/Items/Stick"));
    game.Frames(1);
    EXPECT_TRUE(game.Gone("/Items/MainDoorKey/Glow"));
    auto& torch = game.Get<vk::Pickup>("/Items/Torch");
    ASSERT_TRUE(game.Interact("/Items/Torch"));
    EXPECT_EQ(game.Hands().GetHeld(), &torch);
    EXPECT_EQ(MissionApp::CountLog("Vessik: Picked Item!"), 2);
    EXPECT_FALSE(game.Ui().isLevelWin);
}

}  // namespace
