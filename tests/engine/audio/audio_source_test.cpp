#include "engine/audio/audio_source.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/engine/audio/audio_world.h"

namespace {

using vktest::AudioWorld;

// One frame of the test world; a source counts a frame only when it ran at both ends of it.
constexpr double kF = vktest::WorldContext::kFrame;
constexpr double kTolerance = 1e-4;

class AudioSource : public ::testing::Test, public AudioWorld {};

enum class Op { Play, Pause, UnPause, Stop, SetTime, Wait };
struct Action {
    Op op;
    double value = 0;  // frames for Wait, seconds for SetTime
};

TEST_F(AudioSource, PlayPauseUnPauseAndStopMoveThePosition) {
    struct Case {
        const char* name;
        std::vector<Action> actions;
        bool playing;
        bool paused;
        double time;
    };
    const Case cases[] = {
        // The frame of Play only starts the sound; the next 29 count.
        {"play", {{Op::Play}, {Op::Wait, 30}}, true, false, 29 * kF},
        // Pause holds the position and is not playing.
        {"pause", {{Op::Play}, {Op::Wait, 30}, {Op::Pause}, {Op::Wait, 30}}, false, true, 29 * kF},
        // UnPause goes on from the held position.
        {"unpause",
         {{Op::Play}, {Op::Wait, 30}, {Op::Pause}, {Op::Wait, 30}, {Op::UnPause}, {Op::Wait, 30}},
         true,
         false,
         58 * kF},
        // Stop goes back to the beginning.
        {"stop", {{Op::Play}, {Op::Wait, 30}, {Op::Stop}, {Op::Wait, 30}}, false, false, 0},
        // Play while playing starts over.
        {"replay", {{Op::Play}, {Op::Wait, 30}, {Op::Play}, {Op::Wait, 30}}, true, false, 29 * kF},
        // Play while paused starts over too; UnPause is the way to go on.
        {"play after pause",
         {{Op::Play}, {Op::Wait, 30}, {Op::Pause}, {Op::Play}, {Op::Wait, 30}},
         true,
         false,
         29 * kF},
        // UnPause does not start a stopped source.
        {"unpause stopped", {{Op::UnPause}, {Op::Wait, 30}}, false, false, 0},
        // Pause of a stopped source changes nothing.
        {"pause stopped", {{Op::Pause}, {Op::Wait, 30}}, false, false, 0},
        // A position set while stopped is where Play starts.
        {"set then play", {{Op::SetTime, 2}, {Op::Play}, {Op::Wait, 30}}, true, false, 2 + 29 * kF},
        // A position set while playing jumps there.
        {"seek",
         {{Op::Play}, {Op::Wait, 30}, {Op::SetTime, 5}, {Op::Wait, 30}},
         true,
         false,
         5 + 29 * kF},
        // A seek past the end of a clip that does not loop ends it.
        {"seek past end", {{Op::Play}, {Op::SetTime, 99}, {Op::Wait, 2}}, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vk::AudioSource& source = MakeSource(c.name, {.playOnAwake = false});
        for (const Action& a : c.actions) {
            switch (a.op) {
                case Op::Play:
                    source.Play();
                    break;
                case Op::Pause:
                    source.Pause();
                    break;
                case Op::UnPause:
                    source.UnPause();
                    break;
                case Op::Stop:
                    source.Stop();
                    break;
                case Op::SetTime:
                    source.SetTime(static_cast<float>(a.value));
                    break;
                case Op::Wait:
                    Frames(static_cast<int>(a.value));
                    break;
            }
        }
        EXPECT_EQ(source.IsPlaying(), c.playing);
        EXPECT_EQ(source.IsPaused(), c.paused);
        EXPECT_NEAR(source.GetTime(), c.time, kTolerance);
        // The backend holds a voice for a playing or paused source only, running while playing.
        auto voice = Voice(source);
        EXPECT_EQ(voice.has_value(), c.playing || c.paused);
        if (voice) {
            EXPECT_EQ(voice->running, c.playing);
        }
        world.Destroy(source.GetGameObject());
        Frames(1);
    }
}

TEST_F(AudioSource, PlayOnAwakePlaysWheneverTheSourceBecomesActive) {
    struct Case {
        const char* name;
        bool playOnAwake, enabled, active;
        bool playingAtOnce;
        bool playingOnceActive;  // after the component and its object are switched on
    };
    const Case cases[] = {
        // The default: plays as soon as it exists.
        {"default", true, true, true, true, true},
        // Without playOnAwake it waits for Play.
        {"no play on awake", false, true, true, false, false},
        // A disabled component plays when it is enabled.
        {"disabled", true, false, true, false, true},
        // An inactive object plays when it is activated.
        {"inactive", true, true, false, false, true},
        // Activation without playOnAwake stays silent.
        {"inactive, no play on awake", false, true, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vk::AudioSource& source = MakeSource(
            c.name, {.playOnAwake = c.playOnAwake, .enabled = c.enabled, .active = c.active});
        Frames(1);
        EXPECT_EQ(source.IsPlaying(), c.playingAtOnce);
        EXPECT_EQ(Voice(source).has_value(), c.playingAtOnce);
        source.SetEnabled(true);
        source.GetGameObject().SetActive(true);
        Frames(1);
        EXPECT_EQ(source.IsPlaying(), c.playingOnceActive);
        EXPECT_EQ(Voice(source).has_value(), c.playingOnceActive);
        world.Destroy(source.GetGameObject());
        Frames(1);
    }
}

TEST_F(AudioSource, AClipThatDoesNotLoopEndsAndALoopingOneWraps) {
    struct Case {
        const char* name;
        const char* clip;
        bool loop;
        int frames;
        bool playing;
    };
    const Case cases[] = {
        // The click is far shorter than a second: it ends and goes back to 0.
        {"click once", "click", false, 60, false},
        // Looping, it wraps many times and keeps playing.
        {"click looping", "click", true, 60, true},
        // Music not yet at its end plays on.
        {"music before its end", "menu-music", false, 300, true},
        // Music past its end stops.
        {"music past its end", "menu-music", false, 900, false},
        // Looping music past its end starts again.
        {"music looping", "menu-music", true, 900, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const double length = ClipLength(c.clip);
        ASSERT_GT(length, 0);
        vk::AudioSource& source = MakeSource(c.name, {.clip = c.clip, .loop = c.loop});
        Frames(c.frames);
        const double heard = (c.frames - 1) * kF;
        const double expected = !c.playing ? 0 : c.loop ? std::fmod(heard, length) : heard;
        EXPECT_EQ(source.IsPlaying(), c.playing);
        EXPECT_NEAR(source.GetTime(), expected, kTolerance);
        EXPECT_EQ(Voice(source).has_value(), c.playing);
        world.Destroy(source.GetGameObject());
        Frames(1);
    }
}

TEST_F(AudioSource, TheGlobalPauseHoldsSourcesButNotThoseThatIgnoreIt) {
    std::vector<bool> seen;
    vk::Audio::SetPauseObserver([&](bool paused) { seen.push_back(paused); });
    vk::AudioSource& held = MakeSource("held", {.loop = true});
    vk::AudioSource& free = MakeSource("free", {.loop = true, .ignoreListenerPause = true});
    Frames(60);

    vk::Audio::SetPaused(true);
    vk::Audio::SetPaused(true);
    Frames(60);
    // Held: its own state is still playing, but nobody hears it and it does not move.
    EXPECT_TRUE(held.IsPlaying());
    EXPECT_FALSE(held.IsAudible());
    EXPECT_NEAR(held.GetTime(), 59 * kF, kTolerance);
    EXPECT_FALSE(Voice(held)->running);
    EXPECT_TRUE(free.IsAudible());
    EXPECT_NEAR(free.GetTime(), 119 * kF, kTolerance);
    EXPECT_TRUE(Voice(free)->running);

    vk::Audio::SetPaused(false);
    Frames(60);
    EXPECT_TRUE(held.IsAudible());
    EXPECT_NEAR(held.GetTime(), 118 * kF, kTolerance);
    EXPECT_TRUE(Voice(held)->running);
    EXPECT_EQ(seen, (std::vector<bool>{true, false})) << "one call a change";
}

TEST_F(AudioSource, AudibleMeansPlayingUnmutedAboveZeroAndNotHeld) {
    struct Case {
        const char* name;
        float volume;
        bool mute, pause, globalPause, ignore;
        bool playing, audible;
        float gain;  // what the backend mixes with
    };
    const Case cases[] = {
        // Plain playing is heard at its volume.
        {"plain", 0.5f, false, false, false, false, true, true, 0.5f},
        // Muted: still playing, silent.
        {"muted", 1, true, false, false, false, true, false, 0},
        // Volume 0: still playing, silent.
        {"volume 0", 0, false, false, false, false, true, false, 0},
        // A volume that is not a number is silence, not noise.
        {"volume nan", std::nanf(""), false, false, false, false, true, false, 0},
        // A volume above 1 is mixed at full volume.
        {"volume 2", 2, false, false, false, false, true, true, 1},
        // Paused by itself: not playing.
        {"paused", 1, false, true, false, false, false, false, 1},
        // Held by the global pause: playing, not heard.
        {"global pause", 1, false, false, true, false, true, false, 1},
        // Ignoring the global pause: heard.
        {"ignores the pause", 1, false, false, true, true, true, true, 1},
        // Ignoring the pause does not beat mute.
        {"ignores, muted", 1, true, false, true, true, true, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vk::AudioSource& source = MakeSource(
            c.name, {.volume = c.volume, .mute = c.mute, .ignoreListenerPause = c.ignore});
        if (c.pause) source.Pause();
        vk::Audio::SetPaused(c.globalPause);
        Frames(1);
        EXPECT_EQ(source.IsPlaying(), c.playing);
        EXPECT_EQ(source.IsAudible(), c.audible);
        ASSERT_TRUE(Voice(source).has_value());
        EXPECT_FLOAT_EQ(Voice(source)->gain, c.gain);
        vk::Audio::SetPaused(false);
        world.Destroy(source.GetGameObject());
        Frames(1);
    }
}

TEST_F(AudioSource, EachWorldMovesOnlyItsOwnSources) {
    AudioWorld other;
    vk::AudioSource& here = MakeSource("here", {.loop = true});
    vk::AudioSource& there = other.MakeSource("there", {.loop = true});
    Frames(30);
    EXPECT_NEAR(here.GetTime(), 29 * kF, kTolerance);
    EXPECT_EQ(there.GetTime(), 0) << "no frame of its own world ran";
    ASSERT_EQ(audio.GetBackend().GetVoices().size(), 1u);
    EXPECT_EQ(audio.GetBackend().GetVoices()[0].id, here.GetVoiceId());
    EXPECT_TRUE(other.audio.GetBackend().GetVoices().empty());
}

TEST_F(AudioSource, TimeScaleZeroDoesNotStopAudio) {
    vk::AudioSource& source = MakeSource("music", {.loop = true});
    world.GetClock().SetTimeScale(0);
    Frames(60);
    EXPECT_EQ(world.GetClock().GetTime(), 0) << "game time is frozen";
    EXPECT_TRUE(source.IsAudible());
    EXPECT_NEAR(source.GetTime(), 59 * kF, kTolerance);
}

TEST_F(AudioSource, DeactivationAndDestroyStopTheSource) {
    enum class How {
        DeactivateObject,
        DeactivateParent,
        DisableComponent,
        DestroyComponent,
        DestroyObject
    };
    struct Case {
        const char* name;
        How how;
        bool playOnAwake;
        bool playingWhenBack;  // after switching it on again (not for destroys)
    };
    const Case cases[] = {
        // An object switched off stops its sound; switched on it starts over.
        {"object off", How::DeactivateObject, true, true},
        // So does a parent switched off.
        {"parent off", How::DeactivateParent, true, true},
        // And the component disabled.
        {"component off", How::DisableComponent, true, true},
        // Without playOnAwake nothing replays it.
        {"object off, played by hand", How::DeactivateObject, false, false},
        // A destroyed component stops at the end of that frame.
        {"component destroyed", How::DestroyComponent, true, false},
        // So does a destroyed object.
        {"object destroyed", How::DestroyObject, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vk::GameObject& parent = world.CreateObject("parent");
        vk::AudioSource& source =
            MakeSource(c.name, {.playOnAwake = c.playOnAwake, .parent = &parent});
        if (!c.playOnAwake) source.Play();
        Frames(30);
        ASSERT_TRUE(Voice(source).has_value());
        vk::Ref<vk::AudioSource> handle(&source);
        switch (c.how) {
            case How::DeactivateObject:
                source.GetGameObject().SetActive(false);
                break;
            case How::DeactivateParent:
                parent.SetActive(false);
                break;
            case How::DisableComponent:
                source.SetEnabled(false);
                break;
            case How::DestroyComponent:
                world.Destroy(source);
                break;
            case How::DestroyObject:
                world.Destroy(source.GetGameObject());
                break;
        }
        const uint64_t id = source.GetVoiceId();
        Frames(1);
        bool voiceLeft = false;
        for (const vk::AudioVoiceReport& r : audio.GetBackend().GetVoices())
            voiceLeft |= r.id == id;
        EXPECT_FALSE(voiceLeft);
        if (handle) {
            EXPECT_FALSE(source.IsPlaying());
            EXPECT_EQ(source.GetTime(), 0);
            source.GetGameObject().SetActive(true);
            parent.SetActive(true);
            source.SetEnabled(true);
            Frames(1);
            EXPECT_EQ(source.IsPlaying(), c.playingWhenBack);
            EXPECT_EQ(Voice(source).has_value(), c.playingWhenBack);
        }
        world.Destroy(parent);
        Frames(1);
    }
}

TEST_F(AudioSource, SourcesOfAnUnloadedSceneStopAndPersistentOnesPlayOn) {
    world.SetBuildList({
        {"A",
         {},
         [](vk::World& w) {
             w.CreateObject("effects").AddComponent<vk::AudioSource>().clip = "menu-music";
             vk::GameObject& music = w.CreateObject("music");
             auto& source = music.AddComponent<vk::AudioSource>();
             source.clip = "menu-music";
             source.loop = true;
             w.DontDestroyOnLoad(music);
         }},
        {"B", {}, [](vk::World&) {}},
    });
    ASSERT_TRUE(world.LoadSceneNow(0));
    vk::AudioSource* music = world.Find("/music")->GetComponent<vk::AudioSource>();
    Frames(30);
    ASSERT_EQ(audio.GetBackend().GetVoices().size(), 2u);

    world.LoadScene(1);
    Frames(30);
    auto voices = audio.GetBackend().GetVoices();
    ASSERT_EQ(voices.size(), 1u);
    EXPECT_EQ(voices[0].id, music->GetVoiceId());
    EXPECT_NEAR(music->GetTime(), 59 * kF, kTolerance) << "the load did not restart it";
}

TEST_F(AudioSource, AMissingClipIsReportedOnceAndStaysSilent) {
    vk::AudioSource& source = MakeSource("broken", {.clip = "no-such-sound"});
    Frames(2);
    source.Play();
    Frames(2);
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_FALSE(source.IsAudible());
    EXPECT_TRUE(audio.GetBackend().GetVoices().empty());
    ASSERT_EQ(ErrorLines("audio"), 1);
    const vk::LogLine& line = vk::Log::GetLines().back();
    EXPECT_NE(line.text.find(VESSIK_SOURCE_DIR "/assets/sounds/no-such-sound.wav"),
              std::string::npos)
        << line.text;
    EXPECT_NE(line.text.find("cannot open"), std::string::npos) << line.text;

    // A new launch reports it again.
    vk::Audio::ResetForLaunch();
    source.Play();
    EXPECT_EQ(ErrorLines("audio"), 2);
}

TEST_F(AudioSource, APlayScriptReachesItThroughTheRegistry) {
    const vk::TypeInfo* type = vk::Registry::Get().Find("AudioSource");
    ASSERT_NE(type, nullptr);
    vk::AudioSource& source = MakeSource("music", {.playOnAwake = false});
    for (const char* method : {"Play", "Pause", "UnPause", "Stop"})
        EXPECT_NE(type->FindMethod(method), nullptr);
    type->FindMethod("Play")->call(static_cast<vk::Component*>(&source), 0);
    Frames(10);
    EXPECT_TRUE(type->FindField("isPlaying")->get(static_cast<vk::Component*>(&source)).b);

    // The listener's static "pause" is the global pause.
    const vk::FieldInfo* pause =
        vk::Registry::Get().Find("AudioListener")->FindStaticField("pause");
    ASSERT_NE(pause, nullptr);
    ASSERT_TRUE(pause->set(nullptr, vk::Value::Bool(true), nullptr));
    EXPECT_FALSE(source.IsAudible());
    EXPECT_TRUE(type->FindField("isPlaying")->get(static_cast<vk::Component*>(&source)).b);
    EXPECT_FALSE(type->FindField("isAudible")->get(static_cast<vk::Component*>(&source)).b);
}

}  // namespace
