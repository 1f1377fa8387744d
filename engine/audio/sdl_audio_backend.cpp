#include <SDL.h>

#include "engine/audio/audio_backend.h"
#include "engine/core/log.h"

namespace vk {
namespace {

// The callback runs on SDL's audio thread with the device lock held; the main
// thread takes the same lock (SDL_LockAudioDevice) only to swap voice tables.
class SdlAudioBackend final : public AudioBackend {
public:
    static std::unique_ptr<SdlAudioBackend> Open(const SdlAudioOptions& options) {
        // An explicit driver wins over $SDL_AUDIODRIVER, and only for this start.
        if (!options.driver.empty())
            SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, options.driver.c_str(),
                                    SDL_HINT_OVERRIDE);
        const int started = SDL_InitSubSystem(SDL_INIT_AUDIO);
        if (!options.driver.empty()) SDL_ResetHint(SDL_HINT_AUDIODRIVER);
        if (started != 0) {
            Log::Error("audio", std::string("cannot start SDL audio: ") + SDL_GetError());
            return nullptr;
        }
        auto backend = std::unique_ptr<SdlAudioBackend>(new SdlAudioBackend(options.sampleRate));
        SDL_AudioSpec want{};
        want.freq = options.sampleRate;
        want.format = AUDIO_F32SYS;
        want.channels = AudioMixer::kChannels;
        want.samples = static_cast<Uint16>(options.bufferFrames);
        want.callback = &SdlAudioBackend::Callback;
        want.userdata = backend.get();
        SDL_AudioSpec have{};
        // No allowed changes: SDL converts to whatever the device needs, so the
        // mixer always writes stereo float at the rate asked for.
        backend->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (backend->device_ == 0) {
            Log::Error("audio", std::string("cannot open an audio device: ") + SDL_GetError());
            return nullptr;  // the destructor quits the subsystem
        }
        backend->driver_ = SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "?";
        SDL_PauseAudioDevice(backend->device_, 0);
        return backend;
    }

    ~SdlAudioBackend() override {
        if (device_ != 0) SDL_CloseAudioDevice(device_);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    std::string GetName() const override { return "sdl/" + driver_; }

    void Submit(std::span<const AudioVoice> voices) override {
        AudioMixer::Table next = mixer_.Prepare(voices);
        SDL_LockAudioDevice(device_);
        mixer_.Commit(next);
        SDL_UnlockAudioDevice(device_);
        // `next` holds the old table: its clips are released here, off the audio thread.
    }

    void SetSuspended(bool suspended) override { SDL_PauseAudioDevice(device_, suspended ? 1 : 0); }

    std::vector<AudioVoiceReport> GetVoices() const override {
        SDL_LockAudioDevice(device_);
        std::vector<AudioVoiceReport> out = mixer_.GetVoices();
        SDL_UnlockAudioDevice(device_);
        return out;
    }

private:
    explicit SdlAudioBackend(int sampleRate) : mixer_(sampleRate) {}

    static void Callback(void* user, Uint8* stream, int bytes) {
        auto* self = static_cast<SdlAudioBackend*>(user);
        const int frames = bytes / static_cast<int>(sizeof(float) * AudioMixer::kChannels);
        self->mixer_.Mix(reinterpret_cast<float*>(stream), frames);
    }

    AudioMixer mixer_;
    SDL_AudioDeviceID device_ = 0;
    std::string driver_;
};

}  // namespace

std::unique_ptr<AudioBackend> MakeSdlAudioBackend(const SdlAudioOptions& options) {
    return SdlAudioBackend::Open(options);
}

std::unique_ptr<AudioBackend> OpenAudioBackend(bool wantDevice) {
    std::unique_ptr<AudioBackend> backend;
    if (wantDevice) backend = MakeSdlAudioBackend();
    if (!backend) backend = MakeNullAudioBackend();
    Log::Info("audio", "sound through the " + backend->GetName() + " backend");
    return backend;
}

}  // namespace vk
