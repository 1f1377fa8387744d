/*
 * Gives a test a world and an audio system that are joined at construction and parted at
 * destruction. A test makes sources, runs frames, then compares a source's own state with the
 * voice the backend reports for it. The vk::Audio settings and the log are static, so building a
 * second AudioWorld inside a test resets them for the first one too.
 */
#pragma once
// A world with an audio system on the null backend, the shipped sounds as its
// clips, and helpers to make sources as a scene file would (fields set before
// the creation steps run).

#include <memory>
#include <optional>
#include <string>

#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/engine_types.h"
#include "tests/support/world_context.h"

namespace vktest {

class AudioWorld : public WorldContext {
public:
    explicit AudioWorld(std::unique_ptr<vk::AudioBackend> backend = vk::MakeNullAudioBackend())
        : audio(std::move(backend)) {
        vk::RegisterEngineTypes();
        vk::Audio::SetAssetDir(VESSIK_SOURCE_DIR "/assets");
        vk::Audio::ResetForLaunch();
        vk::Audio::SetPauseObserver({});
        vk::Log::Clear();
        world.AddSystem(&audio);
    }
    ~AudioWorld() {
        // The world lives in the base class and outlives the audio member, so the system must
        // leave it here.
        world.RemoveSystem(&audio);
        vk::Audio::ResetForLaunch();
        // An observer may capture locals of a test body that has already ended; none may stay
        // behind.
        vk::Audio::SetPauseObserver({});
    }

    struct SourceSetup {
        std::string clip = "menu-music";
        bool playOnAwake = true;
        bool loop = false;
        float volume = 1;
        bool mute = false;
        bool ignoreListenerPause = false;
        bool enabled = true;
        bool active = true;
        vk::GameObject* parent = nullptr;
    };

    vk::AudioSource& MakeSource(const std::string& name, const SourceSetup& setup) {
        world.BeginCreation();
        vk::GameObject& object = world.CreateObject(name, setup.parent);
        auto& source = object.AddComponent<vk::AudioSource>();
        source.clip = setup.clip;
        source.playOnAwake = setup.playOnAwake;
        source.loop = setup.loop;
        source.volume = setup.volume;
        source.mute = setup.mute;
        source.ignoreListenerPause = setup.ignoreListenerPause;
        // Set before EndCreation, so a source made disabled or inactive does not start to play
        // first.
        source.SetEnabled(setup.enabled);
        object.SetActive(setup.active);
        world.EndCreation();
        return source;
    }

    // Gives 0 when there is no clip, so a caller can check the length before dividing by it.
    static double ClipLength(const std::string& name) {
        auto clip = vk::Audio::GetClip(name);
        return clip ? clip->GetLength() : 0;
    }

    // The backend's report of a source's voice, or null when it holds none.
    std::optional<vk::AudioVoiceReport> Voice(const vk::AudioSource& source) {
        for (const vk::AudioVoiceReport& r : audio.GetBackend().GetVoices())
            if (r.id == source.GetVoiceId()) return r;
        return std::nullopt;
    }

    static int ErrorLines(const std::string& tag) {
        int n = 0;
        for (const vk::LogLine& line : vk::Log::GetLines())
            if (line.level == vk::LogLevel::Error && line.tag == tag) ++n;
        return n;
    }

    vk::AudioSystem audio;
};

}  // namespace vktest
