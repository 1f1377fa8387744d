/*
 * Runs an event's bindings and converts them to and from the Value form. FromValue resolves method
 * names to MethodInfo once, at load, while Invoke resolves the target handles anew on each raise,
 * so targets may disappear in between. ToValue writes the same keys that FromValue reads. Code
 * listeners take part in Invoke only and are not part of the Value form.
 */
#include "engine/core/event.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"

namespace vk {

void Event::Invoke() const {
    if (running_) {
        Log::Error("scene", "an event raised itself while it ran; the inner call is skipped");
        return;
    }
    running_ = true;
    // Copies: a binding may change this event (a scene reloading itself).
    const std::vector<EventBinding> bindings = bindings_;
    for (const EventBinding& b : bindings) {
        if (b.kind == EventBinding::Kind::SetActive) {
            // Resolved when its turn comes, not up front: an earlier binding may have destroyed
            // this target, and the binding is then skipped without an error.
            if (GameObject* object = detail::ResolveObject(b.object)) object->SetActive(b.active);
            continue;
        }
        if (Component* target = detail::ResolveComponent(b.target))
            b.method->call(target, b.argument);
    }
    // Still under running_, so a listener that raises this event again is refused just as a
    // binding is.
    listeners_.Invoke();
    running_ = false;
}

Value Event::ToValue() const {
    Value out;
    out.kind = ValueKind::Event;
    for (const EventBinding& b : bindings_) {
        Value binding;
        binding.kind = ValueKind::Struct;
        if (b.kind == EventBinding::Kind::SetActive) {
            binding.keys = {"target", "setActive"};
            binding.items = {Value::Object(b.object), Value::Bool(b.active)};
        } else {
            binding.keys = {"target", "method"};
            // A binding without a method is written with an empty name rather than dropped, so the
            // list keeps its length and order.
            binding.items = {Value::Component(b.target),
                             Value::String(b.method ? b.method->name : "")};
            if (b.method && b.method->takesInt) {
                binding.keys.push_back("argument");
                binding.items.push_back(Value::Int(b.argument));
            }
        }
        out.items.push_back(std::move(binding));
    }
    return out;
}

namespace {
// Keys and items are parallel lists; the walk stops at the shorter one, and the first match wins.
// The pointer is valid only as long as the record is unchanged.
const Value* Member(const Value& record, std::string_view key) {
    for (size_t n = 0; n < record.keys.size() && n < record.items.size(); ++n)
        if (record.keys[n] == key) return &record.items[n];
    return nullptr;
}
}  // namespace

// Builds the new list aside and swaps it in at the end, so a failure at any item leaves the
// current bindings as they were. Code listeners are kept either way. Errors count from zero: a bad
// second item reports "binding 1: ...".
bool Event::FromValue(const Value& value, std::string* error) {
    auto fail = [&](size_t n, const std::string& why) {
        if (error) *error = "binding " + std::to_string(n) + ": " + why;
        return false;
    };
    if (value.kind != ValueKind::Event && value.kind != ValueKind::Array)
        return detail::Mismatch(error, "event bindings", value);
    std::vector<EventBinding> bindings;
    for (size_t n = 0; n < value.items.size(); ++n) {
        const Value& item = value.items[n];
        const Value* target = Member(item, "target");
        if (item.kind != ValueKind::Struct || !target) return fail(n, "needs a target");
        EventBinding b;
        if (const Value* active = Member(item, "setActive")) {
            b.kind = EventBinding::Kind::SetActive;
            b.active = active->b;
            if (target->kind == ValueKind::Component) {
                // A component may stand for its object here. If it is gone, the id stays empty and
                // Invoke skips the binding, whereas a call binding with a gone target fails the
                // load.
                Component* c = detail::ResolveComponent(target->component);
                b.object = c ? c->GetGameObject().GetId() : ObjectId{};
            } else {
                b.object = target->object;
            }
            bindings.push_back(b);
            continue;
        }
        const Value* method = Member(item, "method");
        if (!method || method->kind != ValueKind::String)
            return fail(n, "needs a method or setActive");
        if (target->kind != ValueKind::Component)
            return fail(n, "a call needs a component as its target");
        Component* c = detail::ResolveComponent(target->component);
        if (!c) return fail(n, "the target component is gone");
        b.target = target->component;
        b.method = c->GetType().FindMethod(method->s);
        if (!b.method) return fail(n, c->GetTypeName() + " has no method \"" + method->s + "\"");
        const Value* argument = Member(item, "argument");
        // Refuses both mismatches: an argument the method does not take, and a missing one that it
        // needs.
        if (b.method->takesInt != (argument != nullptr))
            return fail(n,
                        c->GetTypeName() + "." + method->s +
                            (b.method->takesInt ? " takes an int argument" : " takes no argument"));
        if (argument) b.argument = static_cast<int>(argument->i);
        bindings.push_back(b);
    }
    bindings_ = std::move(bindings);
    return true;
}

}  // namespace vk
