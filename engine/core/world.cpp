/*
 * Runs a tree of game objects through a frame and carries out scene changes and destruction at the
 * points where no list is being walked. A component enters through Register, Refresh moves it
 * through Awake and OnEnable into a start queue, and the start phase puts it on the update lists
 * that Step walks. Destruction has three stages: Destroy marks and queues, FlushDestroyed runs the
 * callbacks and gives up the ids, and Reap frees the memory when the outermost ReapScope closes.
 * Queues hold ids rather than pointers, since a callback may destroy what was queued. StepScope
 * and ReapScope are nesting counters, so these paths can call one another.
 */
#include "engine/core/world.h"

#include <algorithm>
#include <unordered_set>

#include "engine/core/assert.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/slots.h"

namespace vk {
namespace {

// A frame that is very long in game time runs at most this many fixed steps;
// the rest of the time is dropped, as engines do to avoid a spiral of death.
constexpr int kMaxFixedStepsPerFrame = 8;

// Parents come before their children in `out`, so DestroyNow runs the callbacks of a parent ahead
// of those of its children.
void CollectSubtree(GameObject& object, std::vector<GameObject*>& out) {
    out.push_back(&object);
    for (Transform* child : object.GetTransform().GetChildren())
        CollectSubtree(child->GetGameObject(), out);
}

}  // namespace

World::World() = default;

World::~World() {
    VK_ASSERT(stepDepth_ == 0, "a world destroyed from inside one of its own steps");
    scheduler_.Clear();
    // Subsystems go after the objects whose components use them.
    for (auto& object : objects_) {
        // Ids are given up while the objects still exist, so no id is left registered for memory
        // that has been freed.
        for (auto& c : object->components_) detail::FreeComponent(c->GetId());
        detail::FreeObject(object->GetId());
    }
    // Children's transforms point at parents; drop links before freeing.
    for (auto& object : objects_) {
        object->transform_.parent_ = nullptr;
        object->transform_.children_.clear();
    }
    // Members are destroyed in reverse order of declaration, which would take ownedSystems_ before
    // objects_. Emptying the list here makes the components go first.
    objects_.clear();
}

// ---- objects ----

GameObject& World::CreateObject(std::string name, GameObject* parent) {
    auto owned = std::unique_ptr<GameObject>(new GameObject(*this, std::move(name)));
    // The reference outlives the move into objects_ and later growth of that vector, because only
    // the owning pointer moves, not the object.
    GameObject& object = *owned;
    object.id_ = detail::AllocObject(&object);
    object.pendingCreate_ = building_ > 0;
    objects_.push_back(std::move(owned));
    // built_ remembers the objects whose creation steps EndCreation still owes.
    if (building_ > 0) built_.push_back(&object);
    if (parent) object.transform_.SetParent(&parent->transform_, false);
    return object;
}

void World::Register(Component& component) {
    VK_ASSERT(&component.owner_->world_ == this,
              "a component registered with another object's world");
    // Outside a Begin/End pair the component gets its Awake and OnEnable right here, if its object
    // is active. Inside one it is left alone, and RunCreationSteps reaches it later through its
    // object.
    if (!component.owner_->pendingCreate_) Refresh(component);
}

bool World::RefuseInStep(std::string_view call, std::string_view instead) const {
    if (!IsInStep()) return false;
    Log::Error(
        "world",
        std::string(call) +
            " inside a step is refused: it would free or replace what the step is still running; " +
            std::string(instead));
    return true;
}

// Compares the state a component should have with what it has been told, and calls only the
// missing callbacks, so a repeated call does nothing. Each flag is set before its callback, so a
// callback that leads back here does not run twice.
void World::Refresh(Component& c) {
    GameObject& owner = *c.owner_;
    if (c.destroyed_ || owner.pendingCreate_) return;
    StepScope step(*this);
    // Awake comes with the object's first activation, even for a disabled component.
    if (!c.awoken_ && owner.activeInHierarchy_) {
        c.awoken_ = true;
        c.Awake();
        if (c.destroyed_) return;
    }
    // Computed after Awake, which may itself have disabled the component or deactivated its
    // object; OnEnable is then not called.
    const bool active = c.enabled_ && owner.activeInHierarchy_ && c.awoken_;
    if (active && !c.enabledCalled_) {
        c.enabledCalled_ = true;
        c.OnEnable();
        // The queue may hold duplicates: enabling, disabling and enabling again before the start
        // phase queues the id twice. The first entry starts the component and the second is
        // skipped because started_ is set.
        if (!c.started_) pendingStart_.push_back(c.id_);
    } else if (!active && c.enabledCalled_) {
        c.enabledCalled_ = false;
        c.OnDisable();
    }
}

// Marks the whole subtree at once but queues just the top object. A later Destroy on one of its
// children returns early, as the child is already marked.
void World::Destroy(GameObject& object) {
    if (object.destroyed_) return;
    MarkDestroyed(object);
    pendingDestroyObjects_.push_back(object.id_);
}

void World::MarkDestroyed(GameObject& object) {
    object.destroyed_ = true;
    // The flag makes the update loops pass over these components for the rest of the frame, though
    // they stay in the lists.
    for (auto& c : object.components_) c->destroyed_ = true;
    for (Transform* child : object.transform_.GetChildren()) MarkDestroyed(child->GetGameObject());
}

void World::Destroy(Component& component) {
    if (component.destroyed_) return;
    component.destroyed_ = true;
    pendingDestroyComponents_.push_back(component.id_);
}

void World::DontDestroyOnLoad(GameObject& object) {
    // UnloadScene looks at the flag on roots alone, so marking the root keeps the whole tree,
    // including the siblings of the object passed in.
    object.transform_.GetRoot().GetGameObject().persistent_ = true;
}

// Removes one component while its object lives on. OnDisable and OnDestroy run only if OnEnable
// and Awake were called before, and both run while the id is still registered.
void World::DestroyNow(Component& c) {
    c.destroyed_ = true;
    if (c.enabledCalled_) {
        c.enabledCalled_ = false;
        c.OnDisable();
    }
    if (c.awoken_) c.OnDestroy();
    scheduler_.StopAll(c.id_);
    detail::FreeComponent(c.id_);
    ReapScope reap(*this);
    auto& owned = c.owner_->components_;
    const auto it =
        std::find_if(owned.begin(), owned.end(),
                     [&](const std::unique_ptr<Component>& p) { return p.get() == &c; });
    VK_ASSERT(it != owned.end(), "a component destroyed that its object does not hold");
    if (it == owned.end()) return;
    reapComponents_.insert(&c);
    // Ownership moves to reapedAlone_ instead of ending here, because the update lists may still
    // hold the address until Reap has filtered them.
    reapedAlone_.push_back(std::move(*it));
    owned.erase(it);
}

void World::DestroyNow(GameObject& root) {
    ReapScope reap(*this);
    std::vector<GameObject*> dying;
    CollectSubtree(root, dying);
    for (GameObject* object : dying) MarkDestroyed(*object);
    // Every OnDisable of the subtree, then every OnDestroy, as at a scene unload.
    for (GameObject* object : dying)
        for (size_t n = 0; n < object->components_.size(); ++n) {
            // The index and the size are read afresh on each pass, so a callback that appends a
            // component does not invalidate the loop.
            Component& c = *object->components_[n];
            if (c.enabledCalled_) {
                c.enabledCalled_ = false;
                c.OnDisable();
            }
        }
    for (GameObject* object : dying)
        for (size_t n = 0; n < object->components_.size(); ++n) {
            Component& c = *object->components_[n];
            if (c.awoken_) {
                // Cleared before the call so that OnDestroy cannot run a second time for the same
                // component.
                c.awoken_ = false;
                c.OnDestroy();
            }
        }
    for (GameObject* object : dying)
        for (auto& c : object->components_) {
            scheduler_.StopAll(c->id_);
            reapComponents_.insert(c.get());
            detail::FreeComponent(c->id_);
        }
    if (Transform* parent = root.transform_.parent_) {
        // Only the link above the root is cut. Links inside the subtree join objects that are all
        // freed together.
        std::erase(parent->children_, &root.transform_);
        root.transform_.parent_ = nullptr;
    }
    for (GameObject* object : dying) {
        detail::FreeObject(object->id_);
        reapObjects_.insert(object);
    }
}

void World::Reap() {
    // Most frames destroy nothing: clearing an empty hash set still walks its buckets.
    if (reapObjects_.empty() && reapComponents_.empty() && reapedAlone_.empty()) return;
    if (!reapComponents_.empty())
        for (auto* list : {&updates_, &fixedUpdates_, &lateUpdates_})
            std::erase_if(*list, [&](Component* c) { return reapComponents_.count(c) != 0; });
    // The erase keeps the survivors in order, so objects_ stays in creation order, on which the
    // first-match lookups depend.
    if (!reapObjects_.empty())
        std::erase_if(objects_, [&](const std::unique_ptr<GameObject>& p) {
            return reapObjects_.count(p.get()) != 0;
        });
    reapObjects_.clear();
    reapComponents_.clear();
    reapedAlone_.clear();
}

void World::FlushDestroyed() {
    if (pendingDestroyObjects_.empty() && pendingDestroyComponents_.empty()) return;
    ReapScope reap(*this);
    // OnDestroy may destroy more; keep going until nothing is pending.
    while (!pendingDestroyObjects_.empty() || !pendingDestroyComponents_.empty()) {
        // The queues are taken over whole, so ids added by callbacks land in empty vectors and are
        // handled on the next pass instead of disturbing this one.
        std::vector<ObjectId> objects = std::move(pendingDestroyObjects_);
        std::vector<ComponentId> components = std::move(pendingDestroyComponents_);
        pendingDestroyObjects_.clear();
        pendingDestroyComponents_.clear();
        // A component whose object is also dying is skipped here; the object's own DestroyNow runs
        // its callbacks together with those of the rest of the subtree.
        for (ComponentId id : components)
            if (Component* c = detail::ResolveComponentRaw(id))
                if (!c->owner_->destroyed_) DestroyNow(*c);
        for (ObjectId id : objects)
            if (GameObject* object = detail::ResolveObjectRaw(id)) DestroyNow(*object);
    }
}

// ---- lookups ----

std::vector<GameObject*> World::GetRootObjects() const {
    std::vector<GameObject*> roots;
    for (const auto& object : objects_)
        if (!object->transform_.parent_ && !object->destroyed_) roots.push_back(object.get());
    return roots;
}

// For "/A/B/C" the root name is "A" and the rest "B/C" is resolved one segment at a time. If a
// segment is missing, the search goes on with the next root named "A". The path form also returns
// inactive objects, unlike the plain name.
GameObject* World::Find(std::string_view path) const {
    if (path.empty()) return nullptr;
    if (path.front() != '/') {
        for (const auto& object : objects_)
            if (!object->destroyed_ && object->activeInHierarchy_ && object->name_ == path)
                return object.get();
        return nullptr;
    }
    path.remove_prefix(1);
    size_t slash = path.find('/');
    std::string_view rootName = path.substr(0, slash);
    for (const auto& object : objects_) {
        if (object->destroyed_ || object->transform_.parent_ || object->name_ != rootName) continue;
        const Transform* t = &object->transform_;
        std::string_view rest =
            slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        while (t && !rest.empty()) {
            size_t next = rest.find('/');
            t = t->Find(rest.substr(0, next));
            rest = next == std::string_view::npos ? std::string_view() : rest.substr(next + 1);
        }
        if (t) return &const_cast<Transform*>(t)->GetGameObject();
    }
    return nullptr;
}

GameObject* World::FindWithTag(std::string_view tag) const {
    for (const auto& object : objects_)
        if (!object->destroyed_ && object->activeInHierarchy_ && object->tag_ == tag)
            return object.get();
    return nullptr;
}

std::vector<GameObject*> World::FindObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (const auto& object : objects_)
        if (!object->destroyed_ && object->activeInHierarchy_ && object->tag_ == tag)
            out.push_back(object.get());
    return out;
}

