#include "engine/audio/audio_mixer.h"

#include <algorithm>
#include <cmath>

namespace vk {

AudioMixer::Table AudioMixer::Prepare(std::span<const AudioVoice> voices) const {
    Table next;
    // Room for the old voices too, which Commit may keep while they fade out.
    // Only Commit changes the table's size, on this same thread.
    next.reserve(voices.size() + voices_.size());
    for (const AudioVoice& v : voices) {
        if (!v.clip || v.clip->GetFrameCount() == 0) continue;
        Voice voice;
        voice.want = v;
        const double length = static_cast<double>(v.clip->GetFrameCount());
        voice.cursor = std::max(0.0, v.time) * v.clip->sampleRate;
        if (voice.cursor >= length) {
            voice.ended = !v.loop;
            voice.cursor = v.loop ? std::fmod(voice.cursor, length) : length;
        }
        // A clip's own start is silence, so it starts at full gain; a start
        // in the middle of a wave fades in.
        voice.currentGain = voice.cursor == 0 && v.running ? v.gain : 0;
        next.push_back(std::move(voice));
    }
    return next;
}

void AudioMixer::Commit(Table& next) {
    const size_t submitted = next.size();
    // Few voices: a linear search per voice is cheaper than any index.
    for (Voice& old : voices_) {
        bool kept = false;
        for (size_t n = 0; n < submitted; ++n) {
            Voice& voice = next[n];
            if (old.want.id != voice.want.id || old.want.epoch != voice.want.epoch ||
                old.want.clip != voice.want.clip)
                continue;
            voice.cursor = old.cursor;
            voice.currentGain = old.currentGain;
            voice.ended = old.ended;
            kept = true;
            break;
        }
        // A voice that went (stopped, replaced by a jump, its object gone)
        // fades out from where it was instead of cutting off.
        if (!kept && !old.ended && old.currentGain > 0 && next.size() < next.capacity()) {
            next.push_back(old);
            next.back().fading = true;
        }
    }
    voices_.swap(next);
}

void AudioMixer::Mix(float* out, int frames) {
    std::fill(out, out + static_cast<size_t>(std::max(frames, 0)) * kChannels, 0.0f);
    constexpr float kStep = 1.0f / kRampFrames;
    for (Voice& voice : voices_) {
        const float target = voice.want.running && !voice.fading ? voice.want.gain : 0.0f;
        if (voice.ended || frames <= 0 || (target == 0 && voice.currentGain == 0)) continue;
        const AudioClip& clip = *voice.want.clip;
        const int64_t length = clip.GetFrameCount();
        const int channels = clip.channels;
        const int16_t* s = clip.samples.data();
        const double step = static_cast<double>(clip.sampleRate) / sampleRate_;
        float gain = voice.currentGain;
        double cursor = voice.cursor;
        for (int n = 0; n < frames; ++n) {
            gain = gain < target ? std::min(target, gain + kStep) : std::max(target, gain - kStep);
            const int64_t i = static_cast<int64_t>(cursor);
            const float frac = static_cast<float>(cursor - static_cast<double>(i));
            // The frame after the last is the first again when looping, silence otherwise.
            const int64_t j = i + 1 < length ? i + 1 : (voice.want.loop ? 0 : -1);
            for (int c = 0; c < kChannels; ++c) {
                const int from = channels == 1 ? 0 : c;
                const float a = s[i * channels + from] * (1.0f / 32768.0f);
                const float b = j >= 0 ? s[j * channels + from] * (1.0f / 32768.0f) : 0.0f;
                out[n * kChannels + c] += (a + (b - a) * frac) * gain;
            }
            cursor += step;
            if (cursor >= static_cast<double>(length)) {
                if (!voice.want.loop) {
                    voice.ended = true;
                    break;
                }
                cursor = std::fmod(cursor, static_cast<double>(length));
            }
            if (gain == 0 && target == 0) break;
        }
        voice.cursor = voice.ended ? static_cast<double>(length) : cursor;
        voice.currentGain = gain;
    }
    for (size_t n = 0, count = static_cast<size_t>(std::max(frames, 0)) * kChannels; n < count; ++n)
        out[n] = std::clamp(out[n], -1.0f, 1.0f);
}

std::vector<AudioVoiceReport> AudioMixer::GetVoices() const {
    std::vector<AudioVoiceReport> out;
    out.reserve(voices_.size());
    for (const Voice& v : voices_)
        if (!v.fading)
            out.push_back({v.want.id, v.cursor / v.want.clip->sampleRate, v.want.gain,
                           v.want.running && !v.ended, v.want.loop});
    return out;
}

}  // namespace vk
