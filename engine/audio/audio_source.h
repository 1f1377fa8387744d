#pragma once
// A sound on a scene object. Its play state and position live here, on the
// main thread, and move with the world's frames through the AudioSystem;
// the backend only renders what the sources describe.
//
//   IsPlaying()  the source's own state: played and not paused or stopped.
//                A source held by the global audio pause still counts.
//   IsAudible()  what a player hears: playing, not muted, volume above 0,
//                and not held by the global pause (unless it ignores it).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/reflection.h"

namespace vk {

class AudioSystem;

class AudioSource : public Component {
public:
    // The clip's name: "click" is <assets>/sounds/click.wav. Read at Play.
    std::string clip;
    // Plays whenever the source becomes active and enabled.
    bool playOnAwake = true;
    bool loop = false;
    // 0..1; values outside are clamped when mixed.
    float volume = 1;
    bool mute = false;
    // Keeps playing through the global audio pause (Audio::SetPaused).
    bool ignoreListenerPause = false;

    AudioSource();
    ~AudioSource() override;

    static void Reflect(TypeBuilder<AudioSource>& t);

    // From the beginning when playing or paused; from the current position
    // (0 unless SetTime moved it) when stopped. Ignored on an inactive
    // source; silent when the clip is missing or bad.
    void Play();
    void Pause();
    void UnPause();
    // Back to the beginning.
    void Stop();

    bool IsPlaying() const { return state_ == State::Playing; }
    bool IsPaused() const { return state_ == State::Paused; }
    bool IsAudible() const;
    // The position in seconds.
    float GetTime() const { return static_cast<float>(time_); }
    // Wraps into a looping clip; at or past the end of another, the source
    // stops at its next frame as if it had played to the end.
    void SetTime(float seconds);
    // The clip being played (the last one Play loaded), or null.
    const AudioClip* GetPlayingClip() const { return playing_.get(); }
    // The id of its voice in the backend's reports.
    uint64_t GetVoiceId() const { return voiceId_; }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class AudioSystem;
    enum class State : uint8_t { Stopped, Playing, Paused };

    // Advancing now: playing and not held by the global pause.
    bool IsRunning() const;
    // One frame of `seconds` of real time, then the state the backend was told.
    void Advance(double seconds);

    State state_ = State::Stopped;
    double time_ = 0;
    std::shared_ptr<const AudioClip> playing_;
    uint64_t voiceId_;
    uint32_t epoch_ = 0;
    // What the last frame end handed to the backend.
    uint32_t syncedEpoch_ = 0;
    bool syncedRunning_ = false;
};

// Marks the object that hears (a camera's). The mix is not positional, so it
// only carries the global audio pause as the static property "pause".
class AudioListener : public Component {
public:
    static void Reflect(TypeBuilder<AudioListener>& t);
};

namespace detail {
// Every source between its OnEnable and OnDisable, of any world, in order.
const std::vector<AudioSource*>& GetActiveAudioSources();
}  // namespace detail

}  // namespace vk
