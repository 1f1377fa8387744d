#pragma once
// Where the voices of a frame go. Both backends take the same description of
// every playing source; the play state and positions that the game reads are
// kept by the sources on the main thread, so a headless run sees exactly what
// a player would hear.
//
//   null  keeps the voices as submitted; makes no sound (headless runs, tests)
//   sdl   an SDL audio device; a mixer on SDL's audio thread

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/audio/audio_mixer.h"

namespace vk {

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    // "null", or "sdl/<driver>".
    virtual std::string GetName() const = 0;
    // Every voice of the frame; voices not listed stop.
    virtual void Submit(std::span<const AudioVoice> voices) = 0;
    // The app in the background: the device stops pulling sound.
    virtual void SetSuspended(bool /*suspended*/) {}
    // The voices as the backend holds them now.
    virtual std::vector<AudioVoiceReport> GetVoices() const = 0;
};

std::unique_ptr<AudioBackend> MakeNullAudioBackend();

struct SdlAudioOptions {
    // An SDL audio driver ("pulseaudio", "alsa", "dummy", "disk"); empty: SDL's choice.
    std::string driver;
    int sampleRate = 48000;
    // About 21 ms at 48 kHz: short enough for a button click to feel direct.
    int bufferFrames = 1024;
};

// Opens the device, or writes an E/audio line with SDL's reason and returns null.
std::unique_ptr<AudioBackend> MakeSdlAudioBackend(const SdlAudioOptions& options = {});

// The app's choice: the device when `wantDevice` and one opens, else null.
// Writes an I/audio line naming the backend in use.
std::unique_ptr<AudioBackend> OpenAudioBackend(bool wantDevice);

}  // namespace vk
