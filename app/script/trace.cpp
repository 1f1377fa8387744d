/*
 * Turns notifications from the engine and the SDKs into JSON lines in one file. Attach installs
 * callbacks that format their own fields and end in Write, which adds the frame and times and
 * prints the line. Those times come from a held reading, refreshed while the app runs and kept
 * once it has stopped. Open has to come before Attach, which installs no callbacks without a file.
 * The callbacks point at this object, so Detach comes before it goes away.
 */
#include "app/script/trace.h"

#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/platform/app.h"
#include "sdk/ad_simulation.h"
#include "sdk/analytics/json_line.h"
#include "sdk/analytics/local_analytics.h"
#include "sdk/services.h"

namespace app::script {

// Detaches first, so no log line arrives for a closed file. The result of fclose is dropped here;
// a caller who must know that the trace is complete calls Close.
Trace::~Trace() {
    Detach();
    if (file_) std::fclose(file_);
}

bool Trace::Open(const std::string& path) {
    file_ = std::fopen(path.c_str(), "w");
    return file_ != nullptr;
}

bool Trace::Close() {
    // With no file open, the answer tells only whether an earlier Write failed.
    if (!file_) return !failed_;
    bool ok = !failed_ && !std::ferror(file_);
    // fclose stands left of && so that it runs even after an earlier error. It also writes out the
    // buffered lines, so a full disk may show only here.
    ok = std::fclose(file_) == 0 && ok;
    file_ = nullptr;
    return ok;
}

// The result brings its own quotation marks, so the formats here put none around it.
std::string Trace::Quote(std::string_view text) {
    return sdk::JsonQuote(text);
}

// For example, kind "timescale" with fields `,"value":0.5` gives
// {"frame":12,"time":0.200000,"realtime":0.250000,"kind":"timescale","value":0.5}.
void Trace::Write(std::string_view kind, const std::string& fields) {
    if (!file_) return;
    if (app_ && app_->IsRunning()) Hold();
    const long long frame = heldFrame_;
    const double time = heldTime_, realtime = heldRealtime_;
    if (std::fprintf(file_, "{\"frame\":%lld,\"time\":%.6f,\"realtime\":%.6f,\"kind\":%s%s}\n",
                     frame, time, realtime, Quote(kind).c_str(), fields.c_str()) < 0)
        failed_ = true;
}

void Trace::Hold() {
    // Without a running app the earlier reading stays, which is what the lines after a quit rely
    // on.
    if (!app_ || !app_->IsRunning()) return;
    const vk::Clock& clock = app_->GetWorld().GetClock();
    heldFrame_ = clock.GetFrameCount();
    heldTime_ = clock.GetTime();
    heldRealtime_ = clock.GetRealtime();
}

void Trace::Attach(vk::App& app) {
    app_ = &app;
    // Cleared for each launch, so lines written before the new app runs carry zeros and not the
    // previous app's last frame.
    heldFrame_ = 0;
    heldTime_ = heldRealtime_ = 0;
    if (!file_) return;
    // The log sink is not tied to one app, like the audio observer below, so it stays until Detach
    // clears it.
    vk::Log::SetSink([this](const vk::LogLine& line) {
        Write("log", ",\"level\":\"" + std::string(line.level == vk::LogLevel::Info ? "I" : "E") +
                         "\",\"tag\":" + Quote(line.tag) + ",\"text\":" + Quote(line.text));
    });
    app.GetWorld().SetSceneLoadObserver([this](int index, const std::string& name) {
        Write("scene", ",\"index\":" + std::to_string(index) + ",\"name\":" + Quote(name));
    });
    app.GetWorld().GetClock().SetTimeScaleObserver([this](float scale) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%g", scale);
        Write("timescale", std::string(",\"value\":") + buf);
    });
    app.GetPrefs().SetObserver([this](const vk::PrefEvent& e) {
        // The meaning of e.value follows the kind: the value stored, the entries committed or the
        // reason of a failure.
        switch (e.kind) {
            case vk::PrefEvent::Set:
                Write("pref-set", ",\"key\":" + Quote(e.key) + ",\"value\":" + Quote(e.value));
                break;
            case vk::PrefEvent::Delete:
                Write("pref-delete", ",\"key\":" + Quote(e.key));
                break;
            case vk::PrefEvent::Commit:
                Write("pref-commit", ",\"entries\":" + Quote(e.value));
                break;
            case vk::PrefEvent::CommitFailed:
                Write("pref-commit-failed", ",\"reason\":" + Quote(e.value));
                break;
        }
    });
    app.GetPlatform().SetOpenObserver(
        [this](const std::string& url) { Write("url", ",\"url\":" + Quote(url)); });
    vk::Audio::SetPauseObserver([this](bool paused) {
        Write("audiopause", std::string(",\"value\":") + (paused ? "true" : "false"));
    });
    // GameServices installs these in its OnLaunch. Before that there may be none, and ads and
    // analytics would then go untraced for this attachment.
    sdk::Services* services = sdk::Services::GetCurrent();
    if (services && services->adSimulation)
        services->adSimulation->SetObserver(
            [this](const sdk::SdkNote& note) { WriteSdkNote(note); });
    if (services && services->localAnalytics)
        services->localAnalytics->SetObserver(
            [this](const sdk::AnalyticsEvent& e) { WriteEvent(e); });
}

