#include "tools/icons/icon_maker.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace vktools {
namespace {

constexpr int kSide = 96;

struct P {
    float x, y;
};

P operator-(P a, P b) {
    return {a.x - b.x, a.y - b.y};
}
float Dot(P a, P b) {
    return a.x * b.x + a.y * b.y;
}
float Length(P a) {
    return std::sqrt(Dot(a, a));
}

// Signed distances in icon units (the square is 1 across), negative inside.
float Circle(P p, P c, float r) {
    return Length(p - c) - r;
}

float Box(P p, P c, P half, float round) {
    const P d{std::abs(p.x - c.x) - half.x + round, std::abs(p.y - c.y) - half.y + round};
    const P outside{std::max(d.x, 0.0f), std::max(d.y, 0.0f)};
    return Length(outside) + std::min(std::max(d.x, d.y), 0.0f) - round;
}

// A stroke from a to b with round ends.
float Segment(P p, P a, P b, float r) {
    const P pa = p - a, ba = b - a;
    const float h = std::clamp(Dot(pa, ba) / Dot(ba, ba), 0.0f, 1.0f);
    return Length({pa.x - ba.x * h, pa.y - ba.y * h}) - r;
}

// Any simple polygon, its corners in order.
float Polygon(P p, const std::vector<P>& v) {
    float d = Dot(p - v[0], p - v[0]);
    float s = 1;
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
        const P e = v[j] - v[i], w = p - v[i];
        const float h = std::clamp(Dot(w, e) / Dot(e, e), 0.0f, 1.0f);
        const P b{w.x - e.x * h, w.y - e.y * h};
        d = std::min(d, Dot(b, b));
        const bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}

float Union(float a, float b) {
    return std::min(a, b);
}
float Cut(float a, float b) {
    return std::max(a, -b);
}
float Outline(float d, float half) {
    return std::abs(d) - half;
}

Icon Draw(std::string name, const std::function<float(P)>& shape) {
    Icon icon{std::move(name), {}};
    vk::Pixels& px = icon.pixels;
    px.width = kSide;
    px.height = kSide;
    px.rgba.assign(static_cast<size_t>(kSide * kSide * 4), 255);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            const P p{(static_cast<float>(x) + 0.5f) / kSide,
                      (static_cast<float>(y) + 0.5f) / kSide};
            // One pixel of soft edge, half in and half out.
            const float cover = std::clamp(0.5f - shape(p) * kSide, 0.0f, 1.0f);
            px.rgba[static_cast<size_t>((y * kSide + x) * 4 + 3)] =
                static_cast<uint8_t>(cover * 255 + 0.5f);
        }
    return icon;
}

}  // namespace

