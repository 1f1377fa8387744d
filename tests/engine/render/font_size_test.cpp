#include <gtest/gtest.h>

#include "engine/render/imgui_layer.h"
#include "engine/render/ui_painter.h"

namespace {

// A text is drawn from the atlas made at the nearest size at or above its own,
// so a large title is not a small atlas scaled up.
TEST(FontSize, ATextUsesTheAtlasMadeNearItsSize) {
    const std::vector<float>& sizes = vk::ImGuiLayer::kTextFontSizes;
    struct Case {
        float drawn;  // pixels on screen
        float atlas;  // pixels the glyphs were made at
    };
    const Case cases[] = {
        {12, 18},    // small print comes from the smallest
        {18, 18},    // a size of its own
        {28, 40},    // a button's label
        {110, 136},  // the title on a 1280 x 720 screen
        {165, 136},  // the title on a 1920 x 1080 screen: the largest, scaled up by 1.2 at most
    };
    for (const Case& c : cases)
        EXPECT_EQ(sizes[vk::PickFontSize(sizes, c.drawn)], c.atlas) << c.drawn;
    // Up to the largest atlas, glyphs are only ever scaled down.
    for (float drawn = 10; drawn <= sizes.back(); drawn += 1)
        EXPECT_GE(sizes[vk::PickFontSize(sizes, drawn)], drawn);
    EXPECT_EQ(vk::PickFontSize({}, 30), 0u);
}

}  // namespace
