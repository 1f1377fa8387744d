/*
 * Builds the mesh of five basic shapes and checks it from its vertex and index lists alone, with
 * no renderer. A pass over the vertices grows a bounding box and tests the normals' length; a pass
 * over the indices then compares the way each triangle faces with the normals at its corners.
 */
#include "engine/render/mesh.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct Bounds {
    // Starts inside out, so the first vertex replaces both corners.
    vk::Vec3 min{1e9f, 1e9f, 1e9f}, max{-1e9f, -1e9f, -1e9f};
};

TEST(Mesh, ShapesHaveTheUsualSizesAndFaceOutwards) {
    struct Case {
        vk::MeshKind kind;
        vk::Vec3 min, max;
    } cases[] = {
        {vk::MeshKind::Box, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},     // a unit cube
        {vk::MeshKind::Plane, {-5, 0, -5}, {5, 0, 5}},                      // 10 x 10 on the ground
        {vk::MeshKind::Sphere, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},  // diameter 1
        {vk::MeshKind::Capsule, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},       // 2 tall, 1 across
        {vk::MeshKind::Cylinder, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},      // 2 tall, 1 across
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        const vk::Mesh mesh = vk::MakeMesh(c.kind);
        ASSERT_FALSE(mesh.indices.empty());
        // Whole triangles only, or the loop below would read past the end at n + 2.
        ASSERT_EQ(mesh.indices.size() % 3, 0u);
        Bounds b;
        for (const vk::MeshVertex& v : mesh.vertices) {
            b.min = vk::Min(b.min, v.position);
            b.max = vk::Max(b.max, v.position);
            EXPECT_NEAR(vk::Length(v.normal), 1, 1e-4);
        }
        EXPECT_NEAR(b.min.x, c.min.x, 1e-3);
        EXPECT_NEAR(b.min.y, c.min.y, 1e-3);
        EXPECT_NEAR(b.min.z, c.min.z, 1e-3);
        EXPECT_NEAR(b.max.x, c.max.x, 1e-3);
        EXPECT_NEAR(b.max.y, c.max.y, 1e-3);
        EXPECT_NEAR(b.max.z, c.max.z, 1e-3);
        // The renderer culls by winding: every triangle must turn towards its normals.
        int wrong = 0;
        for (size_t n = 0; n < mesh.indices.size(); n += 3) {
            ASSERT_LT(mesh.indices[n + 2], mesh.vertices.size());
            const vk::MeshVertex& a = mesh.vertices[mesh.indices[n]];
            const vk::MeshVertex& b2 = mesh.vertices[mesh.indices[n + 1]];
            const vk::MeshVertex& c2 = mesh.vertices[mesh.indices[n + 2]];
            // The order of the corners sets the sign: edges (0, 0, 1) and (1, 0, 0) give (0, 1,
            // 0), facing up; swapped, they face down.
            const vk::Vec3 face = vk::Cross(b2.position - a.position, c2.position - a.position);
            if (vk::Length(face) < 1e-7f) continue;  // the poles' slivers
            // Only the sign matters, so the sum of the normals needs no scaling.
            if (vk::Dot(face, a.normal + b2.normal + c2.normal) <= 0) ++wrong;
        }
        EXPECT_EQ(wrong, 0);
    }
}

}  // namespace
