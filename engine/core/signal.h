#pragma once
// A notice with typed arguments ("an item was picked up", "an ad opened"):
// listeners run in the order they were added, each as often as it was added.
// A listener whose owner is gone is skipped, and dropped at the next Add or
// Invoke; a listener tied to a component goes with it.

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/owner.h"

namespace vk {

template <class... Args>
class Signal {
public:
    using Listener = std::function<void(Args...)>;

    void Add(Listener listener, Owner owner = {}) {
        Prune();
        entries_.push_back(std::make_shared<const Entry>(std::move(listener), std::move(owner)));
    }
    void Clear() { entries_.clear(); }
    // The listeners that would run now.
    size_t GetCount() const {
        size_t count = 0;
        for (const auto& entry : entries_)
            if (!entry->owner.IsGone()) ++count;
        return count;
    }
    bool IsEmpty() const { return GetCount() == 0; }

    // Listeners added while it runs wait for the next time; one whose owner
    // goes during the run (an earlier listener destroyed it) is skipped. A
    // listener may clear or drop the signal itself: the run goes on over its
    // own shares of the listeners and touches nothing of the signal after.
    void Invoke(Args... args) {
        Prune();
        const std::vector<std::shared_ptr<const Entry>> now = entries_;
        for (const auto& entry : now)
            if (!entry->owner.IsGone()) entry->listener(args...);
    }

private:
    // Shared, so that a running listener outlives its removal, and a stateful
    // one (a mutable lambda) keeps its state from one raise to the next.
    struct Entry {
        Entry(Listener l, Owner o) : listener(std::move(l)), owner(std::move(o)) {}
        Listener listener;
        Owner owner;
    };
    void Prune() {
        std::erase_if(entries_, [](const auto& entry) { return entry->owner.IsGone(); });
    }
    std::vector<std::shared_ptr<const Entry>> entries_;
};

}  // namespace vk
