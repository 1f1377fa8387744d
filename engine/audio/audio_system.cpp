#include "engine/audio/audio_system.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_source.h"

namespace vk {

AudioSystem::AudioSystem(std::unique_ptr<AudioBackend> backend)
    : backend_(backend ? std::move(backend) : MakeNullAudioBackend()) {}

void AudioSystem::SetBackend(std::unique_ptr<AudioBackend> backend) {
    if (!backend) return;
    backend_->Submit({});
    backend_ = std::move(backend);
}

AudioSystem::~AudioSystem() {
    StopAll();
}

void AudioSystem::EndFrame(World& world) {
    const double seconds = world.GetClock().GetUnscaledDeltaTime();
    voices_.clear();
    for (AudioSource* source : detail::GetActiveAudioSources()) {
        // Destroyed this frame: its OnDisable comes after the frame end, its sound stops now.
        if (&source->GetWorld() != &world || source->IsDestroyed()) continue;
        source->Advance(seconds);
        if (source->state_ == AudioSource::State::Stopped || !source->playing_) continue;
        AudioVoice& v = voices_.emplace_back();
        v.id = source->voiceId_;
        v.clip = source->playing_;
        v.time = source->time_;
        v.epoch = source->epoch_;
        // A volume that is not a number (a broken scene value) is silence, not noise.
        const float volume =
            std::isfinite(source->volume) ? std::clamp(source->volume, 0.0f, 1.0f) : 0.0f;
        v.gain = source->mute ? 0.0f : volume;
        v.running = source->IsRunning();
        v.loop = source->loop;
    }
    backend_->Submit(voices_);
    // Keeps no clip alive between frames.
    voices_.clear();
}

void AudioSystem::StopAll() {
    backend_->Submit({});
}

void AudioSystem::SetSuspended(bool suspended) {
    backend_->SetSuspended(suspended);
}

}  // namespace vk
