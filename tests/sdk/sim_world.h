#pragma once
// The ad simulation driven as an app drives it, without an app: a world
// stepped 1/60 s at a time, then the SDKs' turn. Callbacks write what they
// saw into a journal: whether they ran on the main thread, inside a frame's
// steps or inside a call into an SDK.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "sdk/ad_simulation.h"

namespace sdktest {

// A component that asks the SDKs for things and then goes away.
class Asker : public vk::Component {};

class SimWorld {
public:
    static constexpr double kFrame = 1.0 / 60.0;

    explicit SimWorld(sdk::AdsConfig config = {}, vk::PrefStore* prefs = nullptr)
        : sim(Host(prefs), std::move(config)) {
        vk::Log::SetEcho(false);
        vk::Registry::Get().Register<Asker>("SdkTestAsker");
        sim.SetObserver([this](const sdk::SdkNote& note) { notes.push_back(note); });
        sim.OnLaunch();
    }

    // One frame, then the SDKs' turn after it.
    void Frame() {
        inFrame = true;
        world.Step(kFrame);
        inFrame = false;
        sim.Pump(!background);
    }
    // Frames until `seconds` more of real time have passed.
    void Run(double seconds) {
        const int frames = static_cast<int>(seconds / kFrame + 0.5);
        for (int n = 0; n < frames; ++n) Frame();
    }
    double Now() const { return world.GetClock().GetRealtime(); }

    // A journal line for a callback: its text, and where it ran when that is
    // not where every callback belongs (the main thread, between frames).
    void Saw(const std::string& what) {
        std::string line = what;
        if (!sdk::Dispatcher::IsMainThread()) line += " [sdk thread]";
        if (inFrame) line += " [inside a frame]";
        if (inCall) line += " [inside the call]";
        journal.push_back(line);
    }
    std::string Journal() const {
        std::string out;
        for (const std::string& line : journal) out += (out.empty() ? "" : "; ") + line;
        return out;
    }
    // Runs a call into an SDK, marked so that callbacks delivered inside it show.
    template <class F>
    void Call(F&& f) {
        inCall = true;
        f();
        inCall = false;
    }

    int CountNotes(sdk::SdkNote::Kind kind, const std::string& name) const {
        int n = 0;
        for (const sdk::SdkNote& note : notes)
            if (note.kind == kind && note.name == name) ++n;
        return n;
    }

    vk::World world;
    bool online = true;
    bool background = false;
    bool inFrame = false;
    bool inCall = false;
    std::vector<std::string> journal;
    std::vector<sdk::SdkNote> notes;
    sdk::AdSimulation sim;

private:
    sdk::SimHost Host(vk::PrefStore* prefs) {
        sdk::SimHost host;
        host.realtime = [this] { return world.GetClock().GetRealtime(); };
        host.online = [this] { return online; };
        host.prefs = prefs;
        return host;
    }
};

}  // namespace sdktest
