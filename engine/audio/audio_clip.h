#pragma once
// A decoded sound: 16-bit PCM samples, mono or stereo, at the file's rate.
// Clips are shared read-only between the main thread and the mixer thread.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace vk {

struct AudioClip {
    std::string name;
    int sampleRate = 0;
    int channels = 0;
    // Interleaved frames: one sample a channel.
    std::vector<int16_t> samples;

    int64_t GetFrameCount() const {
        return channels > 0 ? static_cast<int64_t>(samples.size()) / channels : 0;
    }
    // Seconds.
    double GetLength() const {
        return sampleRate > 0 ? static_cast<double>(GetFrameCount()) / sampleRate : 0;
    }
};

// Reads a RIFF/WAVE file held in memory: 16-bit PCM (plain or extensible),
// one or two channels, 1000..384000 Hz. Null with the reason in `error`
// for anything else; never reads past `bytes`.
std::shared_ptr<AudioClip> DecodeWav(std::span<const uint8_t> bytes, std::string* error);

// Reads and decodes a WAV file; the error says what is wrong, not where.
std::shared_ptr<AudioClip> LoadWavFile(const std::string& path, std::string* error);

}  // namespace vk
