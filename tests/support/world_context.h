#pragma once
// A world for tests, stepped in simulated time, and a component that writes
// every lifecycle step it receives into a journal.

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
    void OnApplicationPause(bool paused) override { Note(paused ? "Pause" : "Resume"); }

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

    // Runs frames of 1/60 s until `seconds` of real time have passed.
    void Step(double seconds) {
        const int frames = static_cast<int>(seconds / kFrame + 0.5);
        for (int n = 0; n < frames; ++n) world.Step(kFrame);
    }
    void Frames(int count) {
        for (int n = 0; n < count; ++n) world.Step(kFrame);
    }

    vk::World world;
};

}  // namespace vktest
