/*
 * Drives a vk::World by hand and checks which component steps run, and in what order. A test gives
 * the world a build list or creates objects directly, then moves it on with LoadSceneNow,
 * RunStartPhase and frames. Recorder components write lines such as "a1.Awake" to the shared
 * Journal, which is compared as one exact sequence, so a missing, extra or misplaced step fails.
 * Tests clear the Journal or the log just before the action they measure, to leave out what the
 * setup wrote.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/ref.h"
#include "tests/support/world_context.h"

using vktest::Journal;
using vktest::Recorder;

namespace {

using Steps = std::vector<std::string>;

// SetUp only hands over the list: no scene exists until a test loads one. "A" is index 0 and "B"
// index 1, and a test may replace the list before it loads.
class World : public vktest::WorldTest<> {
protected:
    // Two scenes: "A" with objects a1 and a2 (a2 starts inactive), "B" with b1.
    void SetUp() override {
        world.SetBuildList({
            {"A",
             {},
             [](vk::World& w) {
                 // With logUpdates off, the expected sequences need no Update line for each frame
                 // that passes.
                 w.CreateObject("a1").AddComponent<Recorder>().logUpdates = false;
                 vk::GameObject& a2 = w.CreateObject("a2");
                 a2.AddComponent<Recorder>().logUpdates = false;
                 // This comes after AddComponent and still keeps a2 asleep, because the creation
                 // steps of a loading scene wait until its builder has returned.
                 a2.SetActive(false);
             }},
            {"B",
             {},
             [](vk::World& w) {
                 w.CreateObject("b1").AddComponent<Recorder>().logUpdates = false;
             }},
        });
    }
};

TEST_F(World, SceneCreationStepsAllRunBeforeAnyStartAndStartBeforeUpdate) {
    ASSERT_TRUE(world.LoadSceneNow(0));
    EXPECT_EQ(Journal(), (Steps{"a1.Awake", "a1.OnEnable"})) << "inactive a2 must not wake";
    // LoadSceneNow stops after Awake and OnEnable. Running the start phase apart from a frame lets
    // Update logging be turned on before the first Update.
    world.RunStartPhase();
    world.FindObjectOfType<Recorder>()->logUpdates = true;
    Frames(1);
    EXPECT_EQ(Journal(), (Steps{"a1.Awake", "a1.OnEnable", "a1.Start", "a1.Update"}));

    // The inactive object wakes on its first activation and starts next frame.
    Journal().clear();
    // A full path finds an inactive object too; otherwise a2 could not be reached here.
    world.Find("/a2")->SetActive(true);
    EXPECT_EQ(Journal(), (Steps{"a2.Awake", "a2.OnEnable"}));
    Frames(1);
    // a2 started and updated in this frame as well, but its logUpdates is off, so only a1 shows an
    // Update.
    EXPECT_EQ(Journal(), (Steps{"a2.Awake", "a2.OnEnable", "a2.Start", "a1.Update"}));
}

TEST_F(World, AwakeOfAWholeSceneComesBeforeAnyStart) {
    world.SetBuildList({{"Many", {}, [](vk::World& w) {
                             for (const char* name : {"x", "y", "z"})
                                 w.CreateObject(name).AddComponent<Recorder>().logUpdates = false;
                         }}});
    world.LoadSceneNow(0);
    world.RunStartPhase();
    // Awake and OnEnable come as a pair for each object, in creation order. Start waits until the
    // last object, z, is enabled, so a Start may rely on the whole scene being awake.
    EXPECT_EQ(Journal(), (Steps{"x.Awake", "x.OnEnable", "y.Awake", "y.OnEnable", "z.Awake",
                                "z.OnEnable", "x.Start", "y.Start", "z.Start"}));
}

TEST_F(World, DestroyedObjectReadsEmptyAtOnceAndGoesAtTheEndOfTheFrame) {
    world.LoadSceneNow(0);
    world.RunStartPhase();
    vk::GameObject* a1 = world.Find("/a1");
    // Handles are taken while a1 lives, one to the object and one to its component, since both
    // must turn empty on a single Destroy of the object.
    vk::ObjectRef object(a1);
    vk::Ref<Recorder> recorder(a1->GetComponent<Recorder>());
    Journal().clear();

    world.Destroy(*a1);
    // Same frame: empty through the handles, skipped by lookups, no step yet.
    EXPECT_FALSE(object);
    EXPECT_FALSE(recorder);
    EXPECT_EQ(world.Find("/a1"), nullptr);
    // Two recorders still exist in memory here, a1's and a2's. The null result shows that the
    // lookup passes over the destroyed one as well as the inactive one.
    EXPECT_EQ(world.FindObjectOfType<Recorder>(), nullptr);
    EXPECT_TRUE(Journal().empty());

    Frames(1);
    EXPECT_EQ(Journal(), (Steps{"a1.OnDisable", "a1.OnDestroy"}));
    EXPECT_FALSE(object);
    EXPECT_FALSE(recorder);

    // A new object may take the freed slot; the old handle still misses.
    vk::GameObject& fresh = world.CreateObject("fresh");
    EXPECT_FALSE(object);
    // A handle made from the new object resolves to it, so the old handle's miss does not come
    // from the slot being unusable.
    EXPECT_EQ(vk::ObjectRef(&fresh).Get(), &fresh);
}

TEST_F(World, ComponentDestroyedAloneLeavesItsObject) {
    world.LoadSceneNow(0);
    world.RunStartPhase();
    vk::GameObject* a1 = world.Find("/a1");
    Recorder* recorder = a1->GetComponent<Recorder>();
    vk::Ref<Recorder> handle(recorder);
    // Leaves a call pending for 0.1 s later. The 0.5 s run below goes well past that, so a missing
    // "a1.Ping" means that the call went with its component.
    recorder->Invoke("Ping", 0.1f);
    world.Destroy(*recorder);
    EXPECT_FALSE(handle);
    Run(0.5);
    EXPECT_EQ(world.Find("/a1"), a1);
    EXPECT_EQ(a1->GetComponent<Recorder>(), nullptr);
    EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "a1.Ping"), 0);
}

// Its OnDestroy takes another root with it and leaves a new object behind.
class Heir : public vk::Component {
public:
    std::string takes;
    // Runs while the world is carrying out destroys, so both calls below change the set of objects
    // in the middle of that work.
    void OnDestroy() override {
        // Find skips objects already marked as destroyed, so the null test covers a target that is
        // gone or on its way out.
        if (vk::GameObject* other = GetWorld().Find("/" + takes)) GetWorld().Destroy(*other);
        GetWorld().CreateObject("heir").AddComponent<Recorder>();
    }
};

TEST_F(World, DestroysOfOneFrameGoTogetherAndWhatTheirStepsMakeStays) {
    vk::Registry::Get().Register<Heir>("Heir");
    world.LoadSceneNow(0);
    world.RunStartPhase();
    vk::GameObject& x = world.CreateObject("x");
    Recorder& lone = x.AddComponent<Recorder>();
    vk::GameObject& y = world.CreateObject("y");
    y.AddComponent<Recorder>();
    y.AddComponent<Heir>().takes = "z";
    world.CreateObject("z").AddComponent<Recorder>();
    // One frame gets the Start steps of x, y and z over with, so that they cannot mix with the
    // heir's below.
    Frames(1);
    const size_t before = world.GetObjectCount();
    Journal().clear();

    world.Destroy(lone);  // alone: x stays
    world.Destroy(y);     // y's OnDestroy destroys z and makes "heir"
    Frames(1);
    EXPECT_EQ(world.Find("/x"), &x);
    EXPECT_EQ(x.GetComponent<Recorder>(), nullptr);
    EXPECT_EQ(world.Find("/y"), nullptr);
    EXPECT_EQ(world.Find("/z"), nullptr);
    ASSERT_NE(world.Find("/heir"), nullptr);
    // y and z are gone and the heir has come: two fewer, one more. x still counts, since it lost
    // only its component.
    EXPECT_EQ(world.GetObjectCount(), before - 2 + 1);

    // Only the heir's steps follow; nothing destroyed is updated again.
    Journal().clear();
    Frames(1);
    // The heir was made at the end of the last frame, so its Start falls in this one. The
    // recorders of x, y and z had logUpdates on by default and would show here if still stepped.
    EXPECT_EQ(Journal(), (Steps{"heir.Start", "heir.Update"}));
    world.DestroyAll();
    EXPECT_EQ(world.GetObjectCount(), 0u);
}

TEST_F(World, SceneSwitchHappensNextFrameAndKeepsPersistentObjects) {
    world.LoadSceneNow(0);
    world.RunStartPhase();
    vk::GameObject& keeper = world.CreateObject("keeper");
    keeper.AddComponent<Recorder>().logUpdates = false;
    vk::GameObject& child = world.CreateObject("child", &keeper);
    // Passing the child is the point: had only the child been marked, its parent would go with
    // scene A.
    world.DontDestroyOnLoad(child);  // marks the root
    vk::ObjectRef a1(world.Find("/a1"));
    Frames(1);
    Journal().clear();

    ASSERT_TRUE(world.LoadScene("B"));
    EXPECT_EQ(world.GetActiveSceneName(), "A") << "the load completes on the next frame";
    EXPECT_TRUE(a1);
    // This one frame unloads A, builds B and starts it, in that order. The keeper writes nothing:
    // it is neither destroyed nor woken a second time.
    Frames(1);
    EXPECT_EQ(world.GetActiveSceneName(), "B");
    // One for LoadSceneNow(0) and one for the switch.
    EXPECT_EQ(world.GetLoadCount(), 2);
    EXPECT_FALSE(a1);
    EXPECT_NE(world.Find("/keeper/child"), nullptr);
    EXPECT_NE(world.Find("/b1"), nullptr);
    // a2 never woke, so it gets no destroy step.
    EXPECT_EQ(Journal(),
              (Steps{"a1.OnDisable", "a1.OnDestroy", "b1.Awake", "b1.OnEnable", "b1.Start"}));
}

TEST_F(World, UnknownSceneIsRefusedAndFailingValidationKeepsTheCurrentScene) {
    world.SetBuildList({{"Good", {}, [](vk::World& w) { w.CreateObject("g"); }},
                        {"Broken",
                         [](std::string& e) {
                             // The validator's text has to reach the log. As it returns false, the
                             // null builder after it is not called.
                             e = "bad field";
                             return false;
                         },
                         nullptr}});
    world.LoadSceneNow(0);
    EXPECT_FALSE(world.LoadScene(7));
    EXPECT_FALSE(world.LoadScene("Nowhere"));
    // The request is accepted because the index exists; validation runs only when the load is
    // carried out, on the next frame.
    EXPECT_TRUE(world.LoadScene(1));
    // Drops whatever the two refused requests logged, so the last line must come from the failed
    // load.
    vk::Log::Clear();
    Frames(1);
    EXPECT_EQ(world.GetActiveSceneIndex(), 0);
    EXPECT_NE(world.Find("/g"), nullptr);
    ASSERT_FALSE(vk::Log::GetLines().empty());
    EXPECT_NE(vk::Log::GetLines().back().text.find("bad field"), std::string::npos);
}

TEST_F(World, DeactivationRunsOnDisableDownTheHierarchy) {
    vk::GameObject& parent = world.CreateObject("parent");
    vk::GameObject& kid = world.CreateObject("kid", &parent);
    kid.AddComponent<Recorder>().logUpdates = false;
    // The kid's Awake and OnEnable are already in the Journal: outside a scene's builder they run
    // as soon as the component is added.
    Journal().clear();
    parent.SetActive(false);
    EXPECT_FALSE(kid.IsActiveInHierarchy());
    // The kid keeps its own flag while its parent is off, which is why activating the parent again
    // is enough to enable it.
    EXPECT_TRUE(kid.IsActiveSelf());
    parent.SetActive(true);
    // Disabling just the component gives the same OnDisable step, though its object stays active.
    kid.GetComponent<Recorder>()->SetEnabled(false);
    EXPECT_EQ(Journal(), (Steps{"kid.OnDisable", "kid.OnEnable", "kid.OnDisable"}));
}

TEST_F(World, DetachingKeepsTheWorldPose) {
    vk::GameObject& parent = world.CreateObject("parent");
    parent.GetTransform().SetPosition({10, 0, 0});
    parent.GetTransform().SetRotation(vk::Euler(0, 90, 0));
    parent.GetTransform().SetLocalScale({2, 2, 2});
    vk::GameObject& kid = world.CreateObject("kid", &parent);
    kid.GetTransform().SetLocalPosition({0, 0, 1});  // 2 units along the parent's forward (+x)
    // The local 1 is scaled by the parent's 2 and turned from +z to +x, then added to the parent's
    // x: 10 + 2 = 12.
    EXPECT_TRUE(vk::ApproxEqual(kid.GetTransform().GetPosition(), {12, 0, 0}));

    kid.GetTransform().SetParent(nullptr);
    EXPECT_TRUE(vk::ApproxEqual(kid.GetTransform().GetPosition(), {12, 0, 0}));
    // The kid's own scale was 1. Without a parent, its local scale has to take over the 2 it
    // inherited.
    EXPECT_TRUE(vk::ApproxEqual(kid.GetTransform().GetLocalScale(), {2, 2, 2}));
    EXPECT_TRUE(vk::ApproxEqual(kid.GetTransform().GetRotation(), vk::Euler(0, 90, 0)));
    // An object cannot become a child of its own child.
    kid.GetTransform().SetParent(&parent.GetTransform());
    EXPECT_FALSE(parent.GetTransform().SetParent(&kid.GetTransform()));
}

TEST_F(World, LookupsByTagAndPath) {
    vk::GameObject& door = world.CreateObject("Door");
    door.SetTag("door");
    vk::GameObject& hidden = world.CreateObject("Door2");
    hidden.SetTag("door");
    hidden.SetActive(false);
    world.CreateObject("Knob", &door);
    // Both objects carry the tag, but Door2 is inactive and so is left out.
    EXPECT_EQ(world.FindObjectsWithTag("door"), std::vector<vk::GameObject*>{&door});
    EXPECT_EQ(world.Find("/Door/Knob")->GetPath(), "/Door/Knob");
    EXPECT_EQ(world.Find("/Door/Nope"), nullptr);
    // A leading slash makes the text a path from the root; a bare name also matches an object
    // deeper down.
    EXPECT_EQ(world.Find("Knob"), world.Find("/Door/Knob"));
}

// Makes one call on the world from the step named `when`, once.
class MidFrameCaller : public vk::Component {
public:
    // Static, because the caller may be destroyed with its scene before the test reads the
    // results. Each case must reset both values.
    static inline int calls = 0;
    static inline bool sawInStep = false;
    std::string when;
    std::function<void(vk::World&)> call;

    void Awake() override { Run("Awake"); }
    void Start() override { Run("Start"); }
    void Update() override { Run("Update"); }
    void OnDestroy() override { Run("OnDestroy"); }

private:
    void Run(const std::string& step) {
        if (step != when || !call) return;
        // Emptied before the call, so neither a later frame nor a step entered from within the
        // call can make it again: no step has an empty name.
        when.clear();
        ++calls;
        sawInStep = GetWorld().IsInStep();
        call(GetWorld());
    }
};

TEST(WorldLock, CallsThatWouldFreeWhatAStepWalksAreRefusedThere) {
    vk::Registry::Get().Register<MidFrameCaller>("MidFrameCaller");
    struct Case {
        const char* when;
        std::function<void(vk::World&)> call;
        const char* refused;  // the call named by the error line; nullptr: accepted
        const char* advice;
        Steps scenes;  // scenes loaded, in order
    };
    // Index 2 is a real scene, "Third", so the refusal can only be due to the moment of the call.
    auto loadNow = [](vk::World& w) { EXPECT_FALSE(w.LoadSceneNow(2)); };
    const Case cases[] = {
        // The launch's creation steps, the start phase and a frame all walk components.
        {"Awake", loadNow, "LoadSceneNow(2)", "LoadScene loads it on the next frame", {"Caller"}},
        {"Start", loadNow, "LoadSceneNow(2)", "LoadScene loads it on the next frame", {"Caller"}},
        {"Update", loadNow, "LoadSceneNow(2)", "LoadScene loads it on the next frame", {"Caller"}},
        // The deferred form is the one for steps.
        {"Update",
         [](vk::World& w) { EXPECT_TRUE(w.LoadScene(2)); },
         nullptr,
         nullptr,
         {"Caller", "Third"}},
        {"Update",
         [](vk::World& w) { w.DestroyAll(); },
         "DestroyAll",
         "quit between frames",
         {"Caller"}},
        {"Update",
         [](vk::World& w) { w.SetBuildList({}); },
         "SetBuildList",
         "between frames",
         {"Caller"}},
        {"Update", [](vk::World& w) { w.Step(1.0 / 60); }, "Step", "between frames", {"Caller"}},
        // The unload of a scene walks its components' OnDestroy; the load still completes.
        {"OnDestroy", loadNow, "LoadSceneNow(2)", "LoadScene", {"Caller", "Other"}},
        {"OnDestroy",
         [](vk::World& w) { w.DestroyAll(); },
         "DestroyAll",
         "quit between frames",
         {"Caller", "Other"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.when) + " -> " + (c.refused ? c.refused : "LoadScene(2)"));
        // Each case gets its own world, so an accepted load or an unload cannot affect the next
        // one.
        vktest::WorldContext context;
        vk::World& world = context.world;
        MidFrameCaller::calls = 0;
        MidFrameCaller::sawInStep = false;
        vk::Log::Clear();
        // The scene's builder captures this and `when` by reference and reads them when the scene
        // is built, so they have to outlive the loads below.
        const std::function<void(vk::World&)> call = c.call;
        const std::string when = c.when;
        world.SetBuildList({
            {"Caller",
             {},
             [&](vk::World& w) {
                 auto& caller = w.CreateObject("caller").AddComponent<MidFrameCaller>();
                 caller.when = when;
                 caller.call = call;
                 // Stepped after the caller: they must not run on freed components.
                 for (int n = 0; n < 3; ++n)
                     w.CreateObject("after").AddComponent<Recorder>().logUpdates = false;
             }},
            {"Other", {}, [](vk::World& w) { w.CreateObject("other"); }},
            {"Third", {}, [](vk::World& w) { w.CreateObject("third"); }},
        });
        Steps loaded;
        world.SetSceneLoadObserver([&](int, const std::string& name) { loaded.push_back(name); });

        // Must succeed even when the caller's Awake tries a nested load: only the inner call is
        // refused.
        ASSERT_TRUE(world.LoadSceneNow(0));
        world.RunStartPhase();
        context.Frames(1);
        EXPECT_FALSE(world.IsInStep());
        // OnDestroy needs an unload to happen, so these cases ask for another scene between
        // frames, where that is allowed.
        if (when == "OnDestroy") world.LoadScene("Other");
        context.Frames(2);

        EXPECT_EQ(MidFrameCaller::calls, 1);
        EXPECT_TRUE(MidFrameCaller::sawInStep);
        EXPECT_EQ(loaded, c.scenes);
        EXPECT_EQ(world.GetSceneCount(), 3);
        // One frame and then two. A Step accepted inside Update would have made it four.
        EXPECT_EQ(world.GetClock().GetFrameCount(), 3);
        // The "after" objects belong to the first scene: they must survive a refused call and go
        // only when another scene has replaced it.
        EXPECT_EQ(world.Find("after") != nullptr, c.scenes.back() == "Caller");
        std::vector<std::string> refusals;
        for (const vk::LogLine& line : vk::Log::GetLines())
            if (line.level == vk::LogLevel::Error && line.tag == "world")
                refusals.push_back(line.text);
        // The accepted case ends here; the checks below build strings from `refused` and `advice`,
        // which are null for it.
        if (!c.refused) {
            EXPECT_TRUE(refusals.empty());
            continue;
        }
        ASSERT_EQ(refusals.size(), 1u);
        EXPECT_TRUE(refusals[0].starts_with(std::string(c.refused) + " inside a step is refused"))
            << refusals[0];
        EXPECT_NE(refusals[0].find(c.advice), std::string::npos) << refusals[0];
    }
}

TEST_F(World, NewBuildListDropsALoadRequestedFromTheOldOne) {
    ASSERT_TRUE(world.LoadSceneNow(0));
    ASSERT_TRUE(world.LoadScene("B"));
    // Index 1 would name nothing in the new list (or another scene).
    world.SetBuildList({{"Only", {}, [](vk::World& w) { w.CreateObject("only"); }}});
    vk::Log::Clear();
    Frames(1);
    // Only LoadSceneNow counts. The current scene stays although the new list does not contain it,
    // and the request is dropped without a log line.
    EXPECT_EQ(world.GetLoadCount(), 1);
    EXPECT_NE(world.Find("/a1"), nullptr);
    EXPECT_TRUE(vk::Log::GetLines().empty());
}

TEST_F(World, BackgroundReachesEveryLiveComponentAndQuitDestroysAll) {
    world.LoadSceneNow(0);
    world.RunStartPhase();
    Journal().clear();
    world.SendBackground(true);
    EXPECT_EQ(Journal(), (Steps{"a1.Background"})) << "a2 never woke";
    Journal().clear();
    // Unlike Destroy, this runs the destroy steps at once, without a frame. a2 goes too, but
    // silently.
    world.DestroyAll();
    EXPECT_EQ(Journal(), (Steps{"a1.OnDisable", "a1.OnDestroy"}));
    EXPECT_EQ(world.GetObjectCount(), 0u);
}

}  // namespace
