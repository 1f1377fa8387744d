#include "app/script/runner.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/script/trace.h"
#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "sdk/ad_simulation.h"
#include "sdk/services.h"

namespace app::script {
namespace {

constexpr double kTolerance = 1e-4;
constexpr vk::Vec2 kScreen{1280, 720};

vk::NetworkReachability ToReachability(const std::string& name) {
    if (name == "offline") return vk::NetworkReachability::NotReachable;
    if (name == "carrier") return vk::NetworkReachability::ReachableViaCarrierDataNetwork;
    return vk::NetworkReachability::ReachableViaLocalAreaNetwork;
}

// A failed line: what was expected and what was found.
struct Failure {
    std::string message;
};

class Runner {
public:
    Runner(const Script& script, const RunnerOptions& options)
        : script_(script), options_(options), network_(options.network) {}

    RunResult Run() {
        RunResult result = Play();
        // A run is only as good as what it kept: a quit that could not save,
        // or a trace with lines missing, fails a run that passed.
        if (result.status == 0 && !unsaved_.empty()) result = {1, unsaved_};
        if (trace_.IsOpen() && !trace_.Close()) {
            const std::string why = script_.file + ": cannot write the trace file " + options_.tracePath;
            if (result.status == 0) result = {1, why};
            else result.message += "\n" + why;
        }
        return result;
    }

private:
    RunResult Play() {
        if (!options_.tracePath.empty() && !trace_.Open(options_.tracePath))
            return {2, script_.file + ": cannot write the trace file " + options_.tracePath};
        for (size_t n = 0; n < script_.firstRunning; ++n) prepared_.push_back(&script_.commands[n]);
        if (!Launch()) return {2, launchError_};
        if (launchFailed_) {
            End(true);
            return {2, launchError_};
        }
        for (size_t n = script_.firstRunning; n < script_.commands.size(); ++n) {
            const Command& c = script_.commands[n];
            line_ = c.line;
            if (IsStopped()) {
                End(true);
                return {1, script_.file + ":" + std::to_string(c.line) + ": stopped before this line"};
            }
            std::optional<Failure> failure = Execute(c);
            if (launchFailed_) return {2, launchError_};
            if (failure) {
                trace_.Write("failed", ",\"line\":" + std::to_string(c.line) + ",\"message\":" +
                                           Trace::Quote(failure->message));
                End(true);
                return {1, script_.file + ":" + std::to_string(c.line) + ": " + failure->message + "\n  " + c.source};
            }
        }
        line_ = 0;
        if (IsStopped()) {
            End(true);
            return {1, script_.file + ": stopped before its end"};
        }
        End(true);
        return {0, script_.file + ": passed (" + std::to_string(expectations_) + " expectations)"};
    }

    // ---- launching ----

    bool IsStopped() const { return options_.stop && options_.stop(); }

    bool Launch() {
        vk::Log::Clear();
        app_ = options_.makeApp();
        std::string error;
        bool ok = app_->Launch(&error, [&](vk::App& app) {
            trace_.Attach(app);
            trace_.Write("launch", ",\"dataDir\":" + Trace::Quote(app.GetOptions().dataDir));
            app.GetPlatform().SetReachability(network_);
            // The ad networks behave in a new launch as the script left them.
            if (sdk::AdSimulation* ads = Ads(); ads && carriedAds_) ads->Configure(*carriedAds_);
            if (!Ads() && NeedsAds()) {
                launchError_ = script_.file +
                               ": the ads lines need the simulated ad networks, and this game was "
                               "made without them";
                launchFailed_ = true;
            }
            for (const Command* c : prepared_) Prepare(app, *c);
            prepared_.clear();
        });
        if (!ok) {
            launchError_ = script_.file + ": the game cannot start: " + error;
            launchFailed_ = true;
        }
        return ok;
    }

    static sdk::AdSimulation* Ads() {
        sdk::Services* services = sdk::Services::GetCurrent();
        return services ? services->adSimulation : nullptr;
    }

    bool NeedsAds() const {
        for (const Command& c : script_.commands)
            if (c.op == Op::Ads || c.op == Op::ExpectBanner || c.op == Op::ExpectFullscreen ||
                c.op == Op::ExpectCountAdLoad)
                return true;
        return false;
    }

