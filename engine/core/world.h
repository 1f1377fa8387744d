#pragma once
// The world: every live scene object, the build list of scenes, the clock and
// the scheduler, and the frame that runs the components' steps.
//
// One frame (Step):
//   1. the clock advances
//   2. a scene load requested last frame replaces the scene (creation steps run)
//   3. Start of components that became active and enabled since the last frame
//   4. fixed steps (FixedUpdate, systems), as many as game time needs
//   5. Update
//   6. delayed calls, then timed routines
//   7. LateUpdate
//   8. objects and components destroyed during the frame go (OnDisable, OnDestroy)
//
// While the world walks its components (a frame, the start phase, a scene's
// creation steps, a load, an unload, the quit: IsInStep), the calls that would
// free or replace what it walks are refused with an `E/world:` line and do
// nothing: LoadSceneNow (LoadScene is the form for steps: it loads on the next
// frame), DestroyAll and SetBuildList (between frames only), and Step itself.
// They are refused rather than deferred because the caller relies on what
// they do at once (a scene that is there on return, an empty world). The
// structural changes a step may make are queued instead: Destroy waits for
// the end of the frame, LoadScene for the next frame, a component enabled
// during a frame starts at the next start phase.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_set>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/game_object.h"
#include "engine/core/scheduler.h"

namespace vk {

struct TypeInfo;

// One scene of the build list. `validate` reads and checks the scene before
// anything is unloaded (empty: always fine); `build` creates its objects.
struct SceneEntry {
    std::string name;
    std::function<bool(std::string& error)> validate;
    std::function<void(World& world)> build;
};

// Engine subsystems (physics, audio, UI) that run alongside the components.
class WorldSystem {
public:
    virtual ~WorldSystem() = default;
    // First thing of a frame, before scene loads and start steps.
    virtual void BeginFrame(World& /*world*/) {}
    virtual void FixedStep(World& /*world*/, float /*dt*/) {}
    virtual void AfterUpdate(World& /*world*/) {}
    virtual void EndFrame(World& /*world*/) {}
};

class World {
public:
    World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;
    // Frees everything without running any step, as a killed process would.
    // Call DestroyAll first for an orderly quit.
    ~World();

    Clock& GetClock() { return clock_; }
    const Clock& GetClock() const { return clock_; }
    Scheduler& GetScheduler() { return scheduler_; }

    // ---- objects ----
    GameObject& CreateObject(std::string name, GameObject* parent = nullptr);
    // Deferred to the end of the frame; handles read empty at once, and
    // lookups skip the object and its children from now on.
    void Destroy(GameObject& object);
    void Destroy(Component& component);
    // Survives scene loads; marks the object's root.
    void DontDestroyOnLoad(GameObject& object);

    // "/Root/Child/Leaf" from a root of the scene or of the persistent objects;
    // a plain name finds the first active object of that name anywhere.
    GameObject* Find(std::string_view path) const;
    GameObject* FindWithTag(std::string_view tag) const;
    std::vector<GameObject*> FindObjectsWithTag(std::string_view tag) const;
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;
    std::vector<Component*> FindComponents(const TypeInfo& type,
                                           bool includeInactive = false) const;
    std::vector<GameObject*> GetRootObjects() const;

    // Objects made between Begin and End wait for End to run their creation
    // steps, so that their fields can be filled in first (scene files,
    // prefabs). Pairs nest; the outermost End runs the steps.
    void BeginCreation();
    void EndCreation();
    size_t GetObjectCount() const { return objects_.size(); }

    // ---- scenes ----
    // Between frames only (refused inside a step). Drops a load requested
    // from the old list: its index would name another scene.
    void SetBuildList(std::vector<SceneEntry> scenes);
    int GetSceneCount() const { return static_cast<int>(scenes_.size()); }
    const SceneEntry* GetSceneEntry(int index) const;
    int FindScene(std::string_view name) const;
    // Single mode: the scene replaces every object but the persistent ones on
    // the next frame. False (with an error line) for an index or name not in
    // the build list.
    bool LoadScene(int index);
    bool LoadScene(std::string_view name);
    // Loads at once, outside a frame: the launch. False with the reason when
    // the scene does not validate; the current scene then stays. Refused
    // inside a step (above).
    bool LoadSceneNow(int index, std::string* error = nullptr);
    int GetActiveSceneIndex() const { return activeScene_; }
    const std::string& GetActiveSceneName() const;
    int GetLoadCount() const { return loadCount_; }
    void SetSceneLoadObserver(std::function<void(int index, const std::string& name)> observer) {
        onSceneLoaded_ = std::move(observer);
    }

