/*
 * Forwards a component's requests to its owner object, its world and the world's scheduler. The
 * component itself keeps only flags and its id, and delayed calls and routines are filed under
 * that id. The owner and type pointers must be set before any of this runs, which
 * GameObject::AddComponent does.
 */
#include "engine/core/component.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"

namespace vk {

Transform& Component::GetTransform() const {
    return owner_->GetTransform();
}
World& Component::GetWorld() const {
    return owner_->GetWorld();
}
const std::string& Component::GetTypeName() const {
    return type_->name;
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // The flag is stored first, because Refresh takes only the component and has to find the new
    // state there.
    GetWorld().Refresh(*this);
}

bool Component::IsActiveAndEnabled() const {
    // Reports whether OnEnable has run without a matching OnDisable, so it can differ from the
    // enabled_ switch.
    return enabledCalled_;
}

void Component::Invoke(std::string_view method, float delay) {
    const MethodInfo* info = type_->FindMethod(method);
    if (!info || info->takesInt) {
        Log::Error("scheduler", "Invoke: " + type_->name + " has no method \"" +
                                    std::string(method) + "\" without arguments");
        return;
    }
    GetWorld().GetScheduler().Invoke(id_, *info, delay);
}

void Component::CancelInvoke(std::string_view method) {
    // An empty name is dropped here, because the overload without arguments passes one to the
    // scheduler to mean every pending call.
    if (!method.empty()) GetWorld().GetScheduler().CancelInvoke(id_, method);
}

void Component::CancelInvoke() {
    GetWorld().GetScheduler().CancelInvoke(id_, {});
}

bool Component::IsInvoking(std::string_view method) const {
    return GetWorld().GetScheduler().IsInvoking(id_, method);
}

RoutineId Component::StartRoutine(Routine routine) {
    if (destroyed_ || !owner_->IsActiveInHierarchy()) {
        Log::Error("scheduler", "a routine of " + type_->name + " on " + owner_->GetPath() +
                                    " cannot start: the object is inactive");
        return {};
    }
    Scheduler& scheduler = GetWorld().GetScheduler();
    RoutineId id = scheduler.Start(id_, std::move(routine));
    // Its first run may have deactivated the object it belongs to.
    if (id && (destroyed_ || !owner_->IsActiveInHierarchy())) {
        // Start has already run the routine to its first wait, so the check made before it may no
        // longer hold. The caller then gets an empty id.
        scheduler.Stop(id);
        return {};
    }
    return id;
}

void Component::StopRoutine(RoutineId id) {
    GetWorld().GetScheduler().Stop(id);
}
void Component::StopAllRoutines() {
    GetWorld().GetScheduler().StopAll(id_);
}

}  // namespace vk
