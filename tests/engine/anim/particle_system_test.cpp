#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/anim/anim_types.h"
#include "engine/anim/particle_system.h"
#include "engine/core/ref.h"
#include "tests/engine/anim/frame_action.h"
#include "tests/support/world_context.h"

namespace {

class ParticleSystem : public vktest::WorldTest<> {
protected:
    ParticleSystem() { vk::RegisterAnimTypes(); }

    // Fields are filled in before the creation steps, as a scene file does,
    // so that playOnAwake and the rest count from the first OnEnable.
    vk::ParticleSystem& MakeEffect(const std::function<void(vk::ParticleSystem&)>& setup = {},
                                   const char* name = "Glow") {
        world.BeginCreation();
        vk::ParticleSystem& p = world.CreateObject(name).AddComponent<vk::ParticleSystem>();
        if (setup) setup(p);
        world.EndCreation();
        return p;
    }
};

TEST_F(ParticleSystem, EmissionCountsFollowRateLifetimeAndCap) {
    struct Case {
        float rate, lifetime;
        int maxParticles;
        bool emission;
        double seconds;
        int count;
    };
    const Case cases[] = {
        // 10 a second for a second
        {10, 5, 1000, true, 1.0, 10},
        // a fraction of a second: whole particles only
        {10, 5, 1000, true, 2.5, 25},
        // a 1 s lifetime: only the last second's particles live
        {10, 1, 1000, true, 3.0, 10},
        // one a frame living 30 frames: frames 31..60
        {60, 0.5f, 1000, true, 1.0, 30},
        // the cap: the surplus is lost, not queued
        {10, 5, 4, true, 2.0, 4},
        // a slow rate carries fractions across frames: the first at 2 s
        {0.5f, 5, 1000, true, 1.9, 0},
        // ... and the second not before 4 s
        {0.5f, 5, 1000, true, 3.0, 1},
        // the emission switch off: playing, nothing made
        {10, 5, 1000, false, 2.0, 0},
    };
    for (const Case& c : cases) {
        vk::ParticleSystem& p = MakeEffect([&](vk::ParticleSystem& e) {
            e.emissionRate = c.rate;
            e.lifetime = c.lifetime;
            e.maxParticles = c.maxParticles;
            e.emissionEnabled = c.emission;
        });
        Run(c.seconds);
        EXPECT_EQ(p.GetParticleCount(), c.count) << "rate " << c.rate << ", " << c.seconds << " s";
        EXPECT_TRUE(p.IsPlaying());
        EXPECT_EQ(p.IsEmitting(), c.emission);
        // Each case has a world of its own effects; the old one leaves with its object.
        world.Destroy(p.GetGameObject());
        Frames(1);
    }
}

TEST_F(ParticleSystem, CountsStayExactWhateverTheFrameTime) {
    struct Case {
        double frameTime;
        int frames;  // one second
    };
    const Case cases[] = {
        // 1/60 s is a hair long as a float
        {1.0 / 60, 60},
        // 0.01 s is a hair short as a float: 100 of them still make 10 particles
        {0.01, 100},
        // exact, and 2.5 particles a frame: 2, 3, 2, 3
        {0.25, 4},
    };
    for (const Case& c : cases) {
        vk::ParticleSystem& p = MakeEffect();
        for (int n = 0; n < c.frames; ++n) world.Step(c.frameTime);
        EXPECT_EQ(p.GetParticleCount(), 10) << "frames of " << c.frameTime << " s";
        world.Destroy(p.GetGameObject());
        world.Step(c.frameTime);
    }
}

TEST_F(ParticleSystem, PlayedDuringAFrameItCountsFromTheNextFrame) {
    vk::ParticleSystem* p = nullptr;
    // Game code updating before the effect in frame 10.
    animtest::MakeFrameAction(world, 10, [&] { p->Play(); });
    p = &MakeEffect([](vk::ParticleSystem& e) { e.playOnAwake = false; });
    Frames(10);
    EXPECT_TRUE(p->IsPlaying());
    EXPECT_DOUBLE_EQ(p->GetTime(), 0.0);
    // The first particle is due after 0.1 s: 6 frames from frame 11 on.
    Frames(5);
    EXPECT_EQ(p->GetParticleCount(), 0);
    Frames(1);
    EXPECT_EQ(p->GetParticleCount(), 1);
}

TEST_F(ParticleSystem, ParticlesSitOnTheirSphereInLocalSpace) {
    vk::ParticleSystem& p = MakeEffect([](vk::ParticleSystem& e) { e.radius = 2; });
    p.GetTransform().SetPosition({100, 0, 0});
    Run(1);
    ASSERT_EQ(p.GetParticleCount(), 10);
    for (const vk::Particle& particle : p.GetParticles())
        EXPECT_NEAR(vk::Length(particle.position), 2.0f, 1e-4f);
    // Spread out, not piled on one point.
    EXPECT_GT(vk::Length(p.GetParticles()[0].position - p.GetParticles()[1].position), 0.5f);
}

TEST_F(ParticleSystem, StopEndsEmissionAndLetsTheParticlesLiveOut) {
    vk::ParticleSystem& p = MakeEffect([](vk::ParticleSystem& e) { e.lifetime = 1; });
    Run(2);
    ASSERT_EQ(p.GetParticleCount(), 10);
    p.Stop();
    EXPECT_FALSE(p.IsPlaying());
    EXPECT_FALSE(p.IsEmitting());
    EXPECT_EQ(p.GetParticleCount(), 10);
    EXPECT_TRUE(p.IsAlive());
    // Half a second later the older half has died and none were made.
    Run(0.5);
    EXPECT_EQ(p.GetParticleCount(), 5);
    Run(0.5);
    EXPECT_EQ(p.GetParticleCount(), 0);
    EXPECT_FALSE(p.IsAlive());
    // Play starts a new run.
    p.Play();
    Run(1);
    EXPECT_EQ(p.GetParticleCount(), 10);
}

TEST_F(ParticleSystem, ANonLoopingEffectStopsAtTheEndOfItsDuration) {
    vk::ParticleSystem& p = MakeEffect([](vk::ParticleSystem& e) {
        e.looping = false;
        e.duration = 1;
    });
    Frames(59);
    EXPECT_TRUE(p.IsPlaying());
    EXPECT_EQ(p.GetParticleCount(), 9);
    Frames(1);
    EXPECT_FALSE(p.IsPlaying());
    EXPECT_FALSE(p.IsEmitting());
    EXPECT_EQ(p.GetParticleCount(), 10);
    // The run is over; its particles live out their 5 s.
    Run(2);
    EXPECT_EQ(p.GetParticleCount(), 10);
    EXPECT_TRUE(p.IsAlive());
}

TEST_F(ParticleSystem, TimeScaleZeroFreezesAgesAndEmission) {
    vk::ParticleSystem& p = MakeEffect([](vk::ParticleSystem& e) { e.lifetime = 1.5f; });
    Run(1);
    ASSERT_EQ(p.GetParticleCount(), 10);
    const double age = p.GetParticles().front().age;
    world.GetClock().SetTimeScale(0);
    Run(5);
    EXPECT_EQ(p.GetParticleCount(), 10);
    EXPECT_DOUBLE_EQ(p.GetParticles().front().age, age);
    EXPECT_TRUE(p.IsPlaying());
    // Running again it reaches the steady 15 of a 1.5 s lifetime.
    world.GetClock().SetTimeScale(1);
    Run(2);
    EXPECT_EQ(p.GetParticleCount(), 15);
}

TEST_F(ParticleSystem, DeactivationStopsAndClearsAndActivationPlaysAgain) {
    struct Case {
        bool playOnAwake;
        int countAfterReactivation;  // one second after the object is active again
    };
    const Case cases[] = {
        // the usual glow: plays again as soon as its item is shown again
        {true, 10},
        // played by code: stays stopped until played again
        {false, 0},
    };
    for (const Case& c : cases) {
        vk::ParticleSystem& p =
            MakeEffect([&](vk::ParticleSystem& e) { e.playOnAwake = c.playOnAwake; });
        p.Play();
        Run(1);
        ASSERT_EQ(p.GetParticleCount(), 10);
        p.GetGameObject().SetActive(false);
        EXPECT_FALSE(p.IsPlaying());
        EXPECT_EQ(p.GetParticleCount(), 0);
        // Play on an inactive effect does nothing.
        p.Play();
        EXPECT_FALSE(p.IsPlaying());
        p.GetGameObject().SetActive(true);
        EXPECT_EQ(p.IsPlaying(), c.playOnAwake);
        Run(1);
        EXPECT_EQ(p.GetParticleCount(), c.countAfterReactivation)
            << "playOnAwake " << c.playOnAwake;
        world.Destroy(p.GetGameObject());
        Frames(1);
    }
}

TEST_F(ParticleSystem, DestroyingTheGlowLeavesTheItemAndNothingElse) {
    vk::ParticleSystem& p = MakeEffect({}, "Key");
    vk::GameObject& item = p.GetGameObject();
    vk::Ref<vk::ParticleSystem> glow(&p);
    Run(1);
    ASSERT_EQ(p.GetParticleCount(), 10);
    const size_t objects = world.GetObjectCount();

    world.Destroy(p);
    EXPECT_FALSE(glow);
    Frames(1);
    EXPECT_EQ(world.GetObjectCount(), objects);
    EXPECT_TRUE(item.GetAllComponents().empty());
    EXPECT_TRUE(world.FindObjectsOfType<vk::ParticleSystem>(true).empty());
    EXPECT_EQ(world.Find("/Key"), &item);
}

}  // namespace