    void Prepare(vk::App& app, const Command& c) {
        if (c.op == Op::Ads) {
            std::string error;
            if (sdk::AdSimulation* ads = Ads()) ads->Apply(c.ads, error);
        } else if (c.op == Op::Network) {
            network_ = ToReachability(c.text);
            app.GetPlatform().SetReachability(network_);
        } else if (c.op == Op::PrefSet) {
            vk::PrefStore& prefs = app.GetPrefs();
            switch (c.pref.kind) {
                case PrefValue::Kind::Int: prefs.SetInt(c.text, c.pref.intValue); break;
                case PrefValue::Kind::Float: prefs.SetFloat(c.text, c.pref.floatValue); break;
                case PrefValue::Kind::Text: prefs.SetString(c.text, c.pref.text); break;
                case PrefValue::Kind::Absent: break;
            }
        }
    }

    void End(bool orderly) {
        if (!app_) return;
        if (sdk::AdSimulation* ads = Ads()) carriedAds_ = ads->GetConfig();
        if (orderly) {
            if (!app_->Quit() && unsaved_.empty())
                unsaved_ = script_.file + (line_ > 0 ? ":" + std::to_string(line_) + ": the quit of this line"
                                                     : ": the quit at the end of the script") +
                           " could not save";
            trace_.Write("quit", "");
        } else {
            app_->Kill();
            trace_.Write("kill", "");
        }
        trace_.Detach();
        app_.reset();
    }

    vk::World& World() { return app_->GetWorld(); }

    // ---- targets ----

    // The one live instance of a type; a failure when there are none or several.
    std::optional<Failure> LiveInstance(const vk::TypeInfo& type, vk::Component*& out) {
        std::vector<vk::Component*> live = World().FindComponents(type, true);
        if (live.size() == 1) {
            out = live[0];
            return std::nullopt;
        }
        return Failure{live.empty() ? "there is no live " + type.name
                                    : "there are " + std::to_string(live.size()) + " live " + type.name +
                                          " components, not one"};
    }

    static vk::GameObject* ObjectOf(const vk::Value& v) {
        if (v.kind == vk::ValueKind::Object) return vk::detail::ResolveObject(v.object);
        if (v.kind == vk::ValueKind::Component)
            if (vk::Component* c = vk::detail::ResolveComponent(v.component)) return &c->GetGameObject();
        return nullptr;
    }

    // The object a target names, or nullptr with `why` (an empty field, no such path).
    std::optional<Failure> Resolve(const Target& t, vk::GameObject*& out, std::string& why) {
        out = nullptr;
        switch (t.kind) {
            case Target::Kind::Path:
                out = World().Find(t.path);
                if (!out) why = "no object " + t.path;
                return std::nullopt;
            case Target::Kind::Field:
            case Target::Kind::StaticField: {
                vk::Value value;
                if (t.kind == Target::Kind::Field) {
                    vk::Component* owner = nullptr;
                    if (auto failure = LiveInstance(*t.type, owner)) return failure;
                    value = t.field->get(owner);
                } else {
                    value = t.field->get(nullptr);
                }
                if (t.index >= 0) {
                    if (static_cast<size_t>(t.index) >= value.items.size()) {
                        why = t.text + ": the array has " + std::to_string(value.items.size()) + " elements";
                        return std::nullopt;
                    }
                    value = value.items[static_cast<size_t>(t.index)];
                }
                out = ObjectOf(value);
                if (!out) why = t.text + " is empty";
                return std::nullopt;
            }
            case Target::Kind::Handler: return ResolveHandler(t, out, why);
        }
        return std::nullopt;
    }

    // The button whose click binding calls the method on the live instance.
    std::optional<Failure> ResolveHandler(const Target& t, vk::GameObject*& out, std::string& why) {
        vk::Component* owner = nullptr;
        if (auto failure = LiveInstance(*t.type, owner)) return failure;
        vk::Button* found = nullptr;
        for (vk::Button* button : World().FindObjectsOfType<vk::Button>(true)) {
            for (const vk::EventBinding& b : button->onClick.GetBindings()) {
                if (b.kind != vk::EventBinding::Kind::Call || b.method != t.method || !(b.target == owner->GetId()))
                    continue;
                if (t.argument && b.argument != *t.argument) continue;
                // Several buttons may call it; the one a player can reach wins.
                if (!found || (!found->GetGameObject().IsActiveInHierarchy() &&
                               button->GetGameObject().IsActiveInHierarchy()))
                    found = button;
            }
        }
        if (found) out = &found->GetGameObject();
        else why = "no button calls " + t.text;
        return std::nullopt;
    }

