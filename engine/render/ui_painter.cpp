/*
 * Paints a list of laid-out UI items into an ImGui draw list. Each item goes by the type of its
 * graphic to text, particles, a picture or a plain shape, in list order, so later items cover
 * earlier ones. Item rectangles are in pixels while the draw list takes points, so each painter
 * multiplies by 1 / pixelsPerPoint just before drawing. Choosing a font size and breaking text
 * into lines are separate functions that draw nothing.
 */
#include "engine/render/ui_painter.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <iterator>

#include "engine/anim/particle_system.h"
#include "engine/render/renderer.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_particles.h"

namespace vk {
namespace {

ImU32 ToImColor(Color c) {
    return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a));
}

// A null font counts as size 0, which keeps the indices of both lists equal. It can still be
// picked as the last resort, so the caller has to test the result.
ImFont* PickFont(const std::vector<ImFont*>& fonts, float pixels) {
    std::vector<float> sizes;
    for (const ImFont* font : fonts) sizes.push_back(font ? font->FontSize : 0);
    return fonts.empty() ? nullptr : fonts[PickFontSize(sizes, pixels)];
}

void PaintText(const Text& text, const UiDrawItem& item, const UiPaintTarget& target) {
    const float size = std::max(1.0f, static_cast<float>(text.fontSize) * item.scale);
    ImFont* font = PickFont(target.fonts, size);
    if (text.text.empty() || !font) return;
    // Layout is done in pixels and only the drawing call is in points: at 2 pixels a point, a 30
    // pixel font is drawn at 15.
    const float k = 1 / target.pixelsPerPoint;
    std::vector<TextLine> lines = LayOutText(*font, size, text.text, text.wrap, item.rect.width);
    const float height = size * static_cast<float>(lines.size());
    // The alignment is read as a cell of a 3 x 3 grid, row by row: 5 gives column 2 and row 1,
    // right and middle.
    const int anchor = static_cast<int>(text.alignment);
    const int column = anchor % 3,
              row = anchor / 3;  // 0 left/upper, 1 centre/middle, 2 right/lower
    // Text taller than its rectangle is not cut: the offset turns negative, and middle text spills
    // out equally above and below.
    float y = item.rect.y + (row == 0   ? 0
                             : row == 1 ? (item.rect.height - height) / 2
                                        : item.rect.height - height);
    const ImU32 color = ToImColor(item.color);
    for (const TextLine& line : lines) {
        const float x = item.rect.x + (column == 0   ? 0
                                       : column == 1 ? (item.rect.width - line.width) / 2
                                                     : item.rect.width - line.width);
        target.list->AddText(font, size * k, ImVec2(x * k, y * k), color, line.begin, line.end);
        y += size;
    }
}

// A plain panel in its shape, in points; `unit` is a reference unit's points.
void PaintShape(ImageShape shape, ImVec2 min, ImVec2 max, float unit, ImU32 color,
                ImDrawList& list) {
    // Sizes follow the shorter side. With `unit` at 1, a rounded panel 80 high has corners of 20,
    // and one 200 high has 28 instead of 50.
    const float shorter = std::min(max.x - min.x, max.y - min.y);
    const ImVec2 centre((min.x + max.x) / 2, (min.y + max.y) / 2);
    switch (shape) {
        case ImageShape::Rectangle:
            list.AddRectFilled(min, max, color);
            break;
        case ImageShape::Rounded:
            // A large card keeps corners of a button's size.
            list.AddRectFilled(min, max, color, std::min(shorter / 4, 28 * unit));
            break;
        case ImageShape::Circle:
            list.AddCircleFilled(centre, shorter / 2, color, 48);
            break;
        case ImageShape::Ring: {
            // ImGui centres a stroke on its radius, so half the thickness is taken off to keep the
            // outer edge inside the panel: for 80 the stroke is 10, the radius 35 and the outer
            // edge 40.
            const float thickness = shorter / 8;
            list.AddCircle(centre, (shorter - thickness) / 2, color, 48, thickness);
            break;
        }
    }
}

