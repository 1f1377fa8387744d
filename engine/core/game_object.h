#pragma once
// A scene object: a name, a tag, a layer, an active switch, a transform and the
// components attached to it. Objects are made and destroyed by their World.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/transform.h"

namespace vk {

class World;

class GameObject {
public:
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject();

    ObjectId GetId() const { return id_; }
    World& GetWorld() const { return world_; }
    Transform& GetTransform() { return transform_; }
    const Transform& GetTransform() const { return transform_; }

    const std::string& GetName() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    // "/Root/Child/Leaf": the names from the root down.
    std::string GetPath() const;

    const std::string& GetTag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }

    // One of 32 named layers (see Layers).
    int GetLayer() const { return layer_; }
    void SetLayer(int layer);

    bool IsActiveSelf() const { return activeSelf_; }
    // Active itself and every parent active.
    bool IsActiveInHierarchy() const { return activeInHierarchy_; }
    // Runs OnEnable / OnDisable (and a first Awake) on the affected components at once.
    void SetActive(bool active);

    bool IsPersistent() const { return persistent_; }
    bool IsDestroyed() const { return destroyed_; }

    // Adds a registered component type. On an active object the component runs
    // Awake and OnEnable at once; Start follows before its first Update.
    template <class T>
    T& AddComponent();
    Component* AddComponent(const TypeInfo& type);

    // The first component of type T (or derived from it), or nullptr.
    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponents() const;
    Component* GetComponent(const TypeInfo& type) const;
    const std::vector<std::unique_ptr<Component>>& GetAllComponents() const { return components_; }

private:
    friend class World;
    friend class Transform;

    GameObject(World& world, std::string name);
    void OnParentChanged();
    void RefreshActive(bool notify);
    const TypeInfo& RequireType(const std::type_info& cpp) const;

    World& world_;
    ObjectId id_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool persistent_ = false;
    bool destroyed_ = false;
    // Awake waits for the whole scene while it is being built.
    bool pendingCreate_ = false;
    Transform transform_{*this};
    std::vector<std::unique_ptr<Component>> components_;
};

template <class T>
T& GameObject::AddComponent() {
    return *static_cast<T*>(AddComponent(RequireType(typeid(T))));
}

template <class T>
T* GameObject::GetComponent() const {
    for (const auto& c : components_)
        if (!c->IsDestroyed())
            if (T* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Transform* child : transform_.GetChildren())
        if (T* t = child->GetGameObject().GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
        if (!c->IsDestroyed())
            if (T* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
}

}  // namespace vk
