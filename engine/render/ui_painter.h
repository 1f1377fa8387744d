#pragma once
// Paints the UI's draw list (vk::UiSystem::CollectDrawList) with Dear ImGui:
// panels as filled rectangles, images as textured ones, texts in the DejaVu
// font at their size, wrapped and aligned in their rect. Hit testing is not
// here: it stays in UiSystem, so a window and a headless run agree on it.

#include <vector>

#include "engine/ui/ui_system.h"

struct ImDrawList;
struct ImFont;

namespace vk {

class Renderer;

struct UiPaintTarget {
    ImDrawList* list = nullptr;
    // The text font at several sizes, ascending: each text is drawn with the
    // smallest at least as large as it (the largest past them all).
    std::vector<ImFont*> fonts;
    float pixelsPerPoint = 1;      // the draw list is in points, the UI in pixels
    Renderer* pictures = nullptr;  // sprites; null draws them as plain panels
};

void PaintUi(const std::vector<UiDrawItem>& items, const UiPaintTarget& target);

// Which of the atlas sizes (ascending) a text drawn at `pixels` uses: the
// smallest at least as large, so glyphs are only ever scaled down a little;
// past the largest, the largest. 0 when there are none.
size_t PickFontSize(const std::vector<float>& sizes, float pixels);

// A text's lines as they are drawn: broken at newlines and, with `wrap`,
// where the next word would pass `width` (pixels at `size`).
struct TextLine {
    const char* begin;
    const char* end;
    float width;
};
std::vector<TextLine> LayOutText(const ImFont& font, float size, const std::string& text, bool wrap,
                                 float width);

}  // namespace vk
