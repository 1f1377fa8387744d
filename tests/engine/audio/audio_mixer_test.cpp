#include "engine/audio/audio_mixer.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

constexpr int kRate = 48000;

// A clip of `frames` frames; each channel holds one value throughout, unless `ramp`,
// where frame i of a mono clip holds i * 64.
std::shared_ptr<const vk::AudioClip> Clip(int rate, std::vector<int16_t> levels, int frames,
                                          bool ramp = false) {
    auto clip = std::make_shared<vk::AudioClip>();
    clip->sampleRate = rate;
    clip->channels = static_cast<int>(levels.size());
    for (int i = 0; i < frames; ++i)
        for (int16_t level : levels)
            clip->samples.push_back(ramp ? static_cast<int16_t>(i * 64) : level);
    return clip;
}

std::vector<float> Mix(vk::AudioMixer& mixer, int frames) {
    std::vector<float> out(static_cast<size_t>(frames) * vk::AudioMixer::kChannels, -9.0f);
    mixer.Mix(out.data(), frames);
    return out;
}

TEST(AudioMixer, MixesEachVoiceAtItsGainIntoStereo) {
    const auto half = Clip(kRate, {16384}, 480);
    const auto stereo = Clip(kRate, {16384, -8192}, 480);
    const auto ramp = Clip(kRate / 2, {0}, 480, true);
    struct Case {
        const char* name;
        std::vector<vk::AudioVoice> voices;
        int frame;  // the output frame looked at, after mixing 400
        float left, right;
        bool running;  // as the mixer reports the first voice afterwards
    };
    const Case cases[] = {
        // Mono reaches both channels at the voice's gain.
        {"mono", {{.id = 1, .clip = half, .gain = 1, .running = true}}, 100, 0.5f, 0.5f, true},
        {"quarter gain",
         {{.id = 1, .clip = half, .gain = 0.25f, .running = true}},
         100,
         0.125f,
         0.125f,
         true},
        // Stereo keeps its sides.
        {"stereo",
         {{.id = 1, .clip = stereo, .gain = 1, .running = true}},
         100,
         0.5f,
         -0.25f,
         true},
        // A voice that is not running (paused, held) is silent.
        {"held", {{.id = 1, .clip = half, .gain = 1, .running = false}}, 100, 0, 0, false},
        // Voices add up, and the sum is kept within -1..1.
        {"clamped sum",
         {{.id = 1, .clip = half, .gain = 1, .running = true},
          {.id = 2, .clip = half, .gain = 1, .running = true},
          {.id = 3, .clip = half, .gain = 1, .running = true}},
         100,
         1,
         1,
         true},
        // A clip that does not loop falls silent past its end, and stops there.
        {"ended",
         {{.id = 1, .clip = half, .time = 470.0 / kRate, .gain = 1, .running = true}},
         20,
         0,
         0,
         false},
        // A looping one goes on from its start.
        {"looped",
         {{.id = 1, .clip = half, .time = 470.0 / kRate, .gain = 1, .running = true, .loop = true}},
         300,
         0.5f,
         0.5f,
         true},
        // A clip at half the device rate is stretched, between its samples too.
        {"resampled",
         {{.id = 1, .clip = ramp, .gain = 1, .running = true}},
         101,
         50.5f * 64 / 32768,
         50.5f * 64 / 32768,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vk::AudioMixer mixer(kRate);
        mixer.Submit(c.voices);
        std::vector<float> out = Mix(mixer, 400);
        EXPECT_NEAR(out[size_t(c.frame) * 2], c.left, 1e-5);
        EXPECT_NEAR(out[size_t(c.frame) * 2 + 1], c.right, 1e-5);
        EXPECT_EQ(mixer.GetVoices()[0].running, c.running);
    }
}

TEST(AudioMixer, KeepsItsOwnCursorUntilTheSourceJumps) {
    const auto clip = Clip(kRate, {1000}, 48000);
    struct Case {
        const char* name;
        vk::AudioVoice next;  // submitted after mixing 480 frames from the start
        double time;          // where the mixer is then
        bool running;
    };
    const Case cases[] = {
        // The same epoch: the mixer goes on from its own position, not the main thread's.
        {"same epoch",
         {.id = 1, .clip = clip, .time = 0.5, .epoch = 1, .running = true},
         0.01,
         true},
        // A new epoch (Play, SetTime, UnPause): it moves to the main thread's position.
        {"new epoch", {.id = 1, .clip = clip, .time = 0.5, .epoch = 2, .running = true}, 0.5, true},
        // Another voice id is another sound, from its own position.
        {"other voice",
         {.id = 2, .clip = clip, .time = 0.25, .epoch = 1, .running = true},
         0.25,
         true},
        // Paused: the voice stays, not running.
        {"paused", {.id = 1, .clip = clip, .time = 0.5, .epoch = 1, .running = false}, 0.01, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vk::AudioMixer mixer(kRate);
        mixer.Submit(
            std::vector<vk::AudioVoice>{{.id = 1, .clip = clip, .epoch = 1, .running = true}});
        Mix(mixer, 480);
        mixer.Submit(std::vector<vk::AudioVoice>{c.next});
        std::vector<vk::AudioVoiceReport> report = mixer.GetVoices();
        ASSERT_EQ(report.size(), 1u) << "voices not submitted are dropped";
        EXPECT_EQ(report[0].id, c.next.id);
        EXPECT_NEAR(report[0].time, c.time, 1e-9);
        EXPECT_EQ(report[0].running, c.running);
    }
}

TEST(AudioMixer, GainChangesRampInsteadOfClicking) {
    const auto clip = Clip(kRate, {16384}, 48000);
    const vk::AudioVoice playing{
        .id = 1, .clip = clip, .epoch = 1, .gain = 1, .running = true, .loop = true};
    vk::AudioVoice quieter = playing, half = playing, paused = playing, seek = playing,
                   middle = playing;
    quieter.gain = 0;
    half.gain = 0.5f;
    paused.running = false;
    seek.epoch = 2;
    seek.time = 0.5;
    middle.time = 0.5;
    constexpr float kOneStep = 1.0f / vk::AudioMixer::kRampFrames;
    struct Case {
        const char* name;
        std::vector<vk::AudioVoice> before, after;  // submitted before and after 400 frames
        float first, rampEnd, settled;              // output frames 0, 255 and 300 after the change
        size_t reported;
    };
    const Case cases[] = {
        // Volume to 0 slides down over the ramp.
        {"volume down", {playing}, {quieter}, 0.5f * (1 - kOneStep), 0, 0, 1},
        // A smaller change takes a shorter slide.
        {"volume halved", {playing}, {half}, 0.5f * (1 - kOneStep), 0.25f, 0.25f, 1},
        // Paused: the voice stays, faded out.
        {"pause", {playing}, {paused}, 0.5f * (1 - kOneStep), 0, 0, 1},
        // Stopped (no longer submitted): it fades out and is gone.
        {"stop", {playing}, {}, 0.5f * (1 - kOneStep), 0, 0, 0},
        // A start in the middle of the clip fades in.
        {"start in the middle", {}, {middle}, 0.5f * kOneStep, 0.5f, 0.5f, 1},
        // A start at the clip's own beginning is at full gain at once, so a click stays crisp.
        {"start at the beginning", {}, {playing}, 0.5f, 0.5f, 0.5f, 1},
        // A seek crossfades from the old place to the new one.
        {"seek", {playing}, {seek}, 0.5f, 0.5f, 0.5f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vk::AudioMixer mixer(kRate);
        mixer.Submit(c.before);
        Mix(mixer, 400);
        mixer.Submit(c.after);
        std::vector<float> out = Mix(mixer, 400);
        EXPECT_NEAR(out[0], c.first, 1e-6);
        EXPECT_NEAR(out[255 * 2], c.rampEnd, 1e-6);
        EXPECT_NEAR(out[300 * 2], c.settled, 1e-6);
        EXPECT_EQ(mixer.GetVoices().size(), c.reported);
    }
}

}  // namespace
