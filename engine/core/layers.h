#pragma once
// 32 named layers, and masks of them. Layer 2 ("Ignore Raycast") is the one
// that ray casts skip by default.

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace vk {

// A set of layers, bit n for layer n: what a camera draws, what a physics
// query or an aiming ray sees, which layers navigation builds from or treats
// as obstacles. Scene files give it as a number; a negative one is read as
// its 32-bit two's complement, so -1 is every layer.
class LayerMask {
public:
    constexpr LayerMask() = default;
    // Implicit: masks are often written as their bits (1u << 8).
    constexpr LayerMask(uint32_t bits) : bits_(bits) {}  // NOLINT(google-explicit-constructor)

    static constexpr LayerMask Everything() { return LayerMask(0xFFFFFFFFu); }
    static constexpr LayerMask Nothing() { return LayerMask(0u); }
    // The mask of one layer; empty for an index out of range.
    static constexpr LayerMask Of(int layer) {
        return layer >= 0 && layer < 32 ? LayerMask(1u << layer) : LayerMask();
    }

    constexpr uint32_t GetBits() const { return bits_; }
    constexpr bool IsEmpty() const { return bits_ == 0; }
    // False for an index out of range.
    constexpr bool Contains(int layer) const {
        return layer >= 0 && layer < 32 && (bits_ >> layer & 1u) != 0;
    }

    friend constexpr bool operator==(LayerMask a, LayerMask b) = default;
    friend constexpr LayerMask operator|(LayerMask a, LayerMask b) { return a.bits_ | b.bits_; }
    friend constexpr LayerMask operator&(LayerMask a, LayerMask b) { return a.bits_ & b.bits_; }
    friend constexpr LayerMask operator~(LayerMask a) { return ~a.bits_; }

private:
    uint32_t bits_ = 0;
};

class Layers {
public:
    static constexpr int kCount = 32;
    static constexpr int kIgnoreRaycast = 2;
    static constexpr LayerMask kAll = LayerMask::Everything();
    static constexpr LayerMask kDefaultRaycastMask = ~LayerMask::Of(kIgnoreRaycast);

    // -1 when no layer has that name.
    static int NameToLayer(std::string_view name);
    // "" for an unnamed layer or an index out of range.
    static const std::string& LayerToName(int layer);
    // Names a user layer (8 and up are free); the built-in names stay.
    static bool SetName(int layer, std::string_view name);
    // Names a user layer for the whole process, as a project's settings do:
    // ResetNames (a fresh launch) keeps it. The game defines its layers once,
    // when it registers its types, so scene checks and every launch know them.
    static bool Define(int layer, std::string_view name);
    // The mask of the named layers; unknown names are skipped.
    static LayerMask GetMask(std::initializer_list<std::string_view> names);
    // Back to the built-in names and the defined ones.
    static void ResetNames();
};

}  // namespace vk