    std::optional<Failure> RequireObject(const Target& t, vk::GameObject*& out) {
        std::string why;
        if (auto failure = Resolve(t, out, why)) return failure;
        if (!out) return Failure{why};
        return std::nullopt;
    }

    // ---- commands ----

    std::optional<Failure> Execute(const Command& c) {
        switch (c.op) {
            case Op::Wait: {
                vk::Clock& clock = World().GetClock();
                const double until = clock.GetRealtime() + c.number;
                const double slack = app_->GetFrameStep() * 1e-3;
                while (app_->IsRunning() && !IsStopped() && clock.GetRealtime() + slack < until) Frame();
                return std::nullopt;
            }
            case Op::Frames:
                for (int n = 0; n < static_cast<int>(c.number) && !IsStopped(); ++n) Frame();
                return std::nullopt;
            case Op::Screenshot: return Screenshot(c);
            case Op::Tap: return Tap(c);
            case Op::Call: return Call(c);
            case Op::Set: return Set(c);
            case Op::Network:
            case Op::PrefSet: Prepare(*app_, c); return std::nullopt;
            case Op::Ads: {
                std::string error;
                if (!Ads()->Apply(c.ads, error)) return Failure{error};
                return std::nullopt;
            }
            case Op::Background: app_->SetBackground(true); return std::nullopt;
            case Op::Foreground: app_->SetBackground(false); return std::nullopt;
            case Op::Axis:
                // Held, as a key or a stick would be, until the script sets it again.
                World().GetSystem<vk::Input>().SetAxis(c.text, static_cast<float>(c.number));
                return std::nullopt;
            case Op::Restart:
            case Op::Kill:
                End(c.op == Op::Restart);
                Launch();
                return std::nullopt;
            default: break;
        }
        ++expectations_;
        return Expect(c);
    }

    void Frame() {
        app_->Frame();
        if (options_.afterFrame) options_.afterFrame(*app_);
    }

    std::optional<Failure> Screenshot(const Command& c) {
        if (!options_.screenshot) {
            std::fprintf(stderr, "%s:%d: screenshot %s skipped: no window\n", script_.file.c_str(),
                         c.line, c.text.c_str());
            return std::nullopt;
        }
        std::string error;
        if (!options_.screenshot(*app_, c.text, error)) return Failure{"screenshot: " + error};
        trace_.Write("screenshot", ",\"file\":" + Trace::Quote(c.text));
        return std::nullopt;
    }

    std::optional<Failure> Tap(const Command& c) {
        vk::GameObject* object = nullptr;
        if (auto failure = RequireObject(c.target, object)) return failure;
        vk::Button* button = object->GetComponent<vk::Button>();
        const std::string name = object->GetPath();
        if (!button) return Failure{"tap: " + name + " is not a button"};
        if (!object->IsActiveInHierarchy()) return Failure{"tap: the button " + name + " is inactive"};
        if (!button->IsActiveAndEnabled()) return Failure{"tap: the button " + name + " is switched off"};
        if (!button->IsInteractable()) return Failure{"tap: the button " + name + " is not interactable"};
        vk::UiSystem& ui = app_->GetUi();
        ui.SetScreenSize(kScreen);
        std::optional<vk::Rect> rect = ui.GetScreenRect(*object);
        if (!rect) return Failure{"tap: the button " + name + " is not on a shown canvas"};
        const vk::Vec2 centre = rect->GetCenter();
        // A full-screen ad takes every touch, as a finger would touch it.
        if (std::string cover = app_->GetScreenCover(); !cover.empty())
            return Failure{"tap: the touch at the centre of " + name + " lands on " + cover +
                           ", which covers the game"};
        vk::UiSystem::Hit hit = ui.HitTest(centre);
        if (hit.button != button) {
            std::string lands = hit.graphic ? hit.graphic->GetGameObject().GetPath() : "nothing that takes a touch";
            return Failure{"tap: the touch at the centre of " + name + " lands on " + lands};
        }
        ui.PointerDown(0, centre);
        ui.PointerUp(0, centre);
        return std::nullopt;
    }

