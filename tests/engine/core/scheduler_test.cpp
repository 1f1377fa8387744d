/*
 * Checks delayed calls and coroutine routines by stepping a world's clock, without waiting in real
 * time. A test starts work on a component, moves time on with Frames (a count of 1/60 s frames) or
 * Run (seconds), then looks at a call counter, the list of wakes or the journal. Between the start
 * and the step, many tests destroy, unload, switch off or cancel something, to see which pending
 * work goes with it.
 */
#include <gtest/gtest.h>

#include "engine/core/ref.h"
#include "tests/support/world_context.h"

using vktest::Journal;
using vktest::Recorder;

namespace {

// A component whose routines write when they wake, in seconds of game and real time.
class Sleeper : public vk::Component {
public:
    std::vector<std::string> woke;

    // After the wait it writes to a member, so waking it once the component is gone would touch
    // freed memory. The scheduler therefore has to drop routines together with their component.
    vk::Routine Scaled(double seconds) {
        co_await vk::WaitForSeconds(seconds);
        woke.push_back("scaled");
    }
    vk::Routine Real(double seconds) {
        co_await vk::WaitForSecondsRealtime(seconds);
        woke.push_back("real");
    }
    // Writes before it waits, so the first entry comes from the start itself. It also waits after
    // the last entry: with 3 frames it writes on frames 0, 1 and 2 and ends when woken on frame 3.
    vk::Routine EveryFrame(int frames) {
        for (int n = 0; n < frames; ++n) {
            woke.push_back("frame" + std::to_string(GetWorld().GetClock().GetFrameCount()));
            co_await vk::NextFrame();
        }
    }
    // Stops itself by switching its own object off: freed once it has suspended.
    vk::Routine SwitchOwnObjectOff() {
        // This wait moves the switching off into a later wake by the scheduler, when the routine
        // is being resumed and not started.
        co_await vk::NextFrame();
        GetGameObject().SetActive(false);
        co_await vk::NextFrame();
        woke.push_back("after off");
    }
};

class Scheduler : public vktest::WorldTest<> {
protected:
    Scheduler() { vk::Registry::Get().Register<Sleeper>("Sleeper"); }

    // The object's name is the prefix of its journal entries, as in "r.Ping".
    Recorder& MakeRecorder(const char* name = "r") {
        Recorder& r = world.CreateObject(name).AddComponent<Recorder>();
        r.logUpdates = false;
        return r;
    }
};

TEST_F(Scheduler, DelayedCallFiresOnTheFrameItsTimeIsReached) {
    Recorder& r = MakeRecorder();
    r.Invoke("Ping", 3.0f);
    EXPECT_TRUE(r.IsInvoking("Ping"));
    // 179 frames are about 2.983 s, just short of the delay.
    Frames(179);
    EXPECT_EQ(r.calls, 0);
    Frames(1);  // 180 frames of 1/60 s: exactly 3 s, despite the rounding of the sum
    EXPECT_EQ(r.calls, 1);
    EXPECT_FALSE(r.IsInvoking("Ping"));
}

TEST_F(Scheduler, TimeScaleZeroFreezesDelayedCallsAndScaledWaitsButNotRealWaits) {
    Recorder& r = MakeRecorder();
    Sleeper& s = world.CreateObject("s").AddComponent<Sleeper>();
    r.Invoke("Ping", 1.0f);
    s.StartRoutine(s.Scaled(1.0));
    s.StartRoutine(s.Real(1.5));
    // Set after the waits have begun, so waits already under way must freeze too. The 5 s run is
    // longer than the real wait of 1.5 s, while game time stands still.
    world.GetClock().SetTimeScale(0);
    Run(5);
    EXPECT_EQ(r.calls, 0);
    EXPECT_EQ(s.woke, std::vector<std::string>{"real"});
    world.GetClock().SetTimeScale(1);
    // The frozen waits had used none of their time, so one more second completes both.
    Run(1);
    EXPECT_EQ(r.calls, 1);
    EXPECT_EQ(s.woke, (std::vector<std::string>{"real", "scaled"}));
}

TEST_F(Scheduler, CallsAndRoutinesAreDroppedWithTheirComponent) {
    Recorder& r = MakeRecorder();
    Sleeper& s = world.CreateObject("s").AddComponent<Sleeper>();
    r.Invoke("Ping", 0.5f);
    s.StartRoutine(s.Scaled(0.5));
    // One goes with its whole object and the other as a single component; both ways must drop the
    // pending work.
    world.Destroy(r.GetGameObject());
    world.Destroy(s);
    Frames(1);
    EXPECT_EQ(world.GetScheduler().GetRoutineCount(), 0u);
    Run(1);
    // The recorder is destroyed by now, so the journal is asked in place of its counter.
    EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "r.Ping"), 0);
}

