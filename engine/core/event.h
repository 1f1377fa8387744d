#pragma once
// A scene event: the bindings that a scene file attaches to a button's click
// or to a cutscene's end, run in order. A binding calls a registered method
// of a component (with an int when the method takes one), or switches an
// object on or off, as a scene editor's event list does. Game code may add
// listeners of its own as well, each with an owner: a listener whose owner
// component is destroyed no longer runs.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/signal.h"

namespace vk {

struct MethodInfo;
struct Value;

struct EventBinding {
    enum class Kind : uint8_t { Call, SetActive };
    Kind kind = Kind::Call;
    ComponentId target;                  // Call
    const MethodInfo* method = nullptr;  // Call
    int argument = 0;                    // Call, when the method takes an int
    ObjectId object;                     // SetActive
    bool active = false;                 // SetActive
};

class Event {
public:
    // Runs every binding in order, then the code listeners. A binding whose
    // target was destroyed is skipped. An event that a binding raises again
    // while it runs (a button clicking itself) is refused with an error line
    // instead of recursing without end.
    void Invoke() const;

    void AddBinding(EventBinding binding) { bindings_.push_back(binding); }
    const std::vector<EventBinding>& GetBindings() const { return bindings_; }
    void AddListener(std::function<void()> listener, Owner owner = {}) {
        listeners_.Add(std::move(listener), std::move(owner));
    }
    void RemoveAllListeners() { listeners_.Clear(); }
    bool IsEmpty() const { return bindings_.empty() && listeners_.IsEmpty(); }

    // The Value form the registry moves: a list of Struct bindings with the
    // keys "target" (component or object), "method", "argument", "setActive".
    Value ToValue() const;
    bool FromValue(const Value& value, std::string* error);

private:
    std::vector<EventBinding> bindings_;
    // Raising drops the listeners of gone owners, which a const Invoke may do.
    mutable Signal<> listeners_;
    mutable bool running_ = false;
};

}  // namespace vk