    std::optional<Failure> Call(const Command& c) {
        vk::Component* owner = nullptr;
        if (!c.isStatic)
            if (auto failure = LiveInstance(*c.type, owner)) return failure;
        c.method->call(owner, c.argument.value_or(0));
        return std::nullopt;
    }

    // A script's reference value ("/Root/Child" or none) as the field wants it.
    std::optional<Failure> ResolveValue(const Command& c, vk::Value& out) {
        out = c.value;
        if (c.value.kind != vk::ValueKind::Object && c.value.kind != vk::ValueKind::Component) return std::nullopt;
        vk::GameObject* object = nullptr;
        if (c.value.s != "none") {
            object = World().Find(c.value.s);
            if (!object) return Failure{"no object " + c.value.s};
        }
        if (c.value.kind == vk::ValueKind::Object) {
            out = vk::Value::Object(object ? object->GetId() : vk::ObjectId{});
            return std::nullopt;
        }
        vk::ComponentId id;
        if (object) {
            const vk::TypeInfo* wanted = c.field->type.cpp ? vk::Registry::Get().Find(*c.field->type.cpp) : nullptr;
            vk::Component* component = wanted ? object->GetComponent(*wanted) : nullptr;
            if (!component) return Failure{c.value.s + " has no " + (wanted ? wanted->name : "such") + " component"};
            id = component->GetId();
        }
        out = vk::Value::Component(id);
        return std::nullopt;
    }

    std::optional<Failure> Set(const Command& c) {
        vk::Component* owner = nullptr;
        if (!c.isStatic)
            if (auto failure = LiveInstance(*c.type, owner)) return failure;
        vk::Value value;
        if (auto failure = ResolveValue(c, value)) return failure;
        std::string error;
        if (!c.field->set(owner, value, &error)) return Failure{"set: " + error};
        return std::nullopt;
    }

    // ---- expectations ----

    static std::string Quote(const std::string& s) { return "\"" + s + "\""; }

    static bool Matches(const vk::Value& want, const vk::Value& got) {
        switch (want.kind) {
            case vk::ValueKind::Bool: return got.kind == vk::ValueKind::Bool && got.b == want.b;
            case vk::ValueKind::Int:
            case vk::ValueKind::Float: return std::fabs(got.AsNumber() - want.AsNumber()) <= kTolerance;
            case vk::ValueKind::String: return got.kind == vk::ValueKind::String && got.s == want.s;
            case vk::ValueKind::Enum: return got.i == want.i;
            default: return false;
        }
    }

    std::optional<Failure> ExpectField(const Command& c) {
        vk::Component* owner = nullptr;
        if (!c.isStatic)
            if (auto failure = LiveInstance(*c.type, owner)) return failure;
        vk::Value got = c.field->get(owner);
        const std::string name = c.type->name + "." + c.field->name;
        if (c.value.kind == vk::ValueKind::Object || c.value.kind == vk::ValueKind::Component) {
            vk::GameObject* object = ObjectOf(got);
            std::string path = object ? object->GetPath() : "none";
            if (path == c.value.s) return std::nullopt;
            return Failure{"expected " + name + " to be " + c.value.s + ", found " + path};
        }
        if (Matches(c.value, got)) return std::nullopt;
        return Failure{"expected " + name + " to be " + c.value.ToString() + ", found " + got.ToString()};
    }

    std::optional<Failure> ExpectPref(const Command& c) {
        vk::PrefStore& prefs = app_->GetPrefs();
        std::optional<vk::PrefType> type = prefs.GetType(c.text);
        std::string found = "absent";
        if (type == vk::PrefType::Int) found = std::to_string(prefs.GetInt(c.text));
        else if (type == vk::PrefType::Float) found = PrefValue{PrefValue::Kind::Float, 0, prefs.GetFloat(c.text), {}}.ToString();
        else if (type == vk::PrefType::String) found = Quote(prefs.GetString(c.text));
        bool ok = false;
        switch (c.pref.kind) {
            case PrefValue::Kind::Absent: ok = !type; break;
            case PrefValue::Kind::Int: ok = type == vk::PrefType::Int && prefs.GetInt(c.text) == c.pref.intValue; break;
            case PrefValue::Kind::Float:
                ok = type == vk::PrefType::Float && std::fabs(prefs.GetFloat(c.text) - c.pref.floatValue) <= kTolerance;
                break;
            case PrefValue::Kind::Text: ok = type == vk::PrefType::String && prefs.GetString(c.text) == c.pref.text; break;
        }
        if (ok) return std::nullopt;
        return Failure{"expected pref " + Quote(c.text) + " to be " + c.pref.ToString() + ", found " + found};
    }

