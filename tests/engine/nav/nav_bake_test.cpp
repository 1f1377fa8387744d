// Navigation meshes baked ahead: read in place of a build while they match
// the scene, built from the scene as if absent when they do not.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/nav/nav_bake.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/nav_system.h"
#include "tests/engine/physics/physics_world.h"
#include "tests/support/fresh_folder.h"

using vk::Vec3;

namespace {

// A 20 m floor with a wall across its middle, west of x `wallX`'s end, and a
// surface that names its bake "yard".
std::string Yard(float wallX) {
    return R"({"objects": [
        {"name": "Floor", "transform": {"position": [0, -0.5, 0]},
         "components": [{"type": "BoxCollider", "fields": {"size": [20, 1, 20]}}]},
        {"name": "Wall", "transform": {"position": [)" +
           std::to_string(wallX) + R"(, 1.5, 0]},
         "components": [{"type": "BoxCollider", "fields": {"size": [12, 3, 1]}}]},
        {"name": "Nav", "components": [{"type": "NavMeshSurface", "fields":
          {"agentRadius": 0.4, "bakedMesh": "yard"}}]}]})";
}

bool Logged(const std::string& text) {
    for (const vk::LogLine& line : vk::Log::GetLines())
        if (line.text.find(text) != std::string::npos) return true;
    return false;
}

struct Built {
    int polygons = 0;
    std::vector<Vec3> path;  // from the south-west corner to the north-west one
};

class NavBake : public ::testing::Test {
protected:
    void SetUp() override { vk::SetNavMeshAssetDir(folder.GetString()); }
    void TearDown() override { vk::SetNavMeshAssetDir(""); }

    // A fresh world of the yard, its mesh made at the first frame.
    Built Load(float wallX) {
        vktest::PhysicsWorld w;
        vk::Log::Clear();
        w.Build(Yard(wallX));
        w.Frames(1);
        Built b;
        b.polygons = w.world.GetSystem<vk::NavSystem>().GetPolygonCount();
        vk::NavMesh::CalculatePath(w.world, {-8, 0, -8}, {-8, 0, 8}, b.path);
        return b;
    }

    void Bake(float wallX) {
        vktest::PhysicsWorld w;
        w.Build(Yard(wallX));
        std::string error;
        ASSERT_TRUE(vk::BakeNavMesh(w.world, File(), error)) << error;
        EXPECT_EQ(vk::CheckBakedNavMesh(w.world, File()), vk::BakedNavMesh::kFresh);
    }

    std::string File() const { return folder.GetString() + "/yard.bin"; }

    vktest::FreshFolder folder{"navmesh"};
};

TEST_F(NavBake, AFreshBakeIsReadAndGivesTheBuiltMesh) {
    // The wall's west end at x -4: the way from the south-west corner to the
    // north-west one is straight past it.
    const Built built = Load(2);
    EXPECT_TRUE(Logged("no baked mesh; the mesh is built from the scene"));
    Bake(2);
    const Built baked = Load(2);
    EXPECT_TRUE(Logged("the navigation mesh baked in " + File()));
    EXPECT_FALSE(Logged("built from the scene"));
    EXPECT_EQ(baked.polygons, built.polygons);
    ASSERT_EQ(baked.path.size(), built.path.size());
    for (size_t n = 0; n < built.path.size(); ++n)
        EXPECT_LT(vk::Distance(baked.path[n], built.path[n]), 1e-4f) << "corner " << n;
}

TEST_F(NavBake, AStaleOrDamagedBakeIsBuiltFromTheSceneInstead) {
    struct Case {
        const char* what;
        float wallX;                                    // where the scene's wall is when it loads
        std::function<void(const std::string&)> spoil;  // done to the file after the bake
        const char* logged;
    };
    const Case cases[] = {
        // The wall moved 6 m west after the bake: it now closes the straight way.
        {"moved wall", -4, [](const std::string&) {}, "baked from other geometry or settings"},
        // The file cut short.
        {"cut short", 2,
         [](const std::string& path) {
             std::filesystem::resize_file(path, std::filesystem::file_size(path) / 2);
         },
         "a damaged baked mesh"},
        // Another file under the name.
        {"not a bake", 2, [](const std::string& path) { std::ofstream(path) << "hello"; },
         "not a baked mesh"},
    };
    for (const Case& c : cases) {
        Bake(2);
        c.spoil(File());
        const Built loaded = Load(c.wallX);
        EXPECT_TRUE(Logged(c.logged)) << c.what;
        EXPECT_TRUE(Logged("the mesh is built from the scene")) << c.what;
        // What loaded is the scene's own mesh, as a build without any bake gives it.
        std::filesystem::remove(File());
        const Built own = Load(c.wallX);
        EXPECT_EQ(loaded.polygons, own.polygons) << c.what;
        EXPECT_EQ(loaded.path.size(), own.path.size()) << c.what;
    }
    // The moved wall's mesh sends the way round its west end, the baked one did not.
    EXPECT_GT(Load(-4).path.size(), Load(2).path.size());
}

}  // namespace