// `includeInactive` concerns the object, not the component: a disabled component on an active
// object is returned either way.
std::vector<Component*> World::FindComponents(const TypeInfo& type, bool includeInactive) const {
    std::vector<Component*> out;
    for (const auto& object : objects_) {
        if (object->destroyed_ || (!includeInactive && !object->activeInHierarchy_)) continue;
        for (const auto& c : object->components_)
            if (!c->destroyed_ && c->GetType().IsA(type)) out.push_back(c.get());
    }
    return out;
}

// ---- scenes ----

void World::SetBuildList(std::vector<SceneEntry> scenes) {
    if (RefuseInStep("SetBuildList", "set the build list between frames")) return;
    scenes_ = std::move(scenes);
    pendingScene_ = -1;
}

const SceneEntry* World::GetSceneEntry(int index) const {
    if (index < 0 || index >= GetSceneCount()) return nullptr;
    return &scenes_[static_cast<size_t>(index)];
}

int World::FindScene(std::string_view name) const {
    for (size_t n = 0; n < scenes_.size(); ++n)
        if (scenes_[n].name == name) return static_cast<int>(n);
    return -1;
}

const std::string& World::GetActiveSceneName() const {
    // Gives the returned reference something lasting to refer to while no scene is active and the
    // index is -1.
    static const std::string none;
    const SceneEntry* entry = GetSceneEntry(activeScene_);
    return entry ? entry->name : none;
}

