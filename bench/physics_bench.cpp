// Physics and navigation in a level of 60 x 60 m built from 300 static
// boxes (100 floor tiles, 200 walls and crates): the navigation mesh build,
// one ray cast, one physics step with 50 bodies, one update of 4 agents, a frame of 20
// agents at three frame rates.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/engine_types.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/nav_mesh_surface.h"
#include "engine/nav/nav_system.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"

namespace {

// A fixed sequence, so that every run measures the same level.
struct Random {
    uint32_t state = 12345;
    float Next(float lo, float hi) {
        state = state * 1664525u + 1013904223u;
        return lo + (hi - lo) * static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
    }
};

vk::GameObject& AddBox(vk::World& world, vk::Vec3 position, vk::Vec3 size, float yaw = 0) {
    vk::GameObject& box = world.CreateObject("Box");
    box.GetTransform().SetPosition(position);
    box.GetTransform().SetEulerAngles({0, yaw, 0});
    box.AddComponent<vk::BoxCollider>().SetSize(size);
    return box;
}

// The floor as 10 x 10 tiles of 6 m, and 200 boxes standing on it.
void BuildLevel(vk::World& world) {
    vk::Log::SetEcho(false);
    vk::RegisterEngineTypes();
    world.BeginCreation();
    for (int x = 0; x < 10; ++x)
        for (int z = 0; z < 10; ++z)
            AddBox(world,
                   {-27.0f + 6.0f * static_cast<float>(x), -0.25f,
                    -27.0f + 6.0f * static_cast<float>(z)},
                   {6, 0.5f, 6});
    Random random;
    for (int n = 0; n < 200; ++n) {
        const vk::Vec3 size{random.Next(0.3f, 4), random.Next(0.5f, 3), random.Next(0.3f, 4)};
        AddBox(world, {random.Next(-28, 28), size.y * 0.5f, random.Next(-28, 28)}, size,
               random.Next(0, 90));
    }
    vk::GameObject& nav = world.CreateObject("Nav");
    nav.AddComponent<vk::NavMeshSurface>().agentRadius = 0.4f;
    world.EndCreation();
    world.RunStartPhase();
}

void BM_NavMeshBuild(benchmark::State& state) {
    vk::World world;
    BuildLevel(world);
    auto& surface = *world.FindObjectOfType<vk::NavMeshSurface>();
    for (auto _ : state) benchmark::DoNotOptimize(surface.BuildNavMesh());
    state.counters["polygons"] = world.GetSystem<vk::NavSystem>().GetPolygonCount();
}
BENCHMARK(BM_NavMeshBuild)->Unit(benchmark::kMillisecond);

void BM_PhysicsRaycast(benchmark::State& state) {
    vk::World world;
    BuildLevel(world);
    world.Step(1.0 / 60);
    // Rays from eye height in every direction, 30 m long.
    Random random;
    std::vector<std::pair<vk::Vec3, vk::Vec3>> rays;
    for (int n = 0; n < 256; ++n) {
        const float a = random.Next(0, 6.2831853f);
        rays.push_back({{random.Next(-28, 28), 1.6f, random.Next(-28, 28)},
                        {std::cos(a), random.Next(-0.2f, 0.1f), std::sin(a)}});
    }
    size_t next = 0;
    int64_t hits = 0;
    for (auto _ : state) {
        const auto& [origin, direction] = rays[next++ & 255];
        vk::RaycastHit hit;
        hits += vk::Physics::Raycast(world, origin, direction, hit, 30.0f);
        benchmark::DoNotOptimize(hit);
    }
    state.counters["hit share"] =
        static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PhysicsRaycast);

void BM_PhysicsStep50Bodies(benchmark::State& state) {
    vk::World world;
    BuildLevel(world);
    std::vector<vk::GameObject*> bodies;
    std::vector<vk::Vec3> starts;
    Random random;
    for (int n = 0; n < 50; ++n) {
        vk::GameObject& body = world.CreateObject("Body");
        const vk::Vec3 start{random.Next(-5, 5), random.Next(2, 12), random.Next(-5, 5)};
        body.GetTransform().SetPosition(start);
        if (n % 2)
            body.AddComponent<vk::SphereCollider>().SetRadius(0.3f);
        else
            body.AddComponent<vk::BoxCollider>().SetSize({0.5f, 0.5f, 0.5f});
        body.AddComponent<vk::Rigidbody>();
        bodies.push_back(&body);
        starts.push_back(start);
    }
    vk::PhysicsSystem& physics = world.GetSystem<vk::PhysicsSystem>();
    const float dt = world.GetClock().GetFixedDeltaTime();
    int steps = 0;
    for (auto _ : state) {
        // Every 3 s of game time the bodies fall again, so that they are
        // measured moving and colliding rather than asleep.
        if (++steps == 150) {
            state.PauseTiming();
            steps = 0;
            for (size_t n = 0; n < bodies.size(); ++n) {
                bodies[n]->GetTransform().SetPosition(starts[n]);
                bodies[n]->GetComponent<vk::Rigidbody>()->SetVelocity({});
            }
            state.ResumeTiming();
        }
        physics.FixedStep(world, dt);
    }
}
BENCHMARK(BM_PhysicsStep50Bodies);

// `count` agents walking between random points of the level, each given a new
// one when it arrives; `fps` frames a second.
class Crowd {
public:
    Crowd(vk::World& world, int count, double fps) : world_(world) {
        BuildLevel(world);
        for (int n = 0; n < count; ++n) {
            vk::GameObject& guard = world.CreateObject("Guard");
            guard.GetTransform().SetPosition(Somewhere());
            agents_.push_back(&guard.AddComponent<vk::NavMeshAgent>());
            agents_.back()->SetDestination(Somewhere());
        }
        // One frame sets the frame time each update below moves by.
        world.Step(1.0 / fps);
    }
    void Frame() {
        world_.GetSystem<vk::NavSystem>().AfterUpdate(world_);
        for (vk::NavMeshAgent* agent : agents_)
            if (!agent->HasPath()) agent->SetDestination(Somewhere());
    }

private:
    vk::Vec3 Somewhere() {
        vk::NavMeshHit hit;
        while (!vk::NavMesh::SamplePosition(
            world_, {random_.Next(-28, 28), 0, random_.Next(-28, 28)}, hit, 1)) {
        }
        return hit.position;
    }
    vk::World& world_;
    Random random_;
    std::vector<vk::NavMeshAgent*> agents_;
};

void BM_NavCrowdUpdate4Agents(benchmark::State& state) {
    vk::World world;
    Crowd crowd(world, 4, 60);
    for (auto _ : state) crowd.Frame();
}
BENCHMARK(BM_NavCrowdUpdate4Agents);

// The crowd's part of one frame of 20 agents at 30, 60 and 144 frames a second.
void BM_NavCrowdFrame20Agents(benchmark::State& state) {
    vk::World world;
    Crowd crowd(world, 20, static_cast<double>(state.range(0)));
    for (auto _ : state) crowd.Frame();
}
BENCHMARK(BM_NavCrowdFrame20Agents)->Arg(30)->Arg(60)->Arg(144);

}  // namespace