void Trace::WriteSdkNote(const sdk::SdkNote& note) {
    const char* kind = note.kind == sdk::SdkNote::Kind::Call       ? "ad-call"
                       : note.kind == sdk::SdkNote::Kind::Callback ? "ad-callback"
                                                                   : "ad-dropped";
    std::string fields = ",\"sdk\":" + Quote(note.sdk) + ",\"name\":" + Quote(note.name);
    // Calls carry no thread; callbacks and dropped notes tell whether they came on the main one.
    if (note.kind != sdk::SdkNote::Kind::Call)
        fields += std::string(",\"thread\":") + (note.mainThread ? "\"main\"" : "\"sdk\"");
    // Appended piece by piece: gcc 12 misreads `"literal" + std::string&&` (-Wrestrict).
    for (const auto& [key, value] : note.args)
        fields.append(",").append(Quote(key)).append(":").append(Quote(value));
    Write(kind, fields);
}

void Trace::WriteEvent(const sdk::AnalyticsEvent& e) {
    std::string fields = ",\"type\":" + Quote(e.GetTypeName());
    switch (e.type) {
        case sdk::AnalyticsEvent::Type::Design:
            fields += ",\"id\":" + Quote(e.id);
            break;
        case sdk::AnalyticsEvent::Type::Progression:
            fields += ",\"status\":" + Quote(sdk::GetName(e.status)) +
                      ",\"level1\":" + Quote(e.level1) + ",\"level2\":" + Quote(e.level2) +
                      ",\"score\":" + std::to_string(e.score);
            break;
        case sdk::AnalyticsEvent::Type::Ad:
            fields += ",\"action\":" + Quote(sdk::GetName(e.action)) +
                      ",\"adType\":" + Quote(sdk::GetName(e.adType)) +
                      ",\"sdk\":" + Quote(e.sdkName) + ",\"placement\":" + Quote(e.placement);
            break;
        // Other event types are written with their type name alone.
        default:
            break;
    }
    Write("event", fields);
}

void Trace::Detach() {
    // Makes a second call harmless, such as the destructor's after an explicit Detach.
    if (app_) {
        vk::Log::SetSink({});
        vk::Audio::SetPauseObserver({});
        // The services may already be gone, since GameServices withdraws them when it is
        // destroyed.
        if (sdk::Services* services = sdk::Services::GetCurrent()) {
            if (services->adSimulation) services->adSimulation->SetObserver({});
            if (services->localAnalytics) services->localAnalytics->SetObserver({});
        }
    }
    app_ = nullptr;
}

}  // namespace app::script
