// Per-frame cost of the world: components that update, and pending delayed
// calls that are not due yet.

#include <benchmark/benchmark.h>

#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"

namespace {

class Spinner : public vk::Component {
public:
    float angle = 0;
    static void Reflect(vk::TypeBuilder<Spinner>& t) { t.Method("Tick", &Spinner::Tick); }
    void Update() override { angle += 1.0f; }
    void Tick() { angle = 0; }
};

class Idle : public vk::Component {
public:
    static void Reflect(vk::TypeBuilder<Idle>& t) { t.Method("Later", &Idle::Later); }
    void Later() {}
};

void BuildScene(vk::World& world, int objects) {
    world.SetBuildList({{"Bench", {}, [objects](vk::World& w) {
                             for (int n = 0; n < objects; ++n)
                                 w.CreateObject("Spinner").AddComponent<Spinner>();
                         }}});
    world.LoadSceneNow(0);
    world.RunStartPhase();
}

// One frame of a scene with N objects, each with a component that updates.
void BM_FrameWithUpdatingComponents(benchmark::State& state) {
    vk::Log::SetEcho(false);
    vk::Registry::Get().Register<Spinner>("Spinner");
    vk::World world;
    BuildScene(world, static_cast<int>(state.range(0)));
    for (auto _ : state) world.Step(1.0 / 60.0);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameWithUpdatingComponents)->Arg(1000);

// One frame of an empty scene with N delayed calls pending, none of them due.
void BM_FrameWithPendingDelayedCalls(benchmark::State& state) {
    vk::Log::SetEcho(false);
    vk::Registry::Get().Register<Idle>("Idle");
    vk::World world;
    world.SetBuildList(
        {{"Bench", {}, [](vk::World& w) { w.CreateObject("Idle").AddComponent<Idle>(); }}});
    world.LoadSceneNow(0);
    world.RunStartPhase();
    Idle* idle = world.FindObjectOfType<Idle>();
    for (int64_t n = 0; n < state.range(0); ++n) idle->Invoke("Later", 1e9f);
    for (auto _ : state) world.Step(1.0 / 60.0);
}
BENCHMARK(BM_FrameWithPendingDelayedCalls)->Arg(0)->Arg(10000);

// An orderly quit (every OnApplicationQuit, then every object destroyed with
// its steps) of a scene of N root objects, each with a component that updates.
void BM_QuitWithRootObjects(benchmark::State& state) {
    vk::Log::SetEcho(false);
    vk::Registry::Get().Register<Spinner>("Spinner");
    for (auto _ : state) {
        state.PauseTiming();
        vk::World world;
        BuildScene(world, static_cast<int>(state.range(0)));
        state.ResumeTiming();
        world.DestroyAll();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_QuitWithRootObjects)->Arg(1000)->Arg(80000)->Unit(benchmark::kMillisecond);

}  // namespace
