#pragma once
// The application: one launch of the game. It owns the world, the preference
// store and the platform services, and turns the platform's life events
// (launch, background, foreground, quit, a kill) into the world's steps.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_system.h"
#include "engine/core/world.h"
#include "engine/platform/platform.h"
#include "engine/store/pref_store.h"
#include "engine/ui/ui_system.h"

namespace vk {

class App;

// A device service that lives outside the engine (an ad network, the analytics
// service): made by the app layer for one app, owned by that app and told of
// its life. The engine knows nothing more of it.
class AppService {
public:
    virtual ~AppService() = default;
    // The store was read and the world made; `prepare` and scene 0 come next.
    virtual void OnLaunch(App& /*app*/) {}
    // After every frame, also in the background where only real time passes,
    // so that what waits for real time (a network's answer) comes due.
    virtual void AfterFrame(App& /*app*/) {}
    // Going away: after the components heard the pause and the store's
    // flush (the store is flushed again after, for what a service wrote).
    // Coming back: before the components hear the resume.
    virtual void OnBackground(App& /*app*/, bool /*background*/) {}
    // An orderly quit, after every destroy step and the store's flush (it is
    // flushed again after, for what a service wrote). False when the service
    // could not save.
    virtual bool OnQuit(App& /*app*/) { return true; }
    // What covers the whole game and takes every touch (a full-screen ad), as
    // a player would name it; empty when nothing does.
    virtual std::string GetScreenCover() const { return {}; }
};

struct AppOptions {
    // Headless runs use the virtual clock: every frame is exactly 1/fps seconds.
    bool virtualClock = true;
    int fps = 60;
    std::string dataDir;
};

class App {
public:
    App(AppOptions options, std::unique_ptr<Platform> platform, std::vector<SceneEntry> buildList);
    App(const App&) = delete;
    App& operator=(const App&) = delete;
    // An app not quit by then ends as a killed process: no steps, no flush.
    ~App();

    // The app that is running; game code reaches the services through it.
    static App& Get();
    static App* GetCurrent();

    // Fresh static state, the store read, scene 0 loaded with its creation and
    // start steps. `prepare` runs after the store is read and before scene 0
    // (a play script's preparation lines, observers). False (with the reason)
    // when scene 0 cannot be loaded.
    bool Launch(std::string* error = nullptr, const std::function<void(App&)>& prepare = {});
    // One frame: 1/fps seconds on the virtual clock, else the real time since
    // the last frame. In the background only real time passes. At its end the
    // store commits changes about a second old (PrefStore::CommitIfDue).
    void Frame();
    void Frame(double realDelta);

    // Background notifications (OnApplicationPause) to every component; the store is flushed on the
    // way out.
    void SetBackground(bool background);
    bool IsInBackground() const { return background_; }

    // An orderly quit: OnApplicationQuit, every object destroyed with its
    // steps, the store flushed, the services' quit. False when a flush failed.
    bool Quit();
    // The process dies: nothing more runs, unflushed writes are lost.
    void Kill();
    bool IsRunning() const { return launched_ && !ended_; }

    // Services live as long as the app; add them before Launch.
    void AddService(std::unique_ptr<AppService> service);
    // The first service's cover over the game, empty when none: pointer input
    // does not reach the UI while there is one.
    std::string GetScreenCover() const;

    // The world exists from Launch to the end of Quit or Kill.
    bool HasWorld() const { return world_ != nullptr; }
    World& GetWorld() { return *world_; }
    UiSystem& GetUi() { return world_->GetSystem<UiSystem>(); }
    AudioSystem& GetAudio() { return *audio_; }
    PrefStore& GetPrefs() { return *prefs_; }
    Platform& GetPlatform() { return *platform_; }
    const AppOptions& GetOptions() const { return options_; }
    double GetFrameStep() const { return 1.0 / options_.fps; }

    // <data dir>: --data-dir, else $XDG_DATA_HOME/vessik, else ~/.local/share/vessik.
    static std::string GetDefaultDataDir();

private:
    AppOptions options_;
    std::unique_ptr<Platform> platform_;
    std::unique_ptr<PrefStore> prefs_;
    // Before the world, so they go after it: components may still hold what
    // a service made for them.
    std::vector<std::unique_ptr<AppService>> services_;
    std::unique_ptr<World> world_;
    // One per app, so the sound device opens once however often the world is made.
    std::unique_ptr<AudioSystem> audio_;
    // A device is opened at the first frame, not before: finding one can take
    // longer than drawing the whole first frame.
    bool soundOpened_ = false;
    std::vector<SceneEntry> buildList_;
    double lastRealTime_ = -1;
    bool launched_ = false;
    bool ended_ = false;
    bool background_ = false;
};

}  // namespace vk
