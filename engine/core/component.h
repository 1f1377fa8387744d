#pragma once
// Components: the game's behaviour lives in subclasses of Component attached to
// scene objects. The world calls their steps:
//
//   Awake        once, when the object is first active (for a scene: after every
//                object of the scene exists, before any Start)
//   OnEnable     after Awake, and whenever the component becomes active and enabled
//   Start        once, before the component's first Update
//   FixedUpdate  at each fixed physics step
//   Update       every frame, then delayed calls and routines, then LateUpdate
//   OnDisable    when it stops being active and enabled (before OnDestroy too)
//   OnDestroy    when it or its object goes, at the end of the frame or at a scene unload
//   OnTriggerEnter / OnTriggerExit  from the physics step, between fixed steps

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/handle.h"

namespace vk {

class Collider;
class GameObject;
class Transform;
class World;
struct TypeInfo;
class Routine;
struct RoutineId;

class Component {
public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    GameObject& GetGameObject() const { return *owner_; }
    Transform& GetTransform() const;
    World& GetWorld() const;
    ComponentId GetId() const { return id_; }
    const TypeInfo& GetType() const { return *type_; }
    const std::string& GetTypeName() const;

    bool IsEnabled() const { return enabled_; }
    // Runs OnEnable / OnDisable when the change makes the component (in)active.
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;
    // True once Destroy was called on it or its object: handles already read empty.
    bool IsDestroyed() const { return destroyed_; }

    // A delayed call of one of this component's registered methods, after
    // `delay` seconds of scaled game time. Unknown names are logged, not called.
    void Invoke(std::string_view method, float delay);
    void CancelInvoke(std::string_view method);
    void CancelInvoke();
    bool IsInvoking(std::string_view method) const;

    // Starts a timed routine; it runs to its first wait at once. It ends with
    // the component and stops when the object is deactivated.
    RoutineId StartRoutine(Routine routine);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();

    // Lifecycle steps, called by the world.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // From the physics step: `other` entered / left a trigger volume on this
    // object (or this object's collider entered one).
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}

private:
    friend class World;
    friend class GameObject;

    GameObject* owner_ = nullptr;
    const TypeInfo* type_ = nullptr;
    ComponentId id_;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool destroyed_ = false;
    // Whether OnEnable ran last without a matching OnDisable.
    bool enabledCalled_ = false;
};

}  // namespace vk
