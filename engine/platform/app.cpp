#include "engine/platform/app.h"

#include <chrono>
#include <cstdlib>

#include "engine/core/layers.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"

namespace vk {
namespace {

App* current = nullptr;

double Now() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

App::App(AppOptions options, std::unique_ptr<Platform> platform, std::vector<SceneEntry> buildList)
    : options_(std::move(options)),
      platform_(std::move(platform)),
      buildList_(std::move(buildList)) {
    if (options_.fps <= 0) options_.fps = 60;
    if (options_.dataDir.empty()) options_.dataDir = GetDefaultDataDir();
    prefs_ = std::make_unique<PrefStore>(options_.dataDir + "/preferences");
    soundOpened_ = platform_->IsHeadless();
    audio_ = std::make_unique<AudioSystem>(soundOpened_ ? OpenAudioBackend(false)
                                                        : MakeNullAudioBackend());
}

App::~App() {
    if (launched_ && !ended_) Kill();
    if (current == this) current = nullptr;
}

App& App::Get() {
    if (!current) {
        Log::Error("app", "no app is running");
        std::abort();
    }
    return *current;
}

App* App::GetCurrent() {
    return current;
}

std::string App::GetDefaultDataDir() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg == '/') return std::string(xdg) + "/vessik";
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : ".") + "/.local/share/vessik";
}

bool App::Launch(std::string* error, const std::function<void(App&)>& prepare) {
    current = this;
    // A launch is a fresh process as far as the game can tell.
    Registry::Get().ResetStatics();
    Layers::ResetNames();
    prefs_->Load();
    world_ = std::make_unique<World>();
    // The UI is the world's from the start, so pointers reach it before any frame.
    world_->GetSystem<UiSystem>();
    world_->AddSystem(audio_.get());
    world_->SetBuildList(buildList_);
    for (auto& service : services_) service->OnLaunch(*this);
    if (prepare) prepare(*this);
    std::string why;
    if (!world_->LoadSceneNow(0, &why)) {
        if (error) *error = why;
        Log::Error("app", "cannot start: scene 0: " + why);
        audio_->StopAll();
        world_.reset();
        return false;
    }
    world_->RunStartPhase();
    launched_ = true;
    lastRealTime_ = Now();
    return true;
}

void App::Frame() {
    if (options_.virtualClock) {
        Frame(GetFrameStep());
        return;
    }
    double now = Now();
    double delta = lastRealTime_ < 0 ? 0 : now - lastRealTime_;
    lastRealTime_ = now;
    Frame(delta);
}

void App::Frame(double realDelta) {
    if (!IsRunning()) return;
    if (!soundOpened_) {
        soundOpened_ = true;
        audio_->SetBackend(OpenAudioBackend(true));
        if (background_) audio_->SetSuspended(true);
    }
    if (background_)
        world_->GetClock().AdvanceRealtime(realDelta);
    else
        world_->Step(realDelta);
    for (auto& service : services_) service->AfterFrame(*this);
    // So a crash in play loses at most about a second of settings and progress.
    prefs_->CommitIfDue(world_->GetClock().GetRealtime());
}

void App::SetBackground(bool background) {
    if (!IsRunning() || background == background_) return;
    background_ = background;
    audio_->SetSuspended(background);
    if (!background)
        for (auto& service : services_) service->OnBackground(*this, false);
    world_->SendBackground(background);
    if (background) {
        // The saves first: a service's flush may take long, and the app may be
        // killed while it runs. Then again for what a service wrote.
        prefs_->Commit();
        for (auto& service : services_) service->OnBackground(*this, true);
        prefs_->Commit();
    }
}

void App::AddService(std::unique_ptr<AppService> service) {
    if (service) services_.push_back(std::move(service));
}

std::string App::GetScreenCover() const {
    for (const auto& service : services_) {
        std::string cover = service->GetScreenCover();
        if (!cover.empty()) return cover;
    }
    return {};
}

bool App::Quit() {
    if (!IsRunning()) return true;
    world_->DestroyAll();
    // The saves first: a service's quit (the analytics queue's repair and
    // append) may take long, and a kill while it runs must not cost them.
    // Then again for what a service wrote; a clean store writes nothing.
    bool flushed = prefs_->Commit();
    for (auto& service : services_) flushed = service->OnQuit(*this) && flushed;
    flushed = prefs_->Commit() && flushed;
    ended_ = true;
    audio_->StopAll();
    world_.reset();
    return flushed;
}

void App::Kill() {
    if (!IsRunning()) return;
    ended_ = true;
    audio_->StopAll();
    world_.reset();
}

}  // namespace vk