    int CountLog(const std::string& text) const {
        int n = 0;
        for (const vk::LogLine& line : vk::Log::GetLines())
            if (line.text.find(text) != std::string::npos) ++n;
        return n;
    }

    std::optional<Failure> Expect(const Command& c) {
        switch (c.op) {
            case Op::ExpectScene: {
                const int index = World().GetActiveSceneIndex();
                const std::string& name = World().GetActiveSceneName();
                bool ok = c.sceneIndex >= 0 ? index == c.sceneIndex : name == c.text;
                if (ok) return std::nullopt;
                return Failure{"expected scene " + (c.sceneIndex >= 0 ? std::to_string(c.sceneIndex) : Quote(c.text)) +
                               ", found scene " + std::to_string(index) + " " + Quote(name)};
            }
            case Op::ExpectActive:
            case Op::ExpectInactive: {
                vk::GameObject* object = nullptr;
                if (auto failure = RequireObject(c.target, object)) return failure;
                const bool want = c.op == Op::ExpectActive;
                if (object->IsActiveInHierarchy() == want) return std::nullopt;
                return Failure{"expected " + object->GetPath() + (want ? " to be active" : " to be inactive") +
                               ", found it " + (want ? "inactive" : "active")};
            }
            case Op::ExpectMissing: {
                vk::GameObject* object = nullptr;
                std::string why;
                std::optional<Failure> failure = Resolve(c.target, object, why);
                // No live owner of the field means nothing it could refer to.
                if (failure || !object) return std::nullopt;
                return Failure{"expected " + c.target.text + " to be missing, found " + object->GetPath()};
            }
            case Op::ExpectInteractable:
            case Op::ExpectNotInteractable: {
                vk::GameObject* object = nullptr;
                if (auto failure = RequireObject(c.target, object)) return failure;
                vk::Button* button = object->GetComponent<vk::Button>();
                if (!button) return Failure{object->GetPath() + " is not a button"};
                const bool want = c.op == Op::ExpectInteractable;
                if (button->IsInteractable() == want) return std::nullopt;
                return Failure{"expected " + object->GetPath() + (want ? " to be interactable" : " not to be interactable") +
                               ", found it " + (want ? "not interactable" : "interactable")};
            }
            case Op::ExpectText: {
                vk::GameObject* object = nullptr;
                if (auto failure = RequireObject(c.target, object)) return failure;
                vk::Text* text = object->GetComponent<vk::Text>();
                if (!text) return Failure{object->GetPath() + " has no text"};
                if (text->text == c.text) return std::nullopt;
                return Failure{"expected the text of " + object->GetPath() + " to be " + Quote(c.text) + ", found " +
                               Quote(text->text)};
            }
            case Op::ExpectPlaying:
            case Op::ExpectNotPlaying: return ExpectPlaying(c);
            case Op::ExpectPref: return ExpectPref(c);
            case Op::ExpectField: return ExpectField(c);
            case Op::ExpectTimescale: {
                const float scale = World().GetClock().GetTimeScale();
                if (std::fabs(scale - c.number) <= kTolerance) return std::nullopt;
                return Failure{"expected the time scale to be " + vk::Value::Float(c.number).ToString() + ", found " +
                               vk::Value::Float(scale).ToString()};
            }
            case Op::ExpectAudioPause: return ExpectAudioPause(c);
            case Op::ExpectLog:
                if (CountLog(c.text) > 0) return std::nullopt;
                return Failure{"expected a log line containing " + Quote(c.text) + ", found none"};
            case Op::ExpectNoLog: {
                for (const vk::LogLine& line : vk::Log::GetLines())
                    if (line.text.find(c.text) != std::string::npos)
                        return Failure{"expected no log line containing " + Quote(c.text) + ", found " +
                                       Quote(line.text)};
                return std::nullopt;
            }
            case Op::ExpectCountLog: {
                const int n = CountLog(c.text);
                if (n == static_cast<int>(c.number)) return std::nullopt;
                return Failure{"expected " + std::to_string(static_cast<int>(c.number)) + " log lines containing " +
                               Quote(c.text) + ", found " + std::to_string(n)};
            }
            case Op::ExpectEvent:
            case Op::ExpectCountEvent: {
                const int n = options_.countEvents(c.text);
                if (c.op == Op::ExpectEvent ? n > 0 : n == static_cast<int>(c.number)) return std::nullopt;
                return Failure{"expected " + (c.op == Op::ExpectEvent ? std::string("a design event") :
                                                                         std::to_string(static_cast<int>(c.number)) +
                                                                             " design events") +
                               " " + Quote(c.text) + ", found " + std::to_string(n)};
            }
            case Op::ExpectUrl: {
                const auto& urls = app_->GetPlatform().GetOpenedURLs();
                for (const std::string& url : urls)
                    if (url.find(c.text) != std::string::npos) return std::nullopt;
                return Failure{"expected an opened address containing " + Quote(c.text) + ", found " +
                               (urls.empty() ? std::string("none") : Quote(urls.back()))};
            }
            case Op::ExpectCountLoads: {
                const int n = World().GetLoadCount();
                if (n == static_cast<int>(c.number)) return std::nullopt;
                return Failure{"expected " + std::to_string(static_cast<int>(c.number)) + " scene loads, found " +
                               std::to_string(n)};
            }
            case Op::ExpectBanner:
                return ExpectBanner(c);
            case Op::ExpectFullscreen:
                return ExpectFullscreen(c);
            case Op::ExpectCountAdLoad: {
                const int n =
                    c.adKind ? Ads()->CountLoads(*c.adKind) : Ads()->CountPlacementLoads(c.text);
                if (n == static_cast<int>(c.number)) return std::nullopt;
                return Failure{"expected " + std::to_string(static_cast<int>(c.number)) +
                               " load requests for " +
                               (c.adKind ? std::string(sdk::GetName(*c.adKind)) + " ads"
                                         : "placement " + Quote(c.text)) +
                               ", found " + std::to_string(n)};
            }
            default: return Failure{"this expectation is not available in this build"};
        }
    }

