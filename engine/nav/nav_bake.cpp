/*
 * Stores a built polygon mesh on disk and decides whether a stored one still fits the scene.
 * Baking and checking gather the surface's geometry and configuration the same way, then hash them
 * into a key. The writer puts the key ahead of the mesh arrays; the reader compares it before
 * allocating a mesh. Writer, reader and hash each depend on a fixed order of fields, so a change
 * of layout needs a new version in the magic word.
 */
#include "engine/nav/nav_bake.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/nav/detour.h"
#include "engine/nav/nav_geometry.h"
#include "engine/nav/nav_mesh_surface.h"
#include "engine/nav/nav_recast.h"
#include "engine/nav/nav_settings.h"

namespace vk {
namespace {

// A local static is built at its first use, so the folder can be set even while other globals are
// being constructed.
std::string& AssetDir() {
    static std::string dir;
    return dir;
}

// The file: a magic word with the format's version, the key, then Recast's
// polygon mesh and its height detail, every number little-endian as the
// machine holds it (the game's machines are).
constexpr char kMagic[8] = {'V', 'K', 'N', 'A', 'V', 'M', 'S', '1'};

// FNV-1a over the bytes of every number, in a fixed order.
class Hasher {
public:
    // Takes the value's raw bytes, so pass plain numbers one at a time: a struct's padding could
    // make equal inputs hash differently.
    template <class T>
    void Add(const T& value) {
        unsigned char bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T));
        for (unsigned char b : bytes) hash_ = (hash_ ^ b) * 0x100000001b3ull;
    }
    uint64_t Get() const { return hash_; }

private:
    uint64_t hash_ = 0xcbf29ce484222325ull;
};

class Writer {
public:
    template <class T>
    void Add(const T& value) {
        const auto* p = reinterpret_cast<const char*>(&value);
        bytes_.insert(bytes_.end(), p, p + sizeof(T));
    }
    // Writes no length: the reader works it out from the counts stored before the arrays.
    template <class T>
    void AddArray(const T* values, size_t count) {
        if (count == 0) return;
        const auto* p = reinterpret_cast<const char*>(values);
        bytes_.insert(bytes_.end(), p, p + sizeof(T) * count);
    }
    const std::vector<char>& GetBytes() const { return bytes_; }

private:
    std::vector<char> bytes_;
};

class Reader {
public:
    explicit Reader(std::vector<char> bytes) : bytes_(std::move(bytes)) {}
    template <class T>
    bool Read(T& value) {
        if (bytes_.size() - at_ < sizeof(T)) return false;
        std::memcpy(&value, bytes_.data() + at_, sizeof(T));
        at_ += sizeof(T);
        return true;
    }
    // Into Recast's own allocation, which its free functions release.
    template <class T>
    bool ReadArray(T*& values, size_t count) {
        values = nullptr;
        if (count == 0) return true;
        // Dividing the bytes left avoids the overflow that multiplying count by the size could
        // give. With 10 bytes left and 4-byte values, a count of 2 passes and 3 fails.
        if (count > (bytes_.size() - at_) / sizeof(T)) return false;
        values = static_cast<T*>(rcAlloc(sizeof(T) * count, RC_ALLOC_PERM));
        if (!values) return false;
        std::memcpy(values, bytes_.data() + at_, sizeof(T) * count);
        at_ += sizeof(T) * count;
        return true;
    }
    bool AtEnd() const { return at_ == bytes_.size(); }

private:
    std::vector<char> bytes_;
    size_t at_ = 0;
};

// Without the test a negative count would turn into a huge size_t.
size_t Count(int n) {
    return n > 0 ? static_cast<size_t>(n) : 0;
}

// A count read from the file: not negative, and not past what a mesh of
// Recast's 16-bit vertex indices holds.
bool Sane(int n) {
    return n >= 0 && n <= (1 << 24);
}

bool Gathered(World& world, nav::Geometry& geometry, rcConfig& cfg, std::string& error) {
    NavMeshSurface* surface = world.FindObjectOfType<NavMeshSurface>();
    if (!surface) {
        error = "the scene has no active NavMeshSurface";
        return false;
    }
    geometry = nav::Gather(world, *surface);
    // A bake has to come from the colliders and not from an earlier baked file, so the name is
    // dropped.
    geometry.bakedFile.clear();
    if (!geometry.HasGround()) {
        error = "no walkable ground among the static colliders";
        return false;
    }
    if (!nav::MakeConfig(*surface, geometry, cfg)) {
        error = "the level is too large for the cell size";
        return false;
    }
    return true;
}

}  // namespace

