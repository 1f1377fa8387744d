#include "engine/render/mesh.h"

#include <cmath>

namespace vk {
namespace {

constexpr int kSegments = 24;  // around the y axis
constexpr int kRings = 16;     // pole to pole of a sphere

// Adds the quad a-b-c-d (counter-clockwise seen from outside) as two triangles.
void AddQuad(Mesh& m, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    m.indices.insert(m.indices.end(), {a, b, c, a, c, d});
}

uint32_t AddVertex(Mesh& m, Vec3 p, Vec3 n, Vec2 uv) {
    m.vertices.push_back({p, n, uv});
    return static_cast<uint32_t>(m.vertices.size() - 1);
}

Mesh MakeBox() {
    Mesh m;
    // Each face: its normal and two axes spanning it, chosen so that
    // Cross(u, v) is the normal.
    struct Face {
        Vec3 n, u, v;
    };
    const Face faces[] = {
        {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
    };
    for (const Face& f : faces) {
        const Vec3 c = f.n * 0.5f;
        const uint32_t a = AddVertex(m, c - f.u * 0.5f - f.v * 0.5f, f.n, {0, 0});
        const uint32_t b = AddVertex(m, c + f.u * 0.5f - f.v * 0.5f, f.n, {1, 0});
        const uint32_t d = AddVertex(m, c + f.u * 0.5f + f.v * 0.5f, f.n, {1, 1});
        const uint32_t e = AddVertex(m, c - f.u * 0.5f + f.v * 0.5f, f.n, {0, 1});
        AddQuad(m, a, b, d, e);
    }
    return m;
}

Mesh MakePlane() {
    Mesh m;
    constexpr int kCells = 10;
    for (int z = 0; z <= kCells; ++z)
        for (int x = 0; x <= kCells; ++x)
            AddVertex(m, {static_cast<float>(x) - 5.0f, 0, static_cast<float>(z) - 5.0f}, {0, 1, 0},
                      {static_cast<float>(x) / kCells, static_cast<float>(z) / kCells});
    auto at = [](int x, int z) { return static_cast<uint32_t>(z * (kCells + 1) + x); };
    // Seen from above (+y), x then z turns the way Cross(z, x) = +y wants.
    for (int z = 0; z < kCells; ++z)
        for (int x = 0; x < kCells; ++x)
            AddQuad(m, at(x, z), at(x, z + 1), at(x + 1, z + 1), at(x + 1, z));
    return m;
}

// One ring of a surface of revolution about y: a circle of kSegments + 1
// vertices (the seam repeats for the texture), its normals tilted to `ny`.
void AddRing(Mesh& m, float y, float radius, float ny, float v) {
    const float nr = std::sqrt(std::fmax(0.0f, 1 - ny * ny));
    for (int s = 0; s <= kSegments; ++s) {
        const float a = 2 * kPi * static_cast<float>(s) / kSegments;
        const float c = std::cos(a), sn = std::sin(a);
        AddVertex(m, {radius * c, y, radius * sn}, {nr * c, ny, nr * sn},
                  {static_cast<float>(s) / kSegments, v});
    }
}

// Joins ring `lower` to ring `lower + 1` (both of kSegments + 1 vertices).
void JoinRings(Mesh& m, uint32_t first, int lower) {
    const uint32_t row = kSegments + 1;
    for (int s = 0; s < kSegments; ++s) {
        const uint32_t a = first + static_cast<uint32_t>(lower) * row + static_cast<uint32_t>(s),
                       b = a + 1;
        // Going up (+y) then along the angle turns outwards: Cross(up, along) points out.
        AddQuad(m, a, a + row, b + row, b);
    }
}

// A sphere of `radius` whose two halves sit `halfHeight` above and below the middle.
Mesh MakeRounded(float radius, float halfHeight) {
    Mesh m;
    const uint32_t first = 0;
    int rings = 0;
    for (int r = 0; r <= kRings; ++r) {
        const float polar = kPi * static_cast<float>(r) / kRings;  // 0 at the bottom
        const float ny = -std::cos(polar);
        const float shift = r < kRings / 2 ? -halfHeight : (r > kRings / 2 ? halfHeight : 0);
        if (r == kRings / 2 && halfHeight > 0) {
            // The straight middle of a capsule: the equator twice, apart.
            AddRing(m, -halfHeight, radius, 0, 0.5f - halfHeight / (2 * radius + 2 * halfHeight));
            AddRing(m, halfHeight, radius, 0, 0.5f + halfHeight / (2 * radius + 2 * halfHeight));
            rings += 2;
            continue;
        }
        const float y = ny * radius + shift;
        AddRing(m, y, radius * std::sin(polar), ny,
                (y + radius + halfHeight) / (2 * (radius + halfHeight)));
        ++rings;
    }
    for (int r = 0; r + 1 < rings; ++r) JoinRings(m, first, r);
    return m;
}

Mesh MakeCylinder() {
    Mesh m;
    AddRing(m, -1, 0.5f, 0, 0);
    AddRing(m, 1, 0.5f, 0, 1);
    JoinRings(m, 0, 0);
    // The two caps, each a fan around its centre with its own flat normal.
    for (float side : {-1.0f, 1.0f}) {
        const Vec3 n{0, side, 0};
        const uint32_t centre = AddVertex(m, {0, side, 0}, n, {0.5f, 0.5f});
        for (int s = 0; s <= kSegments; ++s) {
            const float a = 2 * kPi * static_cast<float>(s) / kSegments;
            AddVertex(m, {0.5f * std::cos(a), side, 0.5f * std::sin(a)}, n,
                      {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
        }
        for (int s = 0; s < kSegments; ++s) {
            const uint32_t a = centre + 1 + static_cast<uint32_t>(s), b = a + 1;
            if (side > 0)
                m.indices.insert(m.indices.end(), {centre, b, a});
            else
                m.indices.insert(m.indices.end(), {centre, a, b});
        }
    }
    return m;
}

}  // namespace

Mesh MakeMesh(MeshKind kind) {
    switch (kind) {
        case MeshKind::Box:
            return MakeBox();
        case MeshKind::Plane:
            return MakePlane();
        case MeshKind::Sphere:
            return MakeRounded(0.5f, 0);
        case MeshKind::Capsule:
            return MakeRounded(0.5f, 0.5f);
        case MeshKind::Cylinder:
            return MakeCylinder();
    }
    return MakeBox();
}

}  // namespace vk
