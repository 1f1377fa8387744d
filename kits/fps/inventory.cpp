/*
 * Stacks live in a vector searched from the front by exact name. An entry's count and its object
 * list are kept apart: Add can raise the count by several while storing one object, and TakeOne
 * decides which take hands that object out.
 */
#include "kits/fps/inventory.h"

#include <algorithm>

namespace vk {

void Inventory::Add(const std::string& itemName, int count, GameObject* object,
                    const std::string& keyType) {
    auto it = std::find_if(entries_.begin(), entries_.end(),
                           [&](const InventoryEntry& e) { return e.itemName == itemName; });
    if (it == entries_.end()) {
        entries_.push_back({itemName, 0, {}, keyType});
        it = entries_.end() - 1;
    }
    it->count += count;
    if (object) it->objects.push_back(ObjectRef(object));
    // A stack that began without a key type adopts the first one given later; a type already set
    // stays.
    if (it->keyType.empty()) it->keyType = keyType;
}

GameObject* Inventory::TakeOne(const std::string& itemName) {
    auto it = std::find_if(entries_.begin(), entries_.end(),
                           [&](const InventoryEntry& e) { return e.itemName == itemName; });
    if (it == entries_.end()) return nullptr;
    GameObject* object = nullptr;
    // A stack picked up as one object (a box of 3) gives its object with the last item.
    while (!it->objects.empty() && !it->objects.back()) it->objects.pop_back();
    // With count 3 and one object, the first two takes return nullptr and only lower the count;
    // the third finds 1 <= 1 and hands the object over.
    if (!it->objects.empty() && it->count <= static_cast<int>(it->objects.size())) {
        object = it->objects.back().Get();
        it->objects.pop_back();
    }
    if (--it->count <= 0) entries_.erase(it);
    return object;
}

int Inventory::GetCount(const std::string& itemName) const {
    for (const InventoryEntry& e : entries_)
        if (e.itemName == itemName) return e.count;
    return 0;
}

std::string Inventory::FindKey(const std::string& keyType) const {
    if (keyType.empty()) return {};
    for (const InventoryEntry& e : entries_)
        if (e.keyType == keyType && e.count > 0) return e.itemName;
    return {};
}

}  // namespace vk
