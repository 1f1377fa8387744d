#pragma once
// An SDK object's event (an ad's "opened", a banner's "loaded"): handlers are
// added and run in the order they were added, each as often as it was added.
// A handler whose owner is gone is skipped.

#include <functional>
#include <vector>

#include "sdk/owner.h"

namespace sdk {

template <class... Args>
class Signal {
public:
    using Handler = std::function<void(Args...)>;

    void Add(Handler handler, Owner owner = {}) {
        handlers_.push_back({std::move(handler), std::move(owner)});
    }
    size_t GetCount() const { return handlers_.size(); }

    // For the SDK that raises the event. Handlers added while it runs wait
    // for the next time.
    void Raise(Args... args) const {
        const std::vector<Entry> now = handlers_;
        for (const Entry& entry : now)
            if (!entry.owner.IsGone()) entry.handler(args...);
    }

private:
    struct Entry {
        Handler handler;
        Owner owner;
    };
    std::vector<Entry> handlers_;
};

}  // namespace sdk
