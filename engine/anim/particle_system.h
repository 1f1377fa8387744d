#pragma once
// ParticleSystem: a count model of an effect (an item's glow), exact frame by
// frame so that tests can count particles.
//
// Each Update, in scaled game time dt:
//   1. every particle ages by dt; one whose age reaches `lifetime` goes
//   2. while emitting, emissionRate * dt is added to a carry and its whole
//      part is emitted, at age 0, as far as `maxParticles` allows
// Time counts from the frame after the one in which Play was called, so the
// effect of a scene built at launch emits emissionRate particles in its
// first second. Positions are local to the object, spread over a sphere of
// `radius`. At time scale 0 nothing ages or emits.

#include <cstdint>
#include <vector>

#include "engine/core/reflection.h"
#include "engine/core/vector.h"

namespace vk {

struct Particle {
    Vec3 position;  // local to the object
    double age = 0;
};

class ParticleSystem : public Component {
public:
    bool looping = true;
    // Seconds of one run; a non-looping effect stops emitting after it.
    float duration = 5;
    // Play whenever the object becomes active (scene load, SetActive(true)).
    bool playOnAwake = true;
    float emissionRate = 10;  // particles per second
    float lifetime = 5;       // seconds
    int maxParticles = 1000;
    // The emission switch: off, a playing effect makes nothing new.
    bool emissionEnabled = true;
    float radius = 0.5f;

    static void Reflect(TypeBuilder<ParticleSystem>& t);

    // Starts a run from time 0 unless one is under way; living particles stay.
    void Play();
    // Ends the run: nothing new is emitted, living particles live out.
    void Stop();
    // Removes every living particle; a run under way goes on.
    void Clear();

    // A run is under way (Play and not yet Stop, or a non-looping run's end).
    bool IsPlaying() const { return playing_; }
    // Playing with emission switched on.
    bool IsEmitting() const { return playing_ && emissionEnabled; }
    // Playing, or particles still living out.
    bool IsAlive() const { return playing_ || !particles_.empty(); }
    int GetParticleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& GetParticles() const { return particles_; }
    // Seconds into the current run (looping runs wrap at `duration`).
    double GetTime() const { return time_; }

    void OnEnable() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Emit(double seconds);

    std::vector<Particle> particles_;
    bool playing_ = false;
    double time_ = 0;
    double carry_ = 0;
    uint32_t serial_ = 0;
    int64_t playFrame_ = -1;
};

}  // namespace vk