bool World::LoadScene(int index) {
    if (!GetSceneEntry(index)) {
        Log::Error("scene", "cannot load scene " + std::to_string(index) + ": the build list has " +
                                std::to_string(GetSceneCount()) + " scenes");
        return false;
    }
    // A second request before the next frame overwrites the first, so the last one wins.
    pendingScene_ = index;
    return true;
}

bool World::LoadScene(std::string_view name) {
    int index = FindScene(name);
    if (index < 0) {
        Log::Error("scene",
                   "cannot load scene \"" + std::string(name) + "\": it is not in the build list");
        return false;
    }
    return LoadScene(index);
}

bool World::LoadSceneNow(int index, std::string* error) {
    if (IsInStep()) {
        const std::string call = "LoadSceneNow(" + std::to_string(index) + ")";
        RefuseInStep(call, "LoadScene loads it on the next frame");
        if (error) *error = call + " inside a step";
        return false;
    }
    return LoadNow(index, error);
}

// Everything that can refuse the load is checked before UnloadScene, so a failure leaves the
// current scene untouched. A validator that returns false without a text gets a default reason,
// because a non-empty `why` is what stops the load.
bool World::LoadNow(int index, std::string* error) {
    const SceneEntry* entry = GetSceneEntry(index);
    std::string why;
    if (!entry)
        why = "scene " + std::to_string(index) + " is not in the build list";
    else if (entry->validate && !entry->validate(why) && why.empty())
        why = "it does not validate";
    if (!why.empty()) {
        if (error) *error = why;
        return false;
    }
    StepScope step(*this);
    UnloadScene();
    BuildScene(index);
    return true;
}

