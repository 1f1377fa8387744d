/*
 * Checks three ways of attaching functions: signals with many listeners, hooks with a single
 * answering function, and events without arguments. Most of the work is in tables, where each case
 * arranges a fresh bed, raises or calls a set number of times, and compares a trace or the
 * answers. The hard cases change things from inside a running call: an owner destroyed, a listener
 * added, or the signal or hook function itself removed.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "engine/core/event.h"
#include "engine/core/hook.h"
#include "engine/core/signal.h"
#include "tests/support/world_context.h"

namespace {

using vktest::Recorder;

// A world for owner components and a trace of what ran ("a1" is listener a
// at the first raise).
struct SignalBed {
    vktest::WorldContext context;
    // Held by pointer so that a listener can destroy the signal in the middle of a raise.
    std::unique_ptr<vk::Signal<int>> signal = std::make_unique<vk::Signal<int>>();
    std::string trace;

    vk::Component& MakeOwner() {
        return context.world.CreateObject("owner").AddComponent<Recorder>();
    }
    // The function keeps a pointer to this bed and its own copy of the name, so the bed must stay
    // in place while the signal holds it.
    std::function<void(int)> Note(std::string name) {
        return [this, name](int raise) { trace += name + std::to_string(raise) + " "; };
    }
};

TEST(Signal, ListenersRunInOrderWhileTheirOwnersLive) {
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas in the table capture nothing and get everything
        // from the bed they are given.
        void (*arrange)(SignalBed&);
        int raises;
        const char* trace;
        size_t countAfter;
    };
    const Case cases[] = {
        {"in the order added, each as often as added",
         [](SignalBed& b) {
             b.signal->Add(b.Note("a"));
             b.signal->Add(b.Note("b"));
             b.signal->Add(b.Note("a"));
         },
         1, "a1 b1 a1 ", 3},
        {"a listener goes with its component",
         [](SignalBed& b) {
             vk::Component& owner = b.MakeOwner();
             b.signal->Add(b.Note("a"), &owner);
             b.signal->Add(b.Note("b"));
             b.context.world.Destroy(owner);
         },
         1, "b1 ", 1},
        {"an owner destroyed by an earlier listener of the same raise is skipped",
         [](SignalBed& b) {
             // On the first raise the owner is alive when the raise begins and gone when its
             // listener's turn comes, so owners must be checked before each call and not once at
             // the start. The destroying listener has no owner and remains, hence a count of 1.
             vk::Component& owner = b.MakeOwner();
             b.signal->Add([&b, &owner](int) { b.context.world.Destroy(owner); });
             b.signal->Add(b.Note("a"), &owner);
         },
         2, "", 1},
        {"a listener goes when its shared object is released",
         [](SignalBed& b) {
             // The token is the sole strong reference and dies when this lambda returns, so the
             // weak pointer has expired before the first raise.
             auto token = std::make_shared<int>(0);
             b.signal->Add(b.Note("a"), std::weak_ptr<const void>(token));
         },
         1, "", 0},
        {"one added during a raise waits for the next",
         [](SignalBed& b) {
             // The flag lives inside the listener and must keep its value between raises. The
             // exchange returns the old value: false at raise 1, which adds b, and true at raise
             // 2, which adds nothing more.
             b.signal->Add([&b, added = false](int raise) mutable {
                 b.trace += "a" + std::to_string(raise) + " ";
                 if (!std::exchange(added, true)) b.signal->Add(b.Note("b"));
             });
         },
         2, "a1 a2 b2 ", 2},
        {"a listener may drop the signal it is raised from",
         [](SignalBed& b) {
             // The second listener still runs after the reset, so the raise must keep its
             // listeners alive independently of the signal object.
             b.signal->Add([&b](int) { b.signal.reset(); });
             b.signal->Add(b.Note("b"));
         },
         1, "b1 ", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SignalBed bed;
        c.arrange(bed);
        // Counts from 1 to give the digits in the trace, and stops once a listener has dropped the
        // signal. No count is compared in that case.
        for (int n = 1; n <= c.raises && bed.signal; ++n) bed.signal->Invoke(n);
        EXPECT_EQ(bed.trace, c.trace);
        if (bed.signal) {
            EXPECT_EQ(bed.signal->GetCount(), c.countAfter);
        }
    }
}

TEST(Hook, AnAnswerReplacesTheDefaultWhileItsOwnerLives) {
    struct HookBed {
        vktest::WorldContext context;
        vk::Hook<int(int)> hook;
        vk::Component& MakeOwner() {
            return context.world.CreateObject("owner").AddComponent<Recorder>();
        }
    };
    struct Case {
        const char* what;
        void (*arrange)(HookBed&);
        std::optional<int> first, second;  // answers to Call(1) and Call(2); nothing: the default
    };
    const Case cases[] = {
        {"unset: the caller's default", [](HookBed&) {}, std::nullopt, std::nullopt},
        {"set: its answer", [](HookBed& b) { b.hook.Set([](int n) { return n * 10; }); }, 10, 20},
        {"set again: the new function alone",
         [](HookBed& b) {
             // Replaced before any call, so Call(1) gives -1 and not 10.
             b.hook.Set([](int n) { return n * 10; });
             b.hook.Set([](int n) { return -n; });
         },
         -1, -2},
        {"its component destroyed: the default",
         [](HookBed& b) {
             vk::Component& owner = b.MakeOwner();
             b.hook.Set([](int n) { return n; }, &owner);
             b.context.world.Destroy(owner);
         },
         std::nullopt, std::nullopt},
        {"its component destroyed during the first call: the default from then on",
         [](HookBed& b) {
             vk::Component& owner = b.MakeOwner();
             // The function destroys its owner and then returns, so the first call still answers
             // 1. The owner is found gone afterwards, and the second call has no answer.
             b.hook.Set(
                 [&b, &owner](int n) {
                     b.context.world.Destroy(owner);
                     return n;
                 },
                 &owner);
         },
         1, std::nullopt},
        {"cleared by its own call: that call still answers",
         [](HookBed& b) {
             // Clearing from within must not free the function while it runs, because it still
             // reads n afterwards: 1 * 100 gives 100.
             b.hook.Set([&b](int n) {
                 b.hook.Clear();
                 return n * 100;
             });
         },
         100, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HookBed bed;
        c.arrange(bed);
        EXPECT_EQ(bed.hook.Call(1), c.first);
        // Asked between the calls, so it reflects what the first one did: a hook cleared or
        // orphaned during Call(1) must already count as unset.
        EXPECT_EQ(bed.hook.IsSet(), c.second.has_value());
        EXPECT_EQ(bed.hook.Call(2), c.second);
    }
}

TEST(Event, ListenerOfADestroyedComponentNoLongerRuns) {
    vktest::WorldContext context;
    vk::Component& owner = context.world.CreateObject("owner").AddComponent<Recorder>();
    vk::Event event;
    std::string trace;
    event.AddListener([&] { trace += "owned "; }, &owner);
    event.AddListener([&] { trace += "free "; });
    event.Invoke();
    context.world.Destroy(owner);
    event.Invoke();
    // The first raise writes "owned free " and the second just "free ". The listener without an
    // owner is still attached, so the event is not empty.
    EXPECT_EQ(trace, "owned free free ");
    EXPECT_FALSE(event.IsEmpty());
}

}  // namespace