// Confetti: each particle a small square in one of a few bright colours (by
// where it was born, so it keeps its colour), falling with its age and fading.
void PaintParticles(const UiParticles& look, const UiDrawItem& item, const UiPaintTarget& target) {
    const auto* effect = look.GetGameObject().GetComponent<ParticleSystem>();
    if (!effect || !effect->IsEnabled()) return;
    static const Color kPalette[] = {{1.0f, 0.82f, 0.25f, 1},  {0.35f, 0.85f, 0.45f, 1},
                                     {0.3f, 0.65f, 1.0f, 1},   {1.0f, 0.45f, 0.4f, 1},
                                     {0.95f, 0.55f, 0.95f, 1}, {1, 1, 1, 1}};
    const float k = 1 / target.pixelsPerPoint;
    // Keeps a radius of zero out of the divisions below.
    const float radius = std::max(effect->radius, 0.001f);
    const float side = look.size * item.scale;
    for (const Particle& p : effect->GetParticles()) {
        // Maps -radius..radius to 0..1 across the rectangle. The y axis is flipped because the
        // screen's runs downwards.
        const float fx = 0.5f + p.position.x / radius * 0.5f;
        const float fy = 0.5f - p.position.y / radius * 0.5f;
        const float age = static_cast<float>(p.age);
        const float x = item.rect.x + fx * item.rect.width;
        const float y = item.rect.y + fy * item.rect.height + age * look.fallSpeed * item.scale;
        // Runs from 1 at birth to 0 at the end of the lifetime; without a lifetime a piece does
        // not fade.
        const float life = effect->lifetime > 0 ? 1 - age / effect->lifetime : 1;
        const size_t pick = static_cast<size_t>((fx + fy) * 997) % std::size(kPalette);
        Color c = kPalette[pick];
        // Full opacity lasts until a third of the lifetime has passed, then falls evenly: at life
        // 0.5 the factor is 0.75.
        c.a = item.color.a * std::clamp(life * 1.5f, 0.0f, 1.0f);
        // A piece turns as it falls: wide, then narrow.
        const float turn = 0.35f + 0.65f * std::abs(std::fmod(age * 3 + fx * 5, 2.0f) - 1);
        const ImVec2 min((x - side * turn / 2) * k, (y - side / 2) * k);
        const ImVec2 max((x + side * turn / 2) * k, (y + side / 2) * k);
        target.list->AddRectFilled(min, max, ToImColor(c));
    }
}

}  // namespace

// Takes the first size that is large enough, so that glyphs are shrunk rather than enlarged; the
// list should therefore ascend. From 16, 32 and 64, 20 pixels picks index 1 and 100 picks index 2.
// An empty list also gives 0, so check for that before indexing.
size_t PickFontSize(const std::vector<float>& sizes, float pixels) {
    for (size_t n = 0; n < sizes.size(); ++n)
        if (sizes[n] >= pixels) return n;
    return sizes.empty() ? 0 : sizes.size() - 1;
}

// The lines point into `text`, which has to outlive them unchanged. Widths are in the same unit as
// `size`.
std::vector<TextLine> LayOutText(const ImFont& font, float size, const std::string& text, bool wrap,
                                 float width) {
    std::vector<TextLine> lines;
    const char* at = text.c_str();
    const char* end = at + text.size();
    const float scale = size / font.FontSize;
    // `<=` gives an empty text one empty line, and a text ending in a newline an empty last line.
    while (at <= end) {
        const char* lineEnd = at;
        while (lineEnd < end && *lineEnd != '\n') ++lineEnd;
        // Within one paragraph, break where the next word would not fit.
        const char* start = at;
        // The body runs at least once, so a blank paragraph still takes up a line.
        do {
            const char* stop = lineEnd;
            if (wrap && width > 0) {
                stop = font.CalcWordWrapPositionA(scale, start, lineEnd, width);
                // Without this step forward the loop would never end.
                if (stop == start) stop = start + 1;  // a single glyph wider than the rect
                // On an empty paragraph the step above passes the end, and this brings it back.
                if (stop > lineEnd) stop = lineEnd;
            }
            // Spaces at the end are left out of the measured width, as they would push centred and
            // right-aligned lines to the left.
            const char* trimmed = stop;
            while (trimmed > start && trimmed[-1] == ' ') --trimmed;
            lines.push_back(
                {start, trimmed, font.CalcTextSizeA(size, FLT_MAX, 0, start, trimmed).x});
            // Spaces at a break are dropped so that the next line starts with its word; those at
            // the start of a paragraph stay.
            start = stop;
            while (start < lineEnd && *start == ' ') ++start;
        } while (start < lineEnd);
        at = lineEnd + 1;
    }
    return lines;
}

void PaintUi(const std::vector<UiDrawItem>& items, const UiPaintTarget& target) {
    const float k = 1 / target.pixelsPerPoint;
    for (const UiDrawItem& item : items) {
        if (item.color.a <= 0) continue;
        if (const auto* text = dynamic_cast<const Text*>(item.graphic)) {
            PaintText(*text, item, target);
            continue;
        }
        if (const auto* particles = dynamic_cast<const UiParticles*>(item.graphic)) {
            PaintParticles(*particles, item, target);
            continue;
        }
        const ImVec2 min(item.rect.x * k, item.rect.y * k);
        const ImVec2 max((item.rect.x + item.rect.width) * k, (item.rect.y + item.rect.height) * k);
        const auto* image = dynamic_cast<const Image*>(item.graphic);
        // 0 stands for no picture, whether none is named, no renderer is given or the file cannot
        // be read. The item is then painted as a plain shape in its colour.
        const uintptr_t picture = image && !image->sprite.empty() && target.pictures
                                      ? target.pictures->GetPicture("images", image->sprite)
                                      : 0;
        if (picture)
            target.list->AddImage(reinterpret_cast<ImTextureID>(picture), min, max, ImVec2(0, 0),
                                  ImVec2(1, 1), ToImColor(item.color));
        else
            PaintShape(image ? image->shape : ImageShape::Rectangle, min, max, item.scale * k,
                       ToImColor(item.color), *target.list);
    }
}

}  // namespace vk