void SetNavMeshAssetDir(std::string dir) {
    AssetDir() = std::move(dir);
}

const std::string& GetNavMeshAssetDir() {
    return AssetDir();
}

namespace nav {

// The order and types of the fields are part of the key: changing either makes existing files
// stale. The sizes of the vertex, index and column lists go in ahead of their elements, to mark
// where one list ends and the next begins.
uint64_t HashBuildInput(const rcConfig& cfg, const Geometry& geometry) {
    Hasher h;
    h.Add(kMagic);
    for (int v : {cfg.width, cfg.height, cfg.borderSize, cfg.walkableHeight, cfg.walkableClimb,
                  cfg.walkableRadius, cfg.maxEdgeLen, cfg.minRegionArea, cfg.mergeRegionArea,
                  cfg.maxVertsPerPoly})
        h.Add(v);
    for (float v : {cfg.cs, cfg.ch, cfg.walkableSlopeAngle, cfg.maxSimplificationError,
                    cfg.detailSampleDist, cfg.detailSampleMaxError})
        h.Add(v);
    for (int n = 0; n < 3; ++n) h.Add(cfg.bmin[n]), h.Add(cfg.bmax[n]);
    h.Add(geometry.vertices.size());
    for (const Vec3& v : geometry.vertices) h.Add(v.x), h.Add(v.y), h.Add(v.z);
    h.Add(geometry.indices.size());
    for (int i : geometry.indices) h.Add(i);
    for (unsigned char a : geometry.areas) h.Add(a);
    h.Add(geometry.columns.size());
    for (const Column& c : geometry.columns) {
        for (float v : {c.x, c.z, c.ax, c.az, c.halfX, c.halfZ, c.bottom, c.top}) h.Add(v);
        h.Add(c.area);
    }
    return h.Get();
}

// The arrays follow a fixed header: 8 bytes of magic, 8 of key, four ints and nine floats make 68.
// With 100 vertices of three 16-bit numbers, the vertices fill bytes 68 to 667 and the polygons
// start at 668.
bool WriteBakedPolyMesh(const std::string& path, uint64_t key, const PolyMesh& poly,
                        std::string& error) {
    const rcPolyMesh& m = *poly.mesh;
    const rcPolyMeshDetail& d = *poly.detail;
    Writer w;
    w.Add(kMagic);
    w.Add(key);
    for (int v : {m.nverts, m.npolys, m.nvp, m.borderSize}) w.Add(v);
    for (float v : {m.bmin[0], m.bmin[1], m.bmin[2], m.bmax[0], m.bmax[1], m.bmax[2], m.cs, m.ch,
                    m.maxEdgeError})
        w.Add(v);
    w.AddArray(m.verts, Count(m.nverts) * 3);
    // Each polygon takes 2 * nvp entries: its vertex indices, padded with RC_MESH_NULL_IDX, then
    // the neighbours across its edges.
    w.AddArray(m.polys, Count(m.npolys) * 2 * Count(m.nvp));
    w.AddArray(m.regs, Count(m.npolys));
    w.AddArray(m.flags, Count(m.npolys));
    w.AddArray(m.areas, Count(m.npolys));
    for (int v : {d.nmeshes, d.nverts, d.ntris}) w.Add(v);
    // Four numbers for each polygon: first detail vertex, vertex count, first triangle, triangle
    // count.
    w.AddArray(d.meshes, Count(d.nmeshes) * 4);
    w.AddArray(d.verts, Count(d.nverts) * 3);
    w.AddArray(d.tris, Count(d.ntris) * 4);

    // Through a temporary file renamed over the old one: a reader never sees half a mesh.
    std::error_code ec;
    const std::filesystem::path target(path);
    if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), ec);
    const std::string temporary = path + ".tmp";
    {
        // The inner scope closes the file before the rename. A failed open makes the flush fail
        // too, so one test covers both.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(w.GetBytes().data(), static_cast<std::streamsize>(w.GetBytes().size()));
        if (!out.flush()) {
            error = "cannot write " + temporary;
            return false;
        }
    }
    std::filesystem::rename(temporary, target, ec);
    if (ec) {
        error = "cannot rename " + temporary + ": " + ec.message();
        return false;
    }
    return true;
}

