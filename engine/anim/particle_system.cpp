#include "engine/anim/particle_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/world.h"

namespace vk {
namespace {

// Float frame times summed in double land a hair off whole counts; this keeps
// "10 per second for 1 s" at exactly 10 without changing any real count.
constexpr double kTimeSlack = 1e-6;

// A low-discrepancy point on the unit sphere: particles spread evenly without randomness.
Vec3 SpherePoint(uint32_t serial) {
    constexpr double kGoldenFraction = 0.6180339887498949;
    constexpr double kGoldenAngle = 2.399963229728653;
    const double u = std::fmod((serial + 0.5) * kGoldenFraction, 1.0);
    const double y = 1.0 - 2.0 * u;
    const double r = std::sqrt(std::max(0.0, 1.0 - y * y));
    const double a = serial * kGoldenAngle;
    return {static_cast<float>(r * std::cos(a)), static_cast<float>(y),
            static_cast<float>(r * std::sin(a))};
}

}  // namespace

void ParticleSystem::Reflect(TypeBuilder<ParticleSystem>& t) {
    t.Field("looping", &ParticleSystem::looping);
    t.Field("duration", &ParticleSystem::duration);
    t.Field("playOnAwake", &ParticleSystem::playOnAwake);
    t.Field("emissionRate", &ParticleSystem::emissionRate);
    t.Field("lifetime", &ParticleSystem::lifetime);
    t.Field("maxParticles", &ParticleSystem::maxParticles);
    t.Field("emissionEnabled", &ParticleSystem::emissionEnabled);
    t.Field("radius", &ParticleSystem::radius);
    t.Method("Play", &ParticleSystem::Play);
    t.Method("Stop", &ParticleSystem::Stop);
    t.Method("Clear", &ParticleSystem::Clear);
}

void ParticleSystem::Play() {
    // An inactive effect has nothing to show; it plays on activation when playOnAwake is set.
    if (playing_ || !IsActiveAndEnabled()) return;
    playing_ = true;
    time_ = 0;
    carry_ = 0;
    playFrame_ = GetWorld().GetClock().GetFrameCount();
}

void ParticleSystem::Stop() {
    playing_ = false;
    carry_ = 0;
}

void ParticleSystem::Clear() {
    particles_.clear();
}

void ParticleSystem::OnEnable() {
    if (playOnAwake) Play();
}

void ParticleSystem::OnDisable() {
    Stop();
    Clear();
}

void ParticleSystem::OnDestroy() {
    Stop();
    // Give the memory back at once: a picked-up item's glow leaves nothing behind.
    std::vector<Particle>().swap(particles_);
}

void ParticleSystem::Emit(double seconds) {
    // An effect holds at most this many particles whatever a scene asks: a glow
    // needs dozens, and the count must stay far from where memory runs out.
    constexpr int64_t kParticleLimit = 10000;
    carry_ += std::max(0.0f, emissionRate) * seconds;
    const double whole = std::floor(carry_ + kTimeSlack);
    carry_ = std::max(0.0, carry_ - whole);
    const int64_t cap = std::clamp<int64_t>(maxParticles, 0, kParticleLimit);
    const int64_t room = std::max<int64_t>(0, cap - static_cast<int64_t>(particles_.size()));
    // Beyond the room nothing would be kept; clamp before converting, as a rate may be huge.
    if (!(whole < static_cast<double>(room))) carry_ = 0;
    // Particles beyond the cap are lost, not queued, so a full effect does not burst later.
    const int64_t count = whole < static_cast<double>(room) ? static_cast<int64_t>(whole) : room;
    for (int64_t n = 0; n < count; ++n) particles_.push_back({SpherePoint(serial_++) * radius, 0});
}

void ParticleSystem::Update() {
    const Clock& clock = GetWorld().GetClock();
    const double dt = clock.GetDeltaTime();
    const double life = lifetime;
    for (Particle& p : particles_) p.age += dt;
    std::erase_if(particles_, [life](const Particle& p) { return p.age + kTimeSlack >= life; });

    // The frame of Play itself does not count, whichever component called it.
    if (!playing_ || clock.GetFrameCount() == playFrame_) return;
    const double remaining = std::max(0.0, static_cast<double>(duration) - time_);
    if (emissionEnabled) Emit(looping ? dt : std::min(dt, remaining));
    time_ += dt;
    if (!looping && time_ + kTimeSlack >= duration) {
        time_ = duration;
        playing_ = false;
    } else if (looping && duration > 0) {
        time_ = std::fmod(time_, static_cast<double>(duration));
    }
}

}  // namespace vk
