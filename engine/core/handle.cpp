/*
 * Maps object and component ids to pointers through two separate slot tables. Alloc hands out an
 * index with its current generation, Free retires that pair, and Resolve answers only when both
 * still match. The Raw lookups also return targets that are marked destroyed but not yet freed;
 * ResolveObject and ResolveComponent hide those.
 */
#include "engine/core/handle.h"

#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/slots.h"

namespace vk::detail {
namespace {

struct SlotTable {
    std::vector<void*> targets;
    std::vector<uint32_t> generations;
    std::vector<uint32_t> freeList;

    // Reuses the most recently freed slot first. New slots start at generation 1, because 0 marks
    // the empty handle.
    std::pair<uint32_t, uint32_t> Alloc(void* target) {
        uint32_t index;
        if (!freeList.empty()) {
            index = freeList.back();
            freeList.pop_back();
        } else {
            index = static_cast<uint32_t>(targets.size());
            targets.push_back(nullptr);
            generations.push_back(1);
        }
        targets[index] = target;
        return {index, generations[index]};
    }

    // After slot 3 at generation 1 is freed, the handle {3, 1} misses and the next Alloc returns
    // {3, 2}. Freeing a stale or empty id does nothing, so a slot cannot enter the free list
    // twice.
    void Free(uint32_t index, uint32_t generation) {
        if (index >= targets.size() || generations[index] != generation) return;
        targets[index] = nullptr;
        // Generation 0 is the empty handle; skip it when the counter wraps.
        if (++generations[index] == 0) generations[index] = 1;
        freeList.push_back(index);
    }

    void* Resolve(uint32_t index, uint32_t generation) const {
        if (index >= targets.size() || generations[index] != generation) return nullptr;
        return targets[index];
    }
};

// Built on first use, so ids can be allocated during static initialisation too.
SlotTable& Objects() {
    static SlotTable table;
    return table;
}

SlotTable& Components() {
    static SlotTable table;
    return table;
}

}  // namespace

ObjectId AllocObject(GameObject* object) {
    auto [index, generation] = Objects().Alloc(object);
    return {index, generation};
}

void FreeObject(ObjectId id) {
    Objects().Free(id.index, id.generation);
}

ComponentId AllocComponent(Component* component) {
    auto [index, generation] = Components().Alloc(component);
    return {index, generation};
}

void FreeComponent(ComponentId id) {
    Components().Free(id.index, id.generation);
}

GameObject* ResolveObjectRaw(ObjectId id) {
    // The table stores void*, so the cast must name the same type that was passed to Alloc.
    return static_cast<GameObject*>(Objects().Resolve(id.index, id.generation));
}

Component* ResolveComponentRaw(ComponentId id) {
    return static_cast<Component*>(Components().Resolve(id.index, id.generation));
}

size_t CountLiveObjects() {
    // Each slot is either in use or on the free list. Targets marked destroyed still count until
    // they are freed.
    return Objects().targets.size() - Objects().freeList.size();
}
size_t CountLiveComponents() {
    return Components().targets.size() - Components().freeList.size();
}

GameObject* ResolveObject(ObjectId id) {
    GameObject* object = ResolveObjectRaw(id);
    return object && !object->IsDestroyed() ? object : nullptr;
}

Component* ResolveComponent(ComponentId id) {
    Component* component = ResolveComponentRaw(id);
    return component && !component->IsDestroyed() ? component : nullptr;
}

}  // namespace vk::detail
