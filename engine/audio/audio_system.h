#pragma once
// The audio system of one world: a WorldSystem that, at the end of every
// frame, moves each playing source of that world on by the frame's real
// (unscaled) time, ends or wraps it at the clip's end, and hands every
// source's state to the backend. Sources of objects that are deactivated,
// destroyed or unloaded with their scene are no longer handed over, so the
// backend stops them.
//
//   vk::AudioSystem audio(vk::OpenAudioBackend(!headless));
//   world.AddSystem(&audio);   // and world.RemoveSystem(&audio) before it goes

#include <memory>
#include <vector>

#include "engine/audio/audio_backend.h"
#include "engine/core/world.h"

namespace vk {

class AudioSystem : public WorldSystem {
public:
    explicit AudioSystem(std::unique_ptr<AudioBackend> backend = MakeNullAudioBackend());
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;
    // Silences every voice.
    ~AudioSystem() override;

    AudioBackend& GetBackend() { return *backend_; }
    // Another backend from now on (the device, opened once the window shows);
    // the next frame's end hands it every voice.
    void SetBackend(std::unique_ptr<AudioBackend> backend);

    void EndFrame(World& world) override;

    // Silences every voice at once: the world is going away without its steps
    // (a kill), or is being replaced.
    void StopAll();
    // The app in the background: no frames run, so positions hold; the
    // device stops too, so that what plays and what the game reads agree.
    void SetSuspended(bool suspended);

private:
    std::unique_ptr<AudioBackend> backend_;
    std::vector<AudioVoice> voices_;
};

}  // namespace vk
