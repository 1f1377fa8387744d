// The gameplay world's prefabs, placed with the player as a scene would: every
// object that assets/prefabs/world/README.md promises the game is there with
// its tag, layer and starting state, and the doors behave as the game needs.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/anim/timeline.h"
#include "engine/core/game_object.h"
#include "engine/engine_types.h"
#include "engine/nav/nav_bake.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/nav_mesh_surface.h"
#include "engine/scene/scene_file.h"
#include "kits/fps/swinging_door.h"
#include "kits/kit_types.h"
#include "tests/support/world_context.h"

namespace {

const std::string kSource = VESSIK_SOURCE_DIR;

class WorldPrefabs : public ::testing::Test, public vktest::WorldContext {
protected:
    void SetUp() override {
        vk::RegisterEngineTypes();
        vk::RegisterKitTypes();
        std::vector<vk::SceneError> errors;
        // The world and the player, as the gameplay scene places them.
        file_ = vk::SceneFile::Parse(
            R"({"objects": [{"prefab": "world/world"}, {"prefab": "player"}]})", "world.json",
            kSource + "/assets/prefabs", errors);
        ASSERT_TRUE(file_) << (errors.empty() ? "" : errors[0].ToString());
        file_->Instantiate(world);
    }

    vk::GameObject& Get(const std::string& path) {
        vk::GameObject* o = world.Find(path);
        if (!o) throw std::runtime_error("no " + path);
        return *o;
    }

