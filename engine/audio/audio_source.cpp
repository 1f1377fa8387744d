/*
 * Holds each source's play state and position, and the process-wide list of enabled sources. Play,
 * UnPause, Stop and SetTime raise epoch_, which tells the mixer to leave its own cursor and start
 * from time_. Once a frame Advance moves time_ on, then records the epoch and running state that
 * the next frame's Advance compares against.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace vk {
namespace {

std::vector<AudioSource*>& ActiveSources() {
    static std::vector<AudioSource*> sources;
    return sources;
}

// Ids start at 1 and are not reused, so a new source is never taken for the voice of one that is
// gone.
uint64_t NextVoiceId() {
    static uint64_t next = 0;
    return ++next;
}

}  // namespace

namespace detail {
const std::vector<AudioSource*>& GetActiveAudioSources() {
    return ActiveSources();
}
}  // namespace detail

AudioSource::AudioSource() : voiceId_(NextVoiceId()) {}

// A world freed without its steps (a kill) skips OnDisable.
AudioSource::~AudioSource() {
    std::erase(ActiveSources(), this);
}

void AudioSource::Reflect(TypeBuilder<AudioSource>& t) {
    t.Field("clip", &AudioSource::clip);
    t.Field("playOnAwake", &AudioSource::playOnAwake);
    t.Field("loop", &AudioSource::loop);
    t.Field("volume", &AudioSource::volume);
    t.Field("mute", &AudioSource::mute);
    t.Field("ignoreListenerPause", &AudioSource::ignoreListenerPause);
    // A property rather than a field, so that writes pass through SetTime and its range check and
    // epoch change.
    t.Property("time", &AudioSource::GetTime, &AudioSource::SetTime);
    t.Property("isPlaying", &AudioSource::IsPlaying);
    t.Property("isAudible", &AudioSource::IsAudible);
    t.Method("Play", &AudioSource::Play);
    t.Method("Pause", &AudioSource::Pause);
    t.Method("UnPause", &AudioSource::UnPause);
    t.Method("Stop", &AudioSource::Stop);
}

void AudioSource::Play() {
    if (!IsActiveAndEnabled() || IsDestroyed()) {
        Log::Info("audio", "Play of the AudioSource on " + GetGameObject().GetPath() +
                               " is ignored: it is not active");
        return;
    }
    std::shared_ptr<const AudioClip> next = clip.empty() ? nullptr : Audio::GetClip(clip);
    if (!next) {
        // No clip, or one that could not be read (already reported): silence.
        Stop();
        return;
    }
    // A stopped source keeps its position, so SetTime(1) followed by Play starts at one second.
    if (state_ != State::Stopped) time_ = 0;
    playing_ = std::move(next);
    const double length = playing_->GetLength();
    // SetTime could not check the range if no clip was loaded yet, and this clip may be shorter
    // than the last. With time_ at 5 and a 2-second clip, a loop starts at 1 and a single play
    // sits at the end, 2.
    if (time_ >= length) time_ = loop ? std::fmod(time_, length) : length;
    state_ = State::Playing;
    ++epoch_;
}

void AudioSource::Pause() {
    if (state_ == State::Playing) state_ = State::Paused;
}

void AudioSource::UnPause() {
    if (state_ != State::Paused) return;
    state_ = State::Playing;
    // The mixer resumes from the main thread's position.
    ++epoch_;
}

// playing_ is kept, so GetPlayingClip still gives the last clip and SetTime still has a length to
// check against.
void AudioSource::Stop() {
    state_ = State::Stopped;
    time_ = 0;
    ++epoch_;
}

bool AudioSource::IsAudible() const {
    return IsRunning() && !mute && volume > 0;
}

bool AudioSource::IsRunning() const {
    return state_ == State::Playing && playing_ && (ignoreListenerPause || !Audio::IsPaused());
}

// Negative, infinite and NaN input all become 0.
void AudioSource::SetTime(float seconds) {
    double t = std::isfinite(seconds) ? std::max(0.0, static_cast<double>(seconds)) : 0.0;
    if (playing_) {
        const double length = playing_->GetLength();
        if (t >= length) t = loop ? std::fmod(t, length) : length;
    }
    time_ = t;
    ++epoch_;
}

// With frames of 0.02 s, a Play during frame 1 leaves time_ at 0 when that frame ends, since the
// epoch has changed; the end of frame 2 makes it 0.02.
void AudioSource::Advance(double seconds) {
    // A frame counts when the source ran at both of its ends and nothing moved
    // it in between: the backend was playing it all along.
    if (IsRunning() && syncedRunning_ && epoch_ == syncedEpoch_) {
        const double length = playing_->GetLength();
        time_ += seconds;
        if (time_ >= length) {
            if (loop)
                time_ = std::fmod(time_, length);
            else
                Stop();
        }
    }
    // Recorded last, because Stop above may have changed both values.
    syncedEpoch_ = epoch_;
    syncedRunning_ = IsRunning();
}

void AudioSource::OnEnable() {
    ActiveSources().push_back(this);
    if (playOnAwake) Play();
}

void AudioSource::OnDisable() {
    // Back to the start, so enabling the source again does not resume where it was.
    Stop();
    std::erase(ActiveSources(), this);
}

void AudioListener::Reflect(TypeBuilder<AudioListener>& t) {
    t.StaticProperty("pause", &Audio::IsPaused, &Audio::SetPaused);
    t.ResetStatics(&Audio::ResetForLaunch);
}

}  // namespace vk