// Leaves out untouched when the file is absent, foreign or stale; when the damage shows later,
// both of its pointers end up null.
bool ReadBakedPolyMesh(const std::string& path, uint64_t key, PolyMesh& out, std::string& why) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        why = "no baked mesh";
        return false;
    }
    Reader r(
        std::vector<char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
    char magic[8];
    uint64_t fileKey = 0;
    if (!r.Read(magic) || std::memcmp(magic, kMagic, sizeof magic) != 0 || !r.Read(fileKey)) {
        why = "not a baked mesh";
        return false;
    }
    if (fileKey != key) {
        // CheckBakedNavMesh looks for the word "stale" in this text, so keep it when rewording.
        why = "baked from other geometry or settings (stale)";
        return false;
    }
    out.mesh.reset(rcAllocPolyMesh());
    out.detail.reset(rcAllocPolyMeshDetail());
    rcPolyMesh& m = *out.mesh;
    rcPolyMeshDetail& d = *out.detail;
    // Each later read hangs on ok, so no array is sized from a count that failed its check. An nvp
    // of at least 3 also keeps the modulo below from dividing by zero. With nvp 6, entry 14 gives
    // 14 % 12 = 2, a vertex index to check; entry 20 gives 8, a neighbour, which is skipped.
    bool ok = r.Read(m.nverts) && r.Read(m.npolys) && r.Read(m.nvp) && r.Read(m.borderSize) &&
              Sane(m.nverts) && Sane(m.npolys) && m.nvp >= 3 && m.nvp <= DT_VERTS_PER_POLYGON;
    for (float* v : {&m.bmin[0], &m.bmin[1], &m.bmin[2], &m.bmax[0], &m.bmax[1], &m.bmax[2], &m.cs,
                     &m.ch, &m.maxEdgeError})
        ok = ok && r.Read(*v);
    ok = ok && r.ReadArray(m.verts, Count(m.nverts) * 3) &&
         r.ReadArray(m.polys, Count(m.npolys) * 2 * Count(m.nvp)) &&
         r.ReadArray(m.regs, Count(m.npolys)) && r.ReadArray(m.flags, Count(m.npolys)) &&
         r.ReadArray(m.areas, Count(m.npolys));
    // Not stored in the file: the arrays are allocated for exactly npolys.
    m.maxpolys = m.npolys;
    ok = ok && r.Read(d.nmeshes) && r.Read(d.nverts) && r.Read(d.ntris) && Sane(d.nmeshes) &&
         Sane(d.nverts) && Sane(d.ntris) && d.nmeshes == m.npolys &&
         r.ReadArray(d.meshes, Count(d.nmeshes) * 4) && r.ReadArray(d.verts, Count(d.nverts) * 3) &&
         r.ReadArray(d.tris, Count(d.ntris) * 4) && r.AtEnd();
    // Every polygon's vertices are the mesh's, every detail range within its arrays.
    for (size_t n = 0; ok && n < Count(m.npolys) * 2 * Count(m.nvp); ++n)
        if (n % (2 * Count(m.nvp)) < Count(m.nvp) && m.polys[n] != RC_MESH_NULL_IDX &&
            m.polys[n] >= m.nverts)
            ok = false;
    for (size_t n = 0; ok && n < Count(d.nmeshes); ++n) {
        const unsigned int* range = &d.meshes[n * 4];
        if (range[0] + range[1] > Count(d.nverts) || range[2] + range[3] > Count(d.ntris))
            ok = false;
    }
    // The reset frees the arrays read so far; ReadArray leaves each one either null or allocated
    // by Recast.
    if (!ok) {
        out.mesh.reset();
        out.detail.reset();
        why = "a damaged baked mesh";
        return false;
    }
    return true;
}

}  // namespace nav

// Writes nothing until the build has succeeded, so an earlier file stays in place when the build
// fails.
bool BakeNavMesh(World& world, const std::string& path, std::string& error) {
    nav::Geometry geometry;
    rcConfig cfg;
    if (!Gathered(world, geometry, cfg, error)) return false;
    nav::PolyMesh poly;
    if (!nav::BuildPolyMesh(cfg, geometry, poly)) {
        error = "Recast could not build it (see the nav lines)";
        return false;
    }
    return nav::WriteBakedPolyMesh(path, nav::HashBuildInput(cfg, geometry), poly, error);
}

// Reads the whole file and not just its key, so a damaged one with the right key counts as
// missing. So does a scene that gives nothing to build from.
BakedNavMesh CheckBakedNavMesh(World& world, const std::string& path) {
    nav::Geometry geometry;
    rcConfig cfg;
    std::string why;
    if (!Gathered(world, geometry, cfg, why)) return BakedNavMesh::kMissing;
    nav::PolyMesh poly;
    if (nav::ReadBakedPolyMesh(path, nav::HashBuildInput(cfg, geometry), poly, why))
        return BakedNavMesh::kFresh;
    return why.find("stale") != std::string::npos ? BakedNavMesh::kStale : BakedNavMesh::kMissing;
}

}  // namespace vk