    std::optional<Failure> ExpectPlaying(const Command& c);
    std::optional<Failure> ExpectAudioPause(const Command& c);
    std::optional<Failure> ExpectBanner(const Command& c);
    std::optional<Failure> ExpectFullscreen(const Command& c);

    const Script& script_;
    const RunnerOptions& options_;
    Trace trace_;
    std::unique_ptr<vk::App> app_;
    std::vector<const Command*> prepared_;
    vk::NetworkReachability network_;
    int expectations_ = 0;
    std::optional<sdk::AdsConfig> carriedAds_;
    bool launchFailed_ = false;
    std::string launchError_;
    int line_ = 0;  // the line being run; 0 after the last
    // The first orderly quit that could not save, as a message.
    std::string unsaved_;
};

// "Playing" as a player hears it: a source held by the global pause is silent.
std::optional<Failure> Runner::ExpectPlaying(const Command& c) {
    vk::GameObject* object = nullptr;
    if (auto failure = RequireObject(c.target, object)) return failure;
    vk::AudioSource* source = object->GetComponent<vk::AudioSource>();
    if (!source) return Failure{object->GetPath() + " has no audio source"};
    const bool want = c.op == Op::ExpectPlaying;
    if (source->IsAudible() == want) return std::nullopt;
    std::string found = source->IsAudible() ? "playing"
                        : !source->IsPlaying() ? "stopped"
                        : source->IsPaused()   ? "paused"
                                               : "silent (muted, at volume 0 or held by the audio pause)";
    return Failure{"expected " + object->GetPath() + (want ? " to be playing" : " not to be playing") + ", found it " +
                   found};
}

std::optional<Failure> Runner::ExpectAudioPause(const Command& c) {
    if (vk::Audio::IsPaused() == c.flag) return std::nullopt;
    return Failure{std::string("expected the audio pause ") + (c.flag ? "on" : "off") + ", found it " +
                   (vk::Audio::IsPaused() ? "on" : "off")};
}

// The banner view in a field: on screen, loaded but hidden, or none.
std::optional<Failure> Runner::ExpectBanner(const Command& c) {
    vk::Component* owner = nullptr;
    if (!c.isStatic)
        if (auto failure = LiveInstance(*c.type, owner)) return failure;
    const std::string name = c.type->name + "." + c.field->name;
    std::optional<sdk::BannerInfo> banner =
        Ads()->FindBanner(sdk::BannerViewAddress(c.field->get(owner)));
    std::string found = "none";
    if (banner) {
        const std::string at = std::string(" at ") + sdk::GetAdPositionName(banner->position);
        switch (banner->state) {
            case sdk::BannerInfo::State::Loaded:
                found = (banner->visible ? "shown" : "hidden") + at;
                break;
            case sdk::BannerInfo::State::Loading:
                found = "still loading" + at;
                break;
            case sdk::BannerInfo::State::Failed:
                found = "failed to load (" + banner->error + ")" + at;
                break;
            case sdk::BannerInfo::State::Empty:
                found = "never loaded" + at;
                break;
        }
    }
    bool ok = false;
    if (c.text == "absent")
        ok = !banner;
    else if (banner && banner->state == sdk::BannerInfo::State::Loaded &&
             banner->visible == (c.text == "shown"))
        ok = !c.position || *c.position == banner->position;
    if (ok) return std::nullopt;
    return Failure{
        "expected the banner in " + name + " " + c.text +
        (c.position ? std::string(" at ") + sdk::GetAdPositionName(*c.position) : std::string()) +
        ", found " + (banner ? "it " : "") + found};
}

std::optional<Failure> Runner::ExpectFullscreen(const Command& c) {
    std::optional<sdk::FullScreenInfo> ad = Ads()->GetFullScreen();
    std::string found = "none";
    if (ad) found = ad->Describe();
    bool ok = false;
    if (c.flag)
        ok = ad && ad->kind == sdk::FullScreenInfo::Kind::Secondary && ad->unit == c.text;
    else if (c.text == "none")
        ok = !ad;
    else
        ok = ad && ad->kind != sdk::FullScreenInfo::Kind::Secondary && c.text == ad->GetKindName();
    if (ok) return std::nullopt;
    const std::string wanted = c.flag ? "the secondary placement " + Quote(c.text) : c.text;
    return Failure{"expected the full-screen ad on screen to be " + wanted + ", found " + found};
}

// Lines that need services this build does not have yet.
void CheckAvailable(const Script& script, const RunnerOptions& options, std::vector<ScriptError>& errors) {
    if (options.countEvents) return;
    for (const Command& c : script.commands)
        if (c.op == Op::ExpectEvent || c.op == Op::ExpectCountEvent)
            errors.push_back({c.line, "analytics events are not available yet: this build has no analytics service"});
}

std::string Describe(const std::string& file, const std::vector<ScriptError>& errors) {
    std::string out;
    for (const ScriptError& e : errors) out += file + ":" + std::to_string(e.line) + ": " + e.message + "\n";
    return out + file + ": " + std::to_string(errors.size()) + (errors.size() == 1 ? " bad line" : " bad lines") +
           "; nothing was run";
}

}  // namespace

RunResult RunScript(const Script& script, const RunnerOptions& options) {
    std::vector<ScriptError> errors;
    CheckAvailable(script, options, errors);
    if (!errors.empty()) return {2, Describe(script.file, errors)};
    return Runner(script, options).Run();
}

int RunScriptFile(const std::string& path, const RunnerOptions& options) {
    // A folder opens as an empty stream and would pass as a script without lines.
    std::error_code ignored;
    if (std::filesystem::is_directory(path, ignored)) {
        std::fprintf(stderr, "%s: is a folder, not a script\n", path.c_str());
        return 2;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "%s: cannot read the script\n", path.c_str());
        return 2;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::vector<ScriptError> errors;
    Script script = ReadScript(text.str(), path, errors);
    CheckAvailable(script, options, errors);
    std::sort(errors.begin(), errors.end(), [](const ScriptError& a, const ScriptError& b) { return a.line < b.line; });
    RunResult result = errors.empty() ? RunScript(script, options) : RunResult{2, Describe(path, errors)};
    std::fprintf(stderr, "%s\n", result.message.c_str());
    return result.status;
}

}  // namespace app::script
