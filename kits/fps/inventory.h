#pragma once
// The player's items: entries of an item name and a count, in the order they
// first came. Each entry keeps the objects of the items it holds (switched
// off while they are in here), so a drop can put one back into the world.

#include <string>
#include <vector>

#include "engine/core/reflection.h"

namespace vk {

struct InventoryEntry {
    std::string itemName;
    int count = 0;
    // Newest last; a drop takes the newest.
    std::vector<ObjectRef> objects;
    // The key type of the items, "" for none.
    std::string keyType;
};

class Inventory : public Component {
public:
    const std::vector<InventoryEntry>& GetEntries() const { return entries_; }
    // Adds `count` of `itemName` (stacking on an entry of the same name).
    void Add(const std::string& itemName, int count, GameObject* object,
             const std::string& keyType = "");
    // Takes one item of that name out; its object (nullptr when it had none
    // or there is no such item). An entry at 0 goes.
    GameObject* TakeOne(const std::string& itemName);
    int GetCount(const std::string& itemName) const;
    // The name of an entry whose items are keys of `keyType`, or "".
    std::string FindKey(const std::string& keyType) const;

private:
    std::vector<InventoryEntry> entries_;
};

}  // namespace vk
