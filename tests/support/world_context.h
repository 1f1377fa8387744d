#pragma once
// A world for tests on simulated time, and a component that writes every
// lifecycle step it receives into a journal. Time advances as in the app
// harness: Frames(n) of 1/60 s each, or Run(seconds).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/routine.h"
#include "engine/core/world.h"

namespace vktest {

inline std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
}

// Each step is written as "<name>.<Step>"; `name` is the object's name.
class Recorder : public vk::Component {
public:
    int calls = 0;
    int lastArgument = -1;

    static void Reflect(vk::TypeBuilder<Recorder>& t) {
        t.Field("calls", &Recorder::calls);
        t.Method("Ping", &Recorder::Ping);
        t.Method("PingWith", &Recorder::PingWith);
    }
    void Ping() {
        ++calls;
        Note("Ping");
    }
    void PingWith(int n) {
        lastArgument = n;
        Note("PingWith");
    }

    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override {
        if (logUpdates) Note("Update");
    }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void OnApplicationPause(bool paused) override { Note(paused ? "Background" : "Foreground"); }

    bool logUpdates = true;

private:
    void Note(const char* step) { Journal().push_back(GetGameObject().GetName() + "." + step); }
};

class WorldContext {
public:
    static constexpr double kFrame = 1.0 / 60.0;

    WorldContext() {
        vk::Log::SetEcho(false);
        vk::Registry::Get().Register<Recorder>("Recorder");
        Journal().clear();
    }

    void Frames(int count) {
        for (int n = 0; n < count; ++n) world.Step(kFrame);
    }
    // Frames until `seconds` more of real time have passed.
    void Run(double seconds) { Frames(static_cast<int>(seconds / kFrame + 0.5)); }

    vk::World world;
};

// A test fixture that is a world context of kind `Context` (WorldContext or
// one built on it). gtest's Test has a Run of its own; here Run is the
// context's.
template <class Context = WorldContext>
class WorldTest : public ::testing::Test, public Context {
protected:
    using Context::Run;
};

}  // namespace vktest
