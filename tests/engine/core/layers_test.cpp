#include "engine/core/layers.h"

#include <gtest/gtest.h>

namespace {

// A defined layer is the project's: a fresh launch's ResetNames keeps it,
// while a name set for the moment goes; built-in layers cannot be renamed.
TEST(Layers, DefinedNamesOutliveAReset) {
    struct Case {
        int layer;
        bool define;  // Define, else SetName
        bool named;   // the name took
        bool kept;    // still named after ResetNames
    };
    const Case cases[] = {
        {20, true, true, true},    // the game's layer
        {21, false, true, false},  // a test's layer for the moment
        {5, true, false, false},   // "UI" stays "UI"
        {32, true, false, false},  // out of range
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layer);
        const bool took =
            c.define ? vk::Layers::Define(c.layer, "Mine") : vk::Layers::SetName(c.layer, "Mine");
        EXPECT_EQ(took, c.named);
        vk::Layers::ResetNames();
        EXPECT_EQ(vk::Layers::NameToLayer("Mine") == c.layer, c.kept);
        if (c.layer < vk::Layers::kCount && c.kept) vk::Layers::Define(c.layer, "");
        vk::Layers::ResetNames();
    }
    EXPECT_EQ(vk::Layers::LayerToName(5), "UI");
}

}  // namespace
