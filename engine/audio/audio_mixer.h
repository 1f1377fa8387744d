#pragma once
// The mixer: what each playing source wants, turned into stereo float
// samples. The main thread describes every voice once a frame (Submit); the
// mixer keeps its own cursor per voice so that sound runs smoothly between
// frames, and moves it to the main thread's position only when the source
// jumped (Play, SetTime, UnPause).

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace vk {

// One source as the main thread sees it at the end of a frame.
struct AudioVoice {
    uint64_t id = 0;
    std::shared_ptr<const AudioClip> clip;
    // The main thread's position, seconds.
    double time = 0;
    // Changes when the source jumped: the mixer then starts again from `time`.
    uint32_t epoch = 0;
    // Volume, 0 when muted.
    float gain = 1;
    // Sounding and advancing: playing, not paused, not held by the global pause.
    bool running = false;
    bool loop = false;
};

// What a backend holds for one voice (tests, diagnostics).
struct AudioVoiceReport {
    uint64_t id = 0;
    double time = 0;
    float gain = 0;
    bool running = false;
    bool loop = false;
};

class AudioMixer {
public:
    static constexpr int kChannels = 2;
    // Gain moves by at most 1/kRampFrames of full scale an output frame (about
    // 5 ms from silence to full at 48 kHz): starts, stops, pauses and volume
    // changes never click, and a click sound's own attack stays crisp.
    static constexpr int kRampFrames = 256;

    explicit AudioMixer(int sampleRate) : sampleRate_(sampleRate > 0 ? sampleRate : 48000) {}
    int GetSampleRate() const { return sampleRate_; }

    // Submitting is split so that a device backend allocates outside its lock:
    // Prepare builds the next voice table (main thread, no lock), Commit swaps
    // it in under the lock and carries cursors over; `next` then holds the old
    // table, to be freed after unlocking.
    struct Voice {
        AudioVoice want;
        double cursor = 0;      // frames into the clip
        float currentGain = 0;  // moves toward the target gain by the ramp
        bool ended = false;     // a non-looping clip ran out here
        bool fading = false;    // no longer submitted: fades out, then goes
    };
    using Table = std::vector<Voice>;
    Table Prepare(std::span<const AudioVoice> voices) const;
    void Commit(Table& next);
    void Submit(std::span<const AudioVoice> voices) {
        Table next = Prepare(voices);
        Commit(next);
    }

    // Writes `frames` interleaved stereo frames, in -1..1.
    void Mix(float* out, int frames);

    // The submitted voices (not those fading out after they went).
    std::vector<AudioVoiceReport> GetVoices() const;

private:
    int sampleRate_;
    Table voices_;
};

}  // namespace vk