void World::ApplyPendingLoad() {
    if (pendingScene_ < 0) return;
    const int index = pendingScene_;
    // Cleared before loading, so a LoadScene called from a callback of this very load is kept for
    // the next frame.
    pendingScene_ = -1;
    std::string error;
    if (!LoadNow(index, &error))
        Log::Error("scene", "scene " + std::to_string(index) + " \"" +
                                scenes_[static_cast<size_t>(index)].name +
                                "\" was not loaded; staying in the current scene: " + error);
}

void World::UnloadScene() {
    std::vector<GameObject*> roots;
    for (GameObject* root : GetRootObjects())
        if (!root->persistent_) roots.push_back(root);
    // One scope around all the roots makes their memory and list entries go in a single Reap. The
    // flush inside it also takes objects queued earlier and those that OnDestroy queues, before
    // the new scene is built.
    ReapScope reap(*this);
    for (GameObject* root : roots) DestroyNow(*root);
    FlushDestroyed();
}

void World::BeginCreation() {
    if (building_++ == 0) built_.clear();
}

void World::EndCreation() {
    VK_ASSERT(building_ > 0, "EndCreation without a BeginCreation");
    // With two nested pairs the inner End lowers the count from 2 to 1 and returns; the outer one
    // brings it to 0 and goes on.
    if (building_ == 0 || --building_ > 0) return;
    std::vector<GameObject*> created = std::move(built_);
    built_.clear();
    // Every flag is cleared before the first Awake, since Refresh ignores a component whose object
    // is still pending and one Awake may activate another new object.
    for (GameObject* object : created) object->pendingCreate_ = false;
    RunCreationSteps(created);
}

