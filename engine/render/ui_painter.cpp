#include "engine/render/ui_painter.h"

#include <imgui.h>

#include <cfloat>

#include "engine/render/renderer.h"
#include "engine/ui/graphic.h"

namespace vk {
namespace {

ImU32 ToImColor(Color c) {
    return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a));
}

ImFont* PickFont(const std::vector<ImFont*>& fonts, float pixels) {
    std::vector<float> sizes;
    for (const ImFont* font : fonts) sizes.push_back(font ? font->FontSize : 0);
    return fonts.empty() ? nullptr : fonts[PickFontSize(sizes, pixels)];
}

void PaintText(const Text& text, const UiDrawItem& item, const UiPaintTarget& target) {
    const float size = std::max(1.0f, static_cast<float>(text.fontSize) * item.scale);
    ImFont* font = PickFont(target.fonts, size);
    if (text.text.empty() || !font) return;
    const float k = 1 / target.pixelsPerPoint;
    std::vector<TextLine> lines = LayOutText(*font, size, text.text, text.wrap, item.rect.width);
    const float height = size * static_cast<float>(lines.size());
    const int anchor = static_cast<int>(text.alignment);
    const int column = anchor % 3,
              row = anchor / 3;  // 0 left/upper, 1 centre/middle, 2 right/lower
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

}  // namespace

size_t PickFontSize(const std::vector<float>& sizes, float pixels) {
    for (size_t n = 0; n < sizes.size(); ++n)
        if (sizes[n] >= pixels) return n;
    return sizes.empty() ? 0 : sizes.size() - 1;
}

std::vector<TextLine> LayOutText(const ImFont& font, float size, const std::string& text, bool wrap,
                                 float width) {
    std::vector<TextLine> lines;
    const char* at = text.c_str();
    const char* end = at + text.size();
    const float scale = size / font.FontSize;
    while (at <= end) {
        const char* lineEnd = at;
        while (lineEnd < end && *lineEnd != '\n') ++lineEnd;
        // Within one paragraph, break where the next word would not fit.
        const char* start = at;
        do {
            const char* stop = lineEnd;
            if (wrap && width > 0) {
                stop = font.CalcWordWrapPositionA(scale, start, lineEnd, width);
                if (stop == start) stop = start + 1;  // a single glyph wider than the rect
                if (stop > lineEnd) stop = lineEnd;
            }
            const char* trimmed = stop;
            while (trimmed > start && trimmed[-1] == ' ') --trimmed;
            lines.push_back(
                {start, trimmed, font.CalcTextSizeA(size, FLT_MAX, 0, start, trimmed).x});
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
        const ImVec2 min(item.rect.x * k, item.rect.y * k);
        const ImVec2 max((item.rect.x + item.rect.width) * k, (item.rect.y + item.rect.height) * k);
        const auto* image = dynamic_cast<const Image*>(item.graphic);
        const uintptr_t picture = image && !image->sprite.empty() && target.pictures
                                      ? target.pictures->GetPicture("images", image->sprite)
                                      : 0;
        if (picture)
            target.list->AddImage(reinterpret_cast<ImTextureID>(picture), min, max, ImVec2(0, 0),
                                  ImVec2(1, 1), ToImColor(item.color));
        else
            target.list->AddRectFilled(min, max, ToImColor(item.color));
    }
}

}  // namespace vk