    // ---- frames ----
    // One frame of `realDelta` seconds. Refused inside a step.
    void Step(double realDelta);
    // Start of every component waiting for it (also the end of the launch).
    void RunStartPhase();
    // The app went to the background (true) or came back: OnApplicationPause of every live
    // component.
    void SendBackground(bool background);
    // An orderly quit: OnApplicationQuit, then every object is destroyed with
    // its steps. Refused inside a step.
    void DestroyAll();
    // True while the world runs its components' steps (see the top of this file).
    bool IsInStep() const { return stepDepth_ > 0; }

    void AddSystem(WorldSystem* system) { systems_.push_back(system); }
    void RemoveSystem(WorldSystem* system);
    // The world's own instance of a subsystem (physics, navigation), made on
    // first use and kept until the world goes. T derives from WorldSystem and
    // is constructible from World&.
    template <class T>
    T& GetSystem();

private:
    friend class GameObject;
    friend class Component;

    // Marks the world as inside a step for the scope.
    class StepScope {
    public:
        explicit StepScope(World& world) : world_(world) { ++world_.stepDepth_; }
        StepScope(const StepScope&) = delete;
        StepScope& operator=(const StepScope&) = delete;
        ~StepScope() { --world_.stepDepth_; }

    private:
        World& world_;
    };
    // An error line for `call` made inside a step; true when it is refused.
    bool RefuseInStep(std::string_view call, std::string_view instead) const;

    void Register(Component& component);
    // The component became (in)active-and-enabled: first Awake, OnEnable/OnDisable, Start queue.
    void Refresh(Component& component);
    void DestroyNow(GameObject& object);
    void DestroyNow(Component& component);
    // Destroys come in batches: what a batch destroyed leaves the world's lists
    // in one pass when its outermost scope ends, so a quit or an unload of n
    // roots costs O(n), not O(n²). Until then the dead stay allocated, so no
    // address is reused while a list may still hold it.
    class ReapScope {
    public:
        explicit ReapScope(World& world) : world_(world) { ++world_.reapDepth_; }
        ReapScope(const ReapScope&) = delete;
        ReapScope& operator=(const ReapScope&) = delete;
        ~ReapScope() {
            if (--world_.reapDepth_ == 0) world_.Reap();
        }

    private:
        World& world_;
    };
    void Reap();
    void MarkDestroyed(GameObject& object);
    void FlushDestroyed();
    void ApplyPendingLoad();
    // LoadSceneNow without the step check: the frame's own load.
    bool LoadNow(int index, std::string* error);
    void UnloadScene();
    void BuildScene(int index);
    void RunCreationSteps(const std::vector<GameObject*>& created);

    Clock clock_;
    Scheduler scheduler_{clock_};
    std::vector<std::unique_ptr<GameObject>> objects_;  // creation order
    std::vector<Component*> updates_, fixedUpdates_, lateUpdates_;
    std::vector<ComponentId> pendingStart_;
    std::vector<ObjectId> pendingDestroyObjects_;
    std::vector<ComponentId> pendingDestroyComponents_;
    std::vector<WorldSystem*> systems_;
    std::vector<std::pair<const std::type_info*, std::unique_ptr<WorldSystem>>> ownedSystems_;
    std::vector<SceneEntry> scenes_;
    int activeScene_ = -1;
    int pendingScene_ = -1;
    int loadCount_ = 0;
    int building_ = 0;
    std::vector<GameObject*> built_;
    int stepDepth_ = 0;
    int reapDepth_ = 0;
    std::unordered_set<const GameObject*> reapObjects_;
    std::unordered_set<const Component*> reapComponents_;
    std::vector<std::unique_ptr<Component>> reapedAlone_;  // destroyed without their object
    double fixedAccumulator_ = 0;
    std::function<void(int, const std::string&)> onSceneLoaded_;
};

template <class T>
T& World::GetSystem() {
    for (auto& [type, system] : ownedSystems_)
        if (*type == typeid(T)) return static_cast<T&>(*system);
    auto owned = std::make_unique<T>(*this);
    T& system = *owned;
    ownedSystems_.emplace_back(&typeid(T), std::move(owned));
    AddSystem(&system);
    return system;
}

template <class T>
T* World::FindObjectOfType(bool includeInactive) const {
    for (const auto& object : objects_) {
        if (object->IsDestroyed() || (!includeInactive && !object->IsActiveInHierarchy())) continue;
        if (T* t = object->GetComponent<T>()) return t;
    }
    return nullptr;
}

template <class T>
std::vector<T*> World::FindObjectsOfType(bool includeInactive) const {
    std::vector<T*> out;
    for (const auto& object : objects_) {
        if (object->IsDestroyed() || (!includeInactive && !object->IsActiveInHierarchy())) continue;
        for (T* t : object->template GetComponents<T>()) out.push_back(t);
    }
    return out;
}

}  // namespace vk