void World::BuildScene(int index) {
    const SceneEntry& entry = scenes_[static_cast<size_t>(index)];
    // Set before building, so the build function and the Awake calls already see the new index and
    // load count. The observer runs after those calls but before Start, which waits for the start
    // phase.
    activeScene_ = index;
    ++loadCount_;
    BeginCreation();
    if (entry.build) entry.build(*this);
    EndCreation();
    if (onSceneLoaded_) onSceneLoaded_(index, entry.name);
}

void World::RunCreationSteps(const std::vector<GameObject*>& created) {
    StepScope step(*this);
    // Awake may destroy objects of the same scene; check each one as we reach it.
    std::vector<ObjectId> ids;
    ids.reserve(created.size());
    for (GameObject* object : created) ids.push_back(object->id_);
    for (ObjectId id : ids) {
        GameObject* object = detail::ResolveObject(id);
        if (!object || !object->activeInHierarchy_) continue;
        for (size_t n = 0; n < object->components_.size(); ++n) Refresh(*object->components_[n]);
    }
}

// ---- frames ----

void World::RunStartPhase() {
    StepScope step(*this);
    // A Start that enables or creates further components refills the queue, and they are started
    // in this same phase.
    while (!pendingStart_.empty()) {
        std::vector<ComponentId> batch = std::move(pendingStart_);
        pendingStart_.clear();
        for (ComponentId id : batch) {
            Component* c = detail::ResolveComponent(id);
            // One disabled again since it was queued is queued anew by its next OnEnable.
            if (!c || c->started_ || !c->enabledCalled_) continue;
            c->started_ = true;
            const TypeInfo& type = *c->type_;
            // A component joins these lists once and stays while disabled; the loops test
            // enabledCalled_ instead. It joins before Start runs, so it can update in the same
            // frame.
            if (type.hasFixedUpdate) fixedUpdates_.push_back(c);
            if (type.hasUpdate) updates_.push_back(c);
            if (type.hasLateUpdate) lateUpdates_.push_back(c);
            c->Start();
        }
    }
}