    std::unique_ptr<vk::SceneFile> file_;
};

struct Row {
    std::string field, path, tag, layer, start;
};

// The README's table of references: `| field | path | tag | layer | start | what |`.
std::vector<Row> ReadmeRows() {
    std::ifstream in(kSource + "/assets/prefabs/world/README.md");
    std::vector<Row> rows;
    std::string line;
    auto unquote = [](std::string s) {
        std::string out;
        for (char c : s)
            if (c != '`') out += c;
        while (!out.empty() && out.front() == ' ') out.erase(out.begin());
        while (!out.empty() && out.back() == ' ') out.pop_back();
        return out;
    };
    while (std::getline(in, line)) {
        std::vector<std::string> cells;
        std::stringstream s(line);
        std::string cell;
        while (std::getline(s, cell, '|')) cells.push_back(unquote(cell));
        // A row of the references table: its path cell is a path from the scene's roots.
        if (cells.size() < 7 || cells[2].empty() || cells[2][0] != '/') continue;
        rows.push_back({cells[1], cells[2], cells[3], cells[4], cells[5]});
    }
    return rows;
}

TEST_F(WorldPrefabs, EveryObjectTheReadmeListsIsThereAsItSays) {
    const std::vector<Row> rows = ReadmeRows();
    ASSERT_GE(rows.size(), 40u) << "the README's table was not read";
    for (const Row& row : rows) {
        // "/World/Levels/Level0 … Level9" stands for the ten of them.
        std::vector<std::string> paths{row.path};
        const size_t dots = row.path.find(" … ");
        if (dots != std::string::npos) {
            paths.clear();
            const std::string stem = row.path.substr(0, dots - 1);
            for (int n = 0; n < 10; ++n) paths.push_back(stem + std::to_string(n));
        }
        for (const std::string& path : paths) {
            const vk::GameObject* o = world.Find(path);
            ASSERT_NE(o, nullptr) << row.field << ": no " << path;
            EXPECT_EQ(o->GetTag(), row.tag) << row.field << " " << path;
            EXPECT_EQ(std::to_string(o->GetLayer()), row.layer) << row.field << " " << path;
            EXPECT_EQ(o->IsActiveSelf() ? "on" : "off", row.start) << row.field << " " << path;
        }
    }
}

TEST_F(WorldPrefabs, TheCharactersAnimatorsKnowTheBoolsTheGameSets) {
    struct Case {
        const char* path;
        std::vector<std::string> bools;
    };
    const Case cases[] = {
        // The Joker: the chase and the death, and its follower's walk.
        {"/World/JokerHome/JokerData/Joker", {"IsJokerRunning", "IsJokerDie", "walking"}},
        // The chasing guard.
        {"/World/PrisonYard/ChasingGuard", {"IsRunning", "IsDie"}},
        // The child.
        {"/World/CageRoom/Kid", {"Look"}},
    };
    for (const Case& c : cases) {
        vk::Animator* animator = Get(c.path).GetComponent<vk::Animator>();
        ASSERT_NE(animator, nullptr) << c.path;
        // Each bool set on its own selects a state of its own, named for the motion.
        const std::string idle = animator->GetCurrentState();
        for (const std::string& name : c.bools) {
            animator->SetBool(name, true);
            EXPECT_TRUE(animator->GetBool(name)) << c.path << " has no bool " << name;
            EXPECT_NE(animator->GetCurrentState(), idle) << c.path << " " << name;
            animator->SetBool(name, false);
        }
    }
}

TEST_F(WorldPrefabs, TheInsideDoorsLockedFormLocksItsDoorAsItComesOn) {
    auto& locked = Get("/World/JokerHome/InsideDoorLocked");
    auto* door = Get("/World/JokerHome/InsideDoorLocked/Door").GetComponent<vk::SwingingDoor>();
    ASSERT_NE(door, nullptr);
    Frames(2);
    EXPECT_FALSE(door->IsExternallyLocked()) << "off, it is nobody's business";
    // The game switches the locked form on in level 3 (and the open one off).
    locked.SetActive(true);
    Get("/World/JokerHome/InsideDoorUnlocked").SetActive(false);
    Frames(2);
    EXPECT_TRUE(door->IsExternallyLocked());
    EXPECT_EQ(&locked.GetTransform().GetChild(0)->GetGameObject(), &door->GetGameObject())
        << "the door is the form's first child";
}

TEST_F(WorldPrefabs, TheCageRoomDoorOpensToWhereTheGuardCutsceneSetsIt) {
    // A player opening it swings it to 180 degrees about y, the rotation the
    // end of the guard cutscene gives it outright.
    auto& object = Get("/World/CageRoom/KidCageRoomDoor");
    auto* door = object.GetComponent<vk::SwingingDoor>();
    ASSERT_NE(door, nullptr);
    Frames(1);
    door->Open();
    vktest::WorldContext::Run(1);
    const vk::Vec3 forward = object.GetTransform().GetForward();
    const vk::Vec3 at180 = vk::Euler(0, 180, 0) * vk::Vec3{0, 0, 1};
    EXPECT_NEAR(forward.x, at180.x, 1e-3);
    EXPECT_NEAR(forward.z, at180.z, 1e-3);
}

TEST_F(WorldPrefabs, EachCutsceneRunsItsCourseWithinTwelveSecondsMovingItsCamera) {
    const char* const cutscenes[] = {"KidKidnapCutscene", "GuardCutscene", "PickKeyCutscene",
                                     "LeavingHomeCutscene"};
    for (const char* name : cutscenes) {
        const std::string path = std::string("/World/Cutscenes/") + name;
        auto* timeline = Get(path).GetComponent<vk::Timeline>();
        ASSERT_NE(timeline, nullptr) << path;
        EXPECT_LE(timeline->duration, 12) << path;
        vk::Transform& camera = Get(path + "/Camera").GetTransform();
        const vk::Vec3 start = camera.GetPosition();
        // Switched on as the game does it, it plays to its end.
        Get(path).SetActive(true);
        vktest::WorldContext::Run(timeline->duration + 0.5);
        EXPECT_TRUE(timeline->HasEnded()) << path;
        EXPECT_GT(vk::Distance(camera.GetPosition(), start), 3) << path << ": the camera stood";
        Get(path).SetActive(false);
    }
}

TEST_F(WorldPrefabs, TheMeshJoinsTheHouseToEveryItemDoorVolumeAndStart) {
    // From the house, the mesh's way ends beside each (within 1.5 m across
    // the ground, in reach of the interact ray): the areas are one, through
    // every doorway, whatever its door does.
    const char* const targets[] = {
        "/World/StoreRoom/MainDoorKey",
        "/World/Path/Map-Item",
        "/World/Path/Key",
        "/World/JokerHome/Torch",
        "/World/JokerHome/BedRoomKey",
        "/World/Levels/Level7/ElectricGun",
        "/World/Levels/Level4/Axe",
        "/World/CageRoom/CageLockKey",
        "/World/Levels/Level1/Stick",
        "/World/Levels/Level1/PickKeyTrigger",
        "/World/Levels/Level5/CageRoomTrigger",
        "/World/JokerHome/MainDoorLocked/Leaf",
        "/World/JokerHome/InsideDoorLocked/Door/Leaf",
        "/World/CageRoom/KidCageRoomDoor/Leaf",
        "/World/CageRoom/OpenCloseCage/Cage/Leaf",
        "/World/JokerHome/JokerData/Route/P2",
    };
    std::vector<std::string> all(std::begin(targets), std::end(targets));
    for (int n = 0; n < 10; ++n) all.push_back("/World/StartPoses/Level" + std::to_string(n));
    const vk::Vec3 house = Get("/World/StartPoses/Level0").GetTransform().GetPosition();
    for (const std::string& path : all) {
        vk::Vec3 to = Get(path).GetTransform().GetPosition();
        to.y = 0;  // the floor under it, not a table's top
        std::vector<vk::Vec3> corners;
        ASSERT_TRUE(vk::NavMesh::CalculatePath(world, house, to, corners)) << path;
        const vk::Vec3 end = corners.back();
        EXPECT_LT(std::hypot(end.x - to.x, end.z - to.z), 1.5f)
            << path << ": the way ends at " << end.x << ", " << end.z;
    }
}

TEST_F(WorldPrefabs, TheBakedNavigationMeshIsTheWorldsOwn) {
    // The world's surface reads assets/navmesh/world.bin; a change to the
    // world's colliders or its surface's settings makes it stale.
    auto* surface = Get("/World/NavMesh").GetComponent<vk::NavMeshSurface>();
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->bakedMesh, "world");
    EXPECT_EQ(vk::CheckBakedNavMesh(world, kSource + "/assets/navmesh/world.bin"),
              vk::BakedNavMesh::kFresh)
        << "assets/navmesh/world.bin is stale: run build/dev/vessik_bake_navmesh "
           "assets/demo/world-demo.json assets/navmesh/world.bin";
}

}  // namespace
