/*
 * Maps layer numbers to names through two tables that last for the whole process: the current
 * names, which lookups read, and the defined names, which Define fills. SetName changes only the
 * current table, so its names last until ResetNames rebuilds that table.
 */
#include "engine/core/layers.h"

namespace vk {
namespace {

std::array<std::string, Layers::kCount> DefaultNames() {
    std::array<std::string, Layers::kCount> names;
    names[0] = "Default";
    names[1] = "TransparentFX";
    names[2] = "Ignore Raycast";
    names[4] = "Water";
    names[5] = "UI";
    return names;
}

// The names given with Define, "" where none was.
std::array<std::string, Layers::kCount>& Defined() {
    static std::array<std::string, Layers::kCount> names;
    return names;
}

std::array<std::string, Layers::kCount>& Names() {
    static std::array<std::string, Layers::kCount> names = DefaultNames();
    return names;
}

}  // namespace

int Layers::NameToLayer(std::string_view name) {
    // Unnamed layers hold "", so without this check an empty name would match layer 3.
    if (name.empty()) return -1;
    // When two layers share a name, the lowest index wins.
    for (int n = 0; n < kCount; ++n)
        if (Names()[static_cast<size_t>(n)] == name) return n;
    return -1;
}

const std::string& Layers::LayerToName(int layer) {
    static const std::string none;
    if (layer < 0 || layer >= kCount) return none;
    return Names()[static_cast<size_t>(layer)];
}

bool Layers::SetName(int layer, std::string_view name) {
    if (layer < 8 || layer >= kCount) return false;
    Names()[static_cast<size_t>(layer)] = std::string(name);
    return true;
}

LayerMask Layers::GetMask(std::initializer_list<std::string_view> names) {
    LayerMask mask;
    // An unknown name gives -1, and Of(-1) is the empty mask, so the OR changes nothing.
    for (std::string_view name : names) mask = mask | LayerMask::Of(NameToLayer(name));
    return mask;
}

bool Layers::Define(int layer, std::string_view name) {
    if (!SetName(layer, name)) return false;
    Defined()[static_cast<size_t>(layer)] = std::string(name);
    return true;
}

void Layers::ResetNames() {
    Names() = DefaultNames();
    for (size_t n = 0; n < Names().size(); ++n)
        if (!Defined()[n].empty()) Names()[n] = Defined()[n];
}

}  // namespace vk