void World::Step(double realDelta) {
    if (RefuseInStep("Step", "a frame runs from the app's loop, between frames")) return;
    StepScope step(*this);
    clock_.Tick(realDelta);
    for (size_t n = 0; n < systems_.size(); ++n) systems_[n]->BeginFrame(*this);
    ApplyPendingLoad();
    RunStartPhase();

    fixedAccumulator_ += clock_.GetDeltaTime();
    const double fixed = clock_.GetFixedDeltaTime();
    int steps = 0;
    // With a fixed step of 0.02 s, a frame of 0.05 s runs two steps and carries 0.01 s over. The
    // small tolerance lets a sum that rounding left just short of a full step still count.
    while (fixedAccumulator_ + 1e-9 >= fixed && steps < kMaxFixedStepsPerFrame) {
        fixedAccumulator_ -= fixed;
        ++steps;
        for (size_t n = 0, count = fixedUpdates_.size(); n < count; ++n) {
            Component* c = fixedUpdates_[n];
            if (c->enabledCalled_ && !c->destroyed_) c->FixedUpdate();
            VK_ASSERT(fixedUpdates_.size() == count,
                      "the fixed-update list changed inside a fixed step");
        }
        // Index loops: a step may make another subsystem (GetSystem appends).
        for (size_t n = 0; n < systems_.size(); ++n)
            systems_[n]->FixedStep(*this, static_cast<float>(fixed));
    }
    // At the cap, at most one step's worth is carried over: with a 0.02 s step, 0.25 s of game
    // time runs eight steps, and the 0.09 s left becomes 0.02 s.
    if (steps == kMaxFixedStepsPerFrame) fixedAccumulator_ = std::min(fixedAccumulator_, fixed);

    // Lists only change in the start phase and at the end of the frame, so a
    // plain index loop is safe here.
    for (size_t n = 0, count = updates_.size(); n < count; ++n) {
        Component* c = updates_[n];
        if (c->enabledCalled_ && !c->destroyed_) c->Update();
        VK_ASSERT(updates_.size() == count, "the update list changed inside the update loop");
    }
    for (size_t n = 0; n < systems_.size(); ++n) systems_[n]->AfterUpdate(*this);
    scheduler_.Run();
    for (size_t n = 0, count = lateUpdates_.size(); n < count; ++n) {
        Component* c = lateUpdates_[n];
        if (c->enabledCalled_ && !c->destroyed_) c->LateUpdate();
        VK_ASSERT(lateUpdates_.size() == count,
                  "the late-update list changed inside the late-update loop");
    }
    for (size_t n = 0; n < systems_.size(); ++n) systems_[n]->EndFrame(*this);
    FlushDestroyed();
}

void World::SendBackground(bool background) {
    StepScope step(*this);
    // Ids are gathered first because a callback may create objects and so reallocate the list
    // being walked. Disabled components are told too, provided their Awake has run.
    std::vector<ComponentId> live;
    for (const auto& object : objects_)
        for (const auto& c : object->components_)
            if (c->awoken_ && !c->destroyed_) live.push_back(c->id_);
    for (ComponentId id : live)
        if (Component* c = detail::ResolveComponent(id)) c->OnApplicationPause(background);
}

void World::DestroyAll() {
    if (RefuseInStep("DestroyAll", "quit between frames")) return;
    StepScope step(*this);
    std::vector<ComponentId> live;
    for (const auto& object : objects_)
        for (const auto& c : object->components_)
            if (c->awoken_ && !c->destroyed_) live.push_back(c->id_);
    for (ComponentId id : live)
        if (Component* c = detail::ResolveComponent(id)) c->OnApplicationQuit();
    {
        // Runs what was already queued, then the remaining roots, then what their OnDestroy calls
        // queued, all with one Reap at the end.
        ReapScope reap(*this);
        FlushDestroyed();
        for (GameObject* root : GetRootObjects()) DestroyNow(*root);
        FlushDestroyed();
    }
    // OnDestroy may have made objects; they go too, without steps (each
    // DestroyNow reaps at once here, so the list shrinks).
    while (!objects_.empty()) DestroyNow(objects_.front()->transform_.GetRoot().GetGameObject());
    // Drops a load that a quit or destroy callback may have requested, so a later frame does not
    // fill the emptied world again.
    pendingScene_ = -1;
}

void World::RemoveSystem(WorldSystem* system) {
    // Stops the frame calls only; a system made by GetSystem is still owned by the world and lives
    // until the world goes.
    std::erase(systems_, system);
}

}  // namespace vk