TEST_F(Scheduler, SceneUnloadDropsPendingCalls) {
    world.SetBuildList(
        {{"A",
          {},
          [](vk::World& w) { w.CreateObject("r").AddComponent<Recorder>().logUpdates = false; }},
         {"B", {}, nullptr}});
    world.LoadSceneNow(0);
    world.FindObjectOfType<Recorder>()->Invoke("Ping", 1.0f);
    // The run that follows lasts past the 1 s delay, so a call that survived the change of scene
    // would have fired.
    world.LoadScene(1);
    Run(2);
    EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "r.Ping"), 0);
}

TEST_F(Scheduler, RoutineStopsWhenItsObjectIsDeactivated) {
    Sleeper& s = world.CreateObject("s").AddComponent<Sleeper>();
    s.StartRoutine(s.Scaled(0.5));
    // Off and on again before any frame passes: the routine must end at the switch itself, since a
    // check made at wake time would find the object active.
    s.GetGameObject().SetActive(false);
    s.GetGameObject().SetActive(true);
    Run(1);
    EXPECT_TRUE(s.woke.empty());

    // From inside the routine itself as well.
    s.StartRoutine(s.SwitchOwnObjectOff());
    // The first frame wakes the routine and switches the object off. The others would let it write
    // "after off" if it were still waiting.
    Frames(3);
    EXPECT_TRUE(s.woke.empty());
    EXPECT_EQ(world.GetScheduler().GetRoutineCount(), 0u);
    // A disabled component's routine goes on: only the object's state counts.
    s.GetGameObject().SetActive(true);
    s.StartRoutine(s.Scaled(0.1));
    s.SetEnabled(false);
    Run(0.5);
    EXPECT_EQ(s.woke, std::vector<std::string>{"scaled"});
}

TEST_F(Scheduler, RoutineRunsToItsFirstWaitAtOnceThenOncePerFrame) {
    Sleeper& s = world.CreateObject("s").AddComponent<Sleeper>();
    s.StartRoutine(s.EveryFrame(3));
    EXPECT_EQ(s.woke, std::vector<std::string>{"frame0"});
    Frames(3);
    EXPECT_EQ(s.woke, (std::vector<std::string>{"frame0", "frame1", "frame2"}));
}

TEST_F(Scheduler, InvokeOfAnUnknownMethodIsLoggedAndDoesNothing) {
    Recorder& r = MakeRecorder();
    // Empties the log so that the two lines counted below come from the two refused calls.
    vk::Log::Clear();
    r.Invoke("NoSuchMethod", 0.0f);
    r.Invoke("PingWith", 0.0f);  // takes an int: not callable by name
    Frames(1);
    EXPECT_EQ(vk::Log::GetLines().size(), 2u);
    EXPECT_EQ(world.GetScheduler().GetPendingCallCount(), 0u);
}

TEST_F(Scheduler, CancelInvokeStopsOnlyTheNamedCalls) {
    Recorder& r = MakeRecorder();
    // Two calls wait under the same name and one cancel removes both. The call made afterwards is
    // unaffected, so the count is 1 and not 3.
    r.Invoke("Ping", 0.2f);
    r.Invoke("Ping", 0.4f);
    r.CancelInvoke("Ping");
    EXPECT_FALSE(r.IsInvoking("Ping"));
    r.Invoke("Ping", 0.3f);
    Run(1);
    EXPECT_EQ(r.calls, 1);
}

}  // namespace
