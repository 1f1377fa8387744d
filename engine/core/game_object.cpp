/*
 * Keeps each object's cached activeInHierarchy_ flag in step with its own switch and its parents,
 * and attaches components. SetActive and OnParentChanged both lead to RefreshActive, which updates
 * this object, then its components, then its children. The world decides which lifecycle steps
 * follow.
 */
#include "engine/core/game_object.h"

#include <cstdlib>

#include "engine/core/layers.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/slots.h"
#include "engine/core/world.h"

namespace vk {

GameObject::GameObject(World& world, std::string name) : world_(world), name_(std::move(name)) {}

GameObject::~GameObject() = default;

std::string GameObject::GetPath() const {
    std::string path;
    // Walks from the leaf up and inserts at the front, so "Leaf", "Child", "Root" come out as
    // "/Root/Child/Leaf".
    for (const Transform* t = &transform_; t; t = t->GetParent())
        path.insert(0, "/" + t->GetGameObject().GetName());
    return path;
}

void GameObject::SetLayer(int layer) {
    // An out-of-range layer is ignored and the old one stays.
    if (layer >= 0 && layer < Layers::kCount) layer_ = layer;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    RefreshActive(true);
}

void GameObject::OnParentChanged() {
    RefreshActive(true);
}

void GameObject::RefreshActive(bool notify) {
    const Transform* parent = transform_.GetParent();
    // Reads only the direct parent's cached flag, so a parent must store its own before its
    // children are refreshed.
    const bool active = activeSelf_ && (!parent || parent->GetGameObject().activeInHierarchy_);
    // Ends the recursion where nothing changes: when a parent goes inactive, a child already
    // switched off keeps its state and its subtree is not visited.
    if (active == activeInHierarchy_) return;
    activeInHierarchy_ = active;
    // Index loops: a step may add components or children while we walk them.
    for (size_t n = 0; n < components_.size(); ++n) {
        Component& c = *components_[n];
        // Routines stop even when notify is false.
        if (!active) world_.GetScheduler().StopAll(c.GetId());
        if (notify) world_.Refresh(c);
    }
    for (size_t n = 0; n < transform_.GetChildren().size(); ++n)
        transform_.GetChildren()[n]->GetGameObject().RefreshActive(notify);
}

const TypeInfo& GameObject::RequireType(const std::type_info& cpp) const {
    const TypeInfo* type = Registry::Get().Find(cpp);
    if (!type) {
        // A programming error, not bad data: every component type is registered at start-up.
        Log::Error("scene", std::string("AddComponent of an unregistered type ") + cpp.name());
        std::abort();
    }
    return *type;
}

Component* GameObject::AddComponent(const TypeInfo& type) {
    if (!type.create || destroyed_) return nullptr;
    std::unique_ptr<Component> created = type.create();
    Component* c = created.get();
    // Owner, type and id must be in place before Register, since Awake may run there and use them.
    // The component is also already in components_, so GetComponent finds it from Awake.
    c->owner_ = this;
    c->type_ = &type;
    c->id_ = detail::AllocComponent(c);
    components_.push_back(std::move(created));
    world_.Register(*c);
    return c;
}

Component* GameObject::GetComponent(const TypeInfo& type) const {
    for (const auto& c : components_)
        if (!c->IsDestroyed() && c->GetType().IsA(type)) return c.get();
    return nullptr;
}

}  // namespace vk