std::vector<Icon> MakeIcons() {
    std::vector<Icon> icons;
    // Two upright bars.
    icons.push_back(Draw("pause", [](P p) {
        return Union(Box(p, {0.34f, 0.5f}, {0.1f, 0.32f}, 0.04f),
                     Box(p, {0.66f, 0.5f}, {0.1f, 0.32f}, 0.04f));
    }));
    // A clipboard with a ticked line and two more lines.
    icons.push_back(Draw("task", [](P p) {
        float d = Outline(Box(p, {0.5f, 0.54f}, {0.3f, 0.38f}, 0.06f), 0.045f);
        d = Union(d, Box(p, {0.5f, 0.16f}, {0.13f, 0.07f}, 0.03f));
        d = Union(d, Segment(p, {0.3f, 0.46f}, {0.36f, 0.52f}, 0.035f));
        d = Union(d, Segment(p, {0.36f, 0.52f}, {0.46f, 0.38f}, 0.035f));
        d = Union(d, Segment(p, {0.55f, 0.45f}, {0.68f, 0.45f}, 0.035f));
        d = Union(d, Segment(p, {0.32f, 0.64f}, {0.68f, 0.64f}, 0.035f));
        return Union(d, Segment(p, {0.32f, 0.78f}, {0.6f, 0.78f}, 0.035f));
    }));
    // A map folded in three.
    icons.push_back(Draw("map", [](P p) {
        float d = Polygon(p, {{0.1f, 0.26f}, {0.35f, 0.16f}, {0.35f, 0.74f}, {0.1f, 0.84f}});
        d = Union(d, Polygon(p, {{0.39f, 0.16f}, {0.61f, 0.26f}, {0.61f, 0.84f}, {0.39f, 0.74f}}));
        return Union(d, Polygon(p, {{0.65f, 0.26f}, {0.9f, 0.16f}, {0.9f, 0.74f}, {0.65f, 0.84f}}));
    }));
    // A satchel: a body with a flap and a handle, the inventory.
    icons.push_back(Draw("bag", [](P p) {
        float d = Box(p, {0.5f, 0.6f}, {0.34f, 0.26f}, 0.08f);
        d = Cut(d, Segment(p, {0.2f, 0.5f}, {0.8f, 0.5f}, 0.025f));
        d = Union(d, Box(p, {0.5f, 0.53f}, {0.07f, 0.06f}, 0.02f));
        return Union(d, Outline(Box(p, {0.5f, 0.27f}, {0.16f, 0.12f}, 0.08f), 0.04f));
    }));
    // An eye: look at the map.
    icons.push_back(Draw("use", [](P p) {
        const float almond =
            std::max(Circle(p, {0.5f, 0.9f}, 0.58f), Circle(p, {0.5f, 0.1f}, 0.58f));
        const float eye = Cut(almond, Circle(p, {0.5f, 0.5f}, 0.2f));
        return Union(eye, Circle(p, {0.5f, 0.5f}, 0.11f));
    }));
    // An open hand reaching out.
    icons.push_back(Draw("interact", [](P p) {
        float d = Box(p, {0.52f, 0.66f}, {0.22f, 0.2f}, 0.1f);
        d = Union(d, Segment(p, {0.36f, 0.6f}, {0.36f, 0.3f}, 0.06f));
        d = Union(d, Segment(p, {0.48f, 0.6f}, {0.48f, 0.18f}, 0.06f));
        d = Union(d, Segment(p, {0.6f, 0.6f}, {0.6f, 0.22f}, 0.06f));
        d = Union(d, Segment(p, {0.71f, 0.62f}, {0.71f, 0.34f}, 0.055f));
        return Union(d, Segment(p, {0.33f, 0.74f}, {0.16f, 0.52f}, 0.06f));
    }));
    // An axe: a slanted handle, the blade at its head.
    icons.push_back(Draw("throw", [](P p) {
        const float handle = Segment(p, {0.24f, 0.88f}, {0.62f, 0.18f}, 0.05f);
        const float blade = Polygon(
            p, {{0.5f, 0.2f}, {0.7f, 0.06f}, {0.93f, 0.36f}, {0.84f, 0.5f}, {0.62f, 0.38f}});
        return Union(handle, blade);
    }));
    // A lightning bolt: the electric gun's shot.
    icons.push_back(Draw("shot", [](P p) {
        return Polygon(p, {{0.6f, 0.05f},
                           {0.2f, 0.56f},
                           {0.46f, 0.56f},
                           {0.36f, 0.95f},
                           {0.8f, 0.4f},
                           {0.54f, 0.4f},
                           {0.68f, 0.05f}});
    }));
    // An arrow pointing on.
    icons.push_back(Draw("next", [](P p) {
        const float shaft = Box(p, {0.38f, 0.5f}, {0.22f, 0.09f}, 0.03f);
        return Union(shaft, Polygon(p, {{0.52f, 0.2f}, {0.86f, 0.5f}, {0.52f, 0.8f}}));
    }));
    // A circling arrow: play it again.
    icons.push_back(Draw("restart", [](P p) {
        const float ring = Outline(Circle(p, {0.5f, 0.54f}, 0.3f), 0.065f);
        // The gap at the top right, between straight up and the right.
        const bool inGap = p.x > 0.5f && p.y < 0.54f && (p.x - 0.5f) < (0.54f - p.y) * 1.2f;
        const float arc = inGap ? 1.0f : ring;
        return Union(arc, Polygon(p, {{0.5f, 0.06f}, {0.72f, 0.24f}, {0.5f, 0.42f}}));
    }));
    // A house with its door.
    icons.push_back(Draw("home", [](P p) {
        const float roof = Polygon(p, {{0.5f, 0.1f}, {0.92f, 0.5f}, {0.08f, 0.5f}});
        const float body = Box(p, {0.5f, 0.66f}, {0.28f, 0.24f}, 0.03f);
        return Cut(Union(roof, body), Box(p, {0.5f, 0.76f}, {0.08f, 0.15f}, 0.02f));
    }));
    // A tick.
    icons.push_back(Draw("ok", [](P p) {
        return Union(Segment(p, {0.18f, 0.52f}, {0.42f, 0.76f}, 0.08f),
                     Segment(p, {0.42f, 0.76f}, {0.84f, 0.26f}, 0.08f));
    }));
    // A triangle pointing right: play on.
    icons.push_back(Draw("play", [](P p) {
        return Polygon(p, {{0.28f, 0.14f}, {0.84f, 0.5f}, {0.28f, 0.86f}});
    }));
    return icons;
}

}  // namespace vktools
