/*
 * Runs the same audio sources on a null backend and on SDL's dummy device, and checks that what
 * the game can see agrees. Pair holds the two worlds and changes and advances them together, so
 * any difference comes from the backend. Another test waits for the mixer's cursor to move on the
 * device's own thread, and the last checks what a failed open returns and logs. The tests that
 * need the device skip when it cannot be opened.
 */
#include "engine/audio/audio_backend.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "tests/engine/audio/audio_world.h"

namespace {

using vktest::AudioWorld;

// SDL's "dummy" driver runs a real audio thread without any sound card.
std::unique_ptr<vk::AudioBackend> OpenDummyDevice() {
    vk::Log::SetEcho(false);
    // Null when the driver cannot be opened, so a caller checks the result before moving it into a
    // world.
    return vk::MakeSdlAudioBackend({.driver = "dummy"});
}

// The same sources in two worlds, one on each backend.
struct Pair {
    AudioWorld null;
    AudioWorld sdl;
    // One index names the same source in both lists, which holds because Add pushes to both. The
    // pointers are borrowed from the worlds above.
    std::vector<vk::AudioSource*> nullSources, sdlSources;

    explicit Pair(std::unique_ptr<vk::AudioBackend> device) : sdl(std::move(device)) {}

    void Add(const char* name, const AudioWorld::SourceSetup& setup) {
        nullSources.push_back(&null.MakeSource(name, setup));
        sdlSources.push_back(&sdl.MakeSource(name, setup));
    }
    void Each(const std::function<void(vk::AudioSource&)>& change, size_t index) {
        change(*nullSources[index]);
        change(*sdlSources[index]);
    }
    // Both worlds must run the same number of frames, or the exact comparison of GetTime would
    // fail.
    void Frames(int count) {
        null.Frames(count);
        sdl.Frames(count);
    }
};

TEST(AudioBackend, TheDeviceAndTheNullBackendAgreeOnWhatPlays) {
    auto device = OpenDummyDevice();
    if (!device) GTEST_SKIP() << "SDL's dummy audio driver is not available";
    // Asked before the move below, which leaves `device` empty.
    EXPECT_EQ(device->GetName(), "sdl/dummy");
    Pair pair(std::move(device));
    // The order of adding gives the indexes that the cases pass to Each: 0 is "menu", 1 is
    // "level", 2 is "later".
    pair.Add("menu", {.loop = true});
    pair.Add("level", {.clip = "level-music", .volume = 0.5f, .ignoreListenerPause = true});
    pair.Add("later", {.clip = "menu-music", .playOnAwake = false, .loop = true});

    struct Case {
        const char* name;
        std::function<void(Pair&)> change;
    };
    // The cases build on each other, since one Pair lives through the whole loop: "global unpause"
    // undoes the case before it, and source 0 stays paused from "pause" onwards. The global pause
    // is shared by both worlds, so it is set once and not through Each.
    const Case cases[] = {
        // Both start on awake; the third waits.
        {"awake", [](Pair&) {}},
        // Started by hand.
        {"play", [](Pair& p) { p.Each([](vk::AudioSource& s) { s.Play(); }, 2); }},
        // The global pause holds two of them.
        {"global pause", [](Pair&) { vk::Audio::SetPaused(true); }},
        {"global unpause", [](Pair&) { vk::Audio::SetPaused(false); }},
        // Paused by itself.
        {"pause", [](Pair& p) { p.Each([](vk::AudioSource& s) { s.Pause(); }, 0); }},
        // Muted.
        {"mute", [](Pair& p) { p.Each([](vk::AudioSource& s) { s.mute = true; }, 1); }},
        // Stopped.
        {"stop", [](Pair& p) { p.Each([](vk::AudioSource& s) { s.Stop(); }, 2); }},
        // A seek.
        {"seek", [](Pair& p) { p.Each([](vk::AudioSource& s) { s.SetTime(3); }, 1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.change(pair);
        pair.Frames(20);
        for (size_t n = 0; n < pair.nullSources.size(); ++n) {
            const vk::AudioSource& a = *pair.nullSources[n];
            const vk::AudioSource& b = *pair.sdlSources[n];
            SCOPED_TRACE(a.GetGameObject().GetName());
            EXPECT_EQ(a.IsPlaying(), b.IsPlaying());
            EXPECT_EQ(a.IsAudible(), b.IsAudible());
            EXPECT_EQ(a.GetTime(), b.GetTime());
            auto va = pair.null.Voice(a);
            auto vb = pair.sdl.Voice(b);
            // A source may have no voice, but then it must have none in either world. Stopping
            // here on a mismatch also keeps the reads of `vb` below valid.
            ASSERT_EQ(va.has_value(), vb.has_value());
            if (!va) continue;
            // The voice's time is left out of the comparison, because the device moves its cursor
            // on another thread.
            EXPECT_EQ(va->running, vb->running);
            EXPECT_EQ(va->gain, vb->gain);
            EXPECT_EQ(va->loop, vb->loop);
        }
        EXPECT_EQ(pair.null.audio.GetBackend().GetVoices().size(),
                  pair.sdl.audio.GetBackend().GetVoices().size());
    }
}

TEST(AudioBackend, TheDeviceThreadMixesTheVoices) {
    auto device = OpenDummyDevice();
    if (!device) GTEST_SKIP() << "SDL's dummy audio driver is not available";
    AudioWorld world(std::move(device));
    vk::AudioSource& source = world.MakeSource("music", {.loop = true});
    world.Frames(1);
    // The mixer's cursor moves on SDL's thread, between frames; waiting is
    // bounded so that a stuck device fails instead of hanging.
    auto voice = world.Voice(source);
    ASSERT_TRUE(voice.has_value());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (voice && voice->time == 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        voice = world.Voice(source);
    }
    // The loop also ends when the voice disappears, so that is told apart here from a cursor that
    // never moved.
    ASSERT_TRUE(voice.has_value());
    EXPECT_GT(voice->time, 0);
    EXPECT_EQ(source.GetTime(), 0) << "the game's position moves with frames only";
}

TEST(AudioBackend, ADeviceThatCannotOpenIsReportedAndTheAppFallsBackToSilence) {
    vk::Log::SetEcho(false);
    // Lines left by earlier tests would otherwise satisfy the checks on the last line.
    vk::Log::Clear();
    EXPECT_EQ(vk::MakeSdlAudioBackend({.driver = "no-such-driver"}), nullptr);
    ASSERT_FALSE(vk::Log::GetLines().empty());
    EXPECT_EQ(vk::Log::GetLines().back().level, vk::LogLevel::Error);
    EXPECT_EQ(vk::Log::GetLines().back().tag, "audio");
    EXPECT_EQ(vk::OpenAudioBackend(false)->GetName(), "null");
}

}  // namespace
