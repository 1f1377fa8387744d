/*
 * A silent backend that turns each submitted voice straight into a report, with the position the
 * source gave.
 */
#include "engine/audio/audio_backend.h"

namespace vk {
namespace {

class NullAudioBackend final : public AudioBackend {
public:
    std::string GetName() const override { return "null"; }
    void Submit(std::span<const AudioVoice> voices) override {
        // Each call replaces the whole list, so a voice not submitted again disappears from
        // GetVoices.
        reports_.clear();
        for (const AudioVoice& v : voices)
            if (v.clip && v.clip->GetFrameCount() > 0)
                reports_.push_back({v.id, v.time, v.gain, v.running, v.loop});
    }
    std::vector<AudioVoiceReport> GetVoices() const override { return reports_; }

private:
    std::vector<AudioVoiceReport> reports_;
};

}  // namespace

std::unique_ptr<AudioBackend> MakeNullAudioBackend() {
    return std::make_unique<NullAudioBackend>();
}

}  // namespace vk
