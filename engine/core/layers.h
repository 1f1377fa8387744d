#pragma once
// 32 named layers. Layer 2 is the one that ray casts skip by default.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace vk {

class Layers {
public:
    static constexpr int kCount = 32;
    static constexpr int kIgnoreRaycast = 2;
    static constexpr uint32_t kAll = 0xFFFFFFFFu;
    static constexpr uint32_t kDefaultRaycastMask = kAll & ~(1u << kIgnoreRaycast);

    // -1 when no layer has that name.
    static int NameToLayer(std::string_view name);
    // "" for an unnamed layer or an index out of range.
    static const std::string& LayerToName(int layer);
    // Names a user layer (8 and up are free); the built-in names stay.
    static bool SetName(int layer, std::string_view name);
    // The mask of the named layers; unknown names are skipped.
    static uint32_t GetMask(std::initializer_list<std::string_view> names);
    static void ResetNames();
};

}  // namespace vk
