#include "tools/textures/texture_maker.h"

#include <algorithm>
#include <cstdint>
#include <functional>

namespace vktools {
namespace {

struct Rgb {
    float r, g, b;
};

Rgb Mix(Rgb a, Rgb b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Rgb Scale(Rgb c, float k) {
    return {c.r * k, c.g * k, c.b * k};
}

Rgb Hex(uint32_t rgb) {
    return {static_cast<float>(rgb >> 16 & 0xff) / 255.0f,
            static_cast<float>(rgb >> 8 & 0xff) / 255.0f, static_cast<float>(rgb & 0xff) / 255.0f};
}

// A well-mixed 32-bit hash of a lattice point and a seed.
uint32_t Hash(int x, int y, uint32_t seed) {
    uint32_t h = static_cast<uint32_t>(x) * 0x8da6b343u ^ static_cast<uint32_t>(y) * 0xd8163841u ^
                 seed * 0xcb1ab31fu;
    h ^= h >> 15;
    h *= 0x2c1b3c6du;
    h ^= h >> 12;
    h *= 0x297a2d39u;
    h ^= h >> 15;
    return h;
}

// 0..1 from the hash.
float Random(int x, int y, uint32_t seed) {
    return static_cast<float>(Hash(x, y, seed) & 0xffffff) / static_cast<float>(0xffffff);
}

int Wrap(int v, int period) {
    return ((v % period) + period) % period;
}

// Value noise on a lattice of cellsX by cellsY over the unit square, wrapping
// at its edges so the texture tiles; u, v in 0..1.
float Noise(float u, float v, int cellsX, int cellsY, uint32_t seed) {
    const float x = u * static_cast<float>(cellsX);
    const float y = v * static_cast<float>(cellsY);
    const int x0 = static_cast<int>(x) - (x < 0 ? 1 : 0);
    const int y0 = static_cast<int>(y) - (y < 0 ? 1 : 0);
    float fx = x - static_cast<float>(x0);
    float fy = y - static_cast<float>(y0);
    fx = fx * fx * (3 - 2 * fx);
    fy = fy * fy * (3 - 2 * fy);
    auto at = [&](int i, int j) { return Random(Wrap(i, cellsX), Wrap(j, cellsY), seed); };
    const float top = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * fx;
    const float bottom = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * fx;
    return top + (bottom - top) * fy;
}

// Octaves of noise, 0..1 around 0.5.
float Fractal(float u, float v, int cells, int octaves, uint32_t seed) {
    float sum = 0;
    float weight = 0.5f;
    float total = 0;
    for (int o = 0; o < octaves; ++o) {
        sum += Noise(u, v, cells << o, cells << o, seed + static_cast<uint32_t>(o) * 101u) * weight;
        total += weight;
        weight *= 0.5f;
    }
    return sum / total;
}

// A triangle wave, 0..1..0 over one period: grain lines without library maths.
float Triangle(float x) {
    const float f = x - static_cast<float>(static_cast<int>(x)) + (x < 0 ? 1.0f : 0.0f);
    return f < 0.5f ? f * 2 : 2 - f * 2;
}

vk::Pixels Draw(int size, const std::function<Rgb(int x, int y, float& alpha)>& shade) {
    vk::Pixels p;
    p.width = size;
    p.height = size;
    p.rgba.resize(static_cast<size_t>(size) * static_cast<size_t>(size) * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float alpha = 1;
            const Rgb c = shade(x, y, alpha);
            const size_t at =
                (static_cast<size_t>(y) * static_cast<size_t>(size) + static_cast<size_t>(x)) * 4;
            auto byte = [](float v) {
                return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
            };
            p.rgba[at] = byte(c.r);
            p.rgba[at + 1] = byte(c.g);
            p.rgba[at + 2] = byte(c.b);
            p.rgba[at + 3] = byte(alpha);
        }
    return p;
}

constexpr int kSize = 128;

float U(int x) {
    return (static_cast<float>(x) + 0.5f) / kSize;
}

// Red-brown bricks in a running bond, 8 courses a tile, light mortar.
vk::Pixels Brick() {
    return Draw(kSize, [](int x, int y, float&) {
        const int course = y / 16;
        const int shift = course % 2 == 0 ? 0 : 16;
        const int column = Wrap(x + shift, kSize) / 32;
        const int bx = Wrap(x + shift, kSize) % 32;
        const int by = y % 16;
        const float grain = Fractal(U(x), U(y), 16, 3, 7);
        if (bx < 2 || by < 2) return Scale(Hex(0xc9c0b2), 0.85f + 0.25f * grain);
        const float tone = Random(column, course, 11);
        Rgb base = Mix(Hex(0xa5472f), Hex(0xc4683f), tone);
        if (Random(column, course, 12) > 0.85f) base = Hex(0x8a3a2a);
        // Edges a touch darker, as worn bricks are.
        const float edge = (bx < 4 || by < 4 || bx > 29 || by > 13) ? 0.9f : 1.0f;
        return Scale(base, edge * (0.82f + 0.36f * grain));
    });
}

// Smooth warm plaster, mottled and faintly grained.
vk::Pixels Plaster() {
    return Draw(kSize, [](int x, int y, float&) {
        const float mottle = Fractal(U(x), U(y), 4, 4, 21);
        const float grain = Random(x, y, 22);
        return Scale(Mix(Hex(0xe4dccb), Hex(0xf4eee2), mottle), 0.94f + 0.08f * grain);
    });
}

// Planks across the tile, four of them, each its own tone, grain running
// along them and dark joints between.
vk::Pixels Wood() {
    return Draw(kSize, [](int x, int y, float&) {
        const int plank = y / 32;
        const int py = y % 32;
        const int offset = static_cast<int>(Random(plank, 0, 31) * kSize);
        const int end = Wrap(x + offset, kSize);
        if (py < 1 || end < 1) return Hex(0x4a3020);
        const float tone = Random(plank, 1, 32);
        const float warp = Fractal(U(x), U(y), 4, 2, 33 + static_cast<uint32_t>(plank));
        const float lines = Triangle(static_cast<float>(py) / 5.0f + warp * 3.0f);
        Rgb base = Mix(Hex(0x9a6a3e), Hex(0xc08a55), tone);
        base = Mix(base, Hex(0x6e4526), 0.35f * lines * lines);
        return Scale(base, 0.9f + 0.15f * Fractal(U(x), U(y), 32, 2, 34));
    });
}

// Glazed tiles, 4 a side, cream with a cool blue every so often, grey grout.
vk::Pixels Tiles() {
    return Draw(kSize, [](int x, int y, float&) {
        const int tx = x / 32;
        const int ty = y / 32;
        const int lx = x % 32;
        const int ly = y % 32;
        if (lx < 2 || ly < 2) return Scale(Hex(0x9c9a94), 0.95f + 0.1f * Random(x, y, 41));
        Rgb base = (tx + ty) % 2 == 0 ? Hex(0xf1ece0) : Hex(0xd9e4ea);
        base = Scale(base, 0.95f + 0.06f * Random(tx, ty, 42));
        // A soft highlight towards the top-left of each tile, as glaze has.
        const float shine = static_cast<float>(64 - lx - ly) / 64.0f;
        return Mix(base, Hex(0xffffff), std::max(0.0f, shine) * 0.18f);
    });
}

// A lawn: greens of several scales and a fleck of blades.
vk::Pixels Grass() {
    return Draw(kSize, [](int x, int y, float&) {
        const float broad = Fractal(U(x), U(y), 4, 3, 51);
        const float fine = Fractal(U(x), U(y), 32, 2, 52);
        Rgb base = Mix(Hex(0x5f8f3e), Hex(0x86b255), broad);
        base = Scale(base, 0.85f + 0.3f * fine);
        if (Random(x, y, 53) > 0.93f) base = Mix(base, Hex(0xb8d77a), 0.6f);
        if (Random(x, y, 54) > 0.96f) base = Scale(base, 0.7f);
        return base;
    });
}

// Gravel: pebbles of greys and beiges packed on a darker bed.
vk::Pixels Gravel() {
    return Draw(kSize, [](int x, int y, float&) {
        // Each cell of 8 px holds a pebble placed at random within it; a pixel
        // takes the nearest pebble of its own and the neighbouring cells.
        float best = 1e9f;
        uint32_t id = 0;
        for (int j = -1; j <= 1; ++j)
            for (int i = -1; i <= 1; ++i) {
                const int cx = x / 8 + i;
                const int cy = y / 8 + j;
                const int wx = Wrap(cx, kSize / 8);
                const int wy = Wrap(cy, kSize / 8);
                const float px = static_cast<float>(cx * 8) + Random(wx, wy, 61) * 8;
                const float py = static_cast<float>(cy * 8) + Random(wx, wy, 62) * 8;
                const float dx = static_cast<float>(x) + 0.5f - px;
                const float dy = static_cast<float>(y) + 0.5f - py;
                const float d = dx * dx + dy * dy;
                if (d < best) {
                    best = d;
                    id = Hash(wx, wy, 63);
                }
            }
        const float tone = static_cast<float>(id & 0xff) / 255.0f;
        Rgb stone = Mix(Hex(0x918b80), Hex(0xbab1a1), tone);
        if ((id >> 8 & 3) == 0) stone = Mix(stone, Hex(0xa88e6a), 0.5f);
        const float radius = 12 + static_cast<float>(id >> 10 & 7);
        if (best > radius) return Scale(Hex(0x7a7266), 0.9f + 0.2f * Random(x, y, 64));
        // Lit from the top-left: a pebble's upper part is lighter.
        return Scale(stone, 1.05f - 0.25f * best / radius);
    });
}

// Brushed steel: blue-grey with streaks along x and a few scratches.
vk::Pixels Metal() {
    return Draw(kSize, [](int x, int y, float&) {
        // Long streaks: 4 cells across, 64 down.
        const float streak =
            0.6f * Noise(U(x), U(y), 4, 64, 71) + 0.4f * Noise(U(x), U(y), 8, 128, 74);
        const float patch = Fractal(U(x), U(y), 4, 3, 72);
        Rgb base = Mix(Hex(0x7f8790), Hex(0xa9b1ba), patch);
        base = Scale(base, 0.9f + 0.2f * streak);
        if (Random(x / 16, y, 73) > 0.985f) base = Mix(base, Hex(0xd8dde2), 0.5f);
        return base;
    });
}

// Roof tiles: overlapping rows of rounded shingles, terracotta.
vk::Pixels Roof() {
    return Draw(kSize, [](int x, int y, float&) {
        const int row = y / 16;
        const int shift = row % 2 == 0 ? 0 : 8;
        const int lx = Wrap(x + shift, kSize) % 16;
        const int ly = y % 16;
        const int which = Wrap(x + shift, kSize) / 16;
        const float tone = Random(which, row, 81);
        Rgb base = Mix(Hex(0x9c4a32), Hex(0xbf6a42), tone);
        // Shade towards each shingle's lower edge and its sides.
        const float down = static_cast<float>(ly) / 16.0f;
        const float side = static_cast<float>(std::min(lx, 15 - lx)) / 8.0f;
        base = Scale(base, 1.05f - 0.35f * down * down - 0.15f * (1 - side));
        return Scale(base, 0.92f + 0.12f * Fractal(U(x), U(y), 16, 2, 82));
    });
}

// Woven cloth: a fine weave of warp and weft, light so a tint colours it.
vk::Pixels Fabric() {
    return Draw(kSize, [](int x, int y, float&) {
        const bool over = ((x / 2) + (y / 2)) % 2 == 0;
        const float thread = over ? 0.96f : 0.84f;
        const float soft = Fractal(U(x), U(y), 8, 3, 91);
        return Scale(Mix(Hex(0xc8c4d8), Hex(0xe6e2f0), soft), thread);
    });
}

// Bars: one upright bar across the tile's middle, clear on either side.
vk::Pixels Bars() {
    return Draw(64, [](int x, int, float& alpha) {
        const int d = x < 32 ? 32 - x : x - 31;
        alpha = d <= 5 ? 1.0f : 0.0f;
        // Round: lighter at the middle, darker at the sides.
        return Scale(Hex(0xa4acb6), 1.1f - 0.08f * static_cast<float>(d));
    });
}

// A window: a white frame, two by two panes of dark glass with a soft
// reflection across them, white glazing bars between.
vk::Pixels Window() {
    return Draw(64, [](int x, int y, float&) {
        const Rgb white = Hex(0xf4f1ea);
        if (x < 5 || y < 5 || x > 58 || y > 58) return white;
        if ((x >= 30 && x <= 33) || (y >= 30 && y <= 33)) return Scale(white, 0.95f);
        // A band of sky reflected across the glass, falling to the right.
        const int band = x + y;
        Rgb glass = Mix(Hex(0x2e4a66), Hex(0x4a6a8a), static_cast<float>(y) / 64.0f);
        if (band > 40 && band < 56) glass = Mix(glass, Hex(0xa8c4dc), 0.45f);
        return glass;
    });
}

}  // namespace

std::vector<Texture> MakeTextures() {
    return {{"brick", Brick()},   {"plaster", Plaster()}, {"wood", Wood()},    {"tiles", Tiles()},
            {"grass", Grass()},   {"gravel", Gravel()},   {"metal", Metal()},  {"roof", Roof()},
            {"fabric", Fabric()}, {"bars", Bars()},       {"window", Window()}};
}

}  // namespace vktools
