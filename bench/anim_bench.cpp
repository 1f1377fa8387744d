// Per-frame cost of an animator as the game runs it: its own update, then the
// two reads of the scene view (the state and the time in it).

#include <benchmark/benchmark.h>

#include <string>

#include "engine/anim/anim_types.h"
#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace {

// N states, each on a parameter of its own, none holding: every frame looks
// at every state and ends on the default.
void BM_AnimatorFrame(benchmark::State& state) {
    vk::Log::SetEcho(false);
    vk::RegisterAnimTypes();
    const int count = static_cast<int>(state.range(0));
    vk::World world;
    world.SetBuildList({{"Bench", {}, [count](vk::World& w) {
                             auto& a = w.CreateObject("Crowd").AddComponent<vk::Animator>();
                             for (int n = 0; n < count; ++n) {
                                 const std::string name = "is" + std::to_string(n);
                                 a.parameters.push_back({name, false});
                                 a.states.push_back({"State" + std::to_string(n), {{name, true}}});
                             }
                             a.defaultState = "Idle";
                         }}});
    world.LoadSceneNow(0);
    world.RunStartPhase();
    const vk::Animator* animator = world.FindObjectOfType<vk::Animator>();
    for (auto _ : state) {
        world.Step(1.0 / 60.0);
        benchmark::DoNotOptimize(animator->GetCurrentState());
        benchmark::DoNotOptimize(animator->GetStateTime());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AnimatorFrame)->Arg(5)->Arg(100)->Arg(4000);

}  // namespace
