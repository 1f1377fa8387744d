/*
 * Plays a script of parsed commands against an app and returns a status with a message.
 * RunScriptFile reads a file and collects the errors of its lines, RunScript turns down a script
 * that needs an absent service, and Runner launches the app and hands itself to the commands as
 * their Session. Through that interface they step frames, find objects or relaunch. An app lasts
 * for one launch, so the network state, ad settings, trace and first failed save are kept in
 * Runner and outlast it.
 */
#include "app/script/runner.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/script/command.h"
#include "app/script/trace.h"
#include "engine/core/log.h"
#include "engine/ui/button.h"
#include "sdk/ad_simulation.h"
#include "sdk/services.h"

namespace app::script {
namespace {

// Keeps references to the script and the options, so both must outlive it; RunScript meets this by
// using a temporary inside one expression.
class Runner : public Session {
public:
    Runner(const Script& script, const RunnerOptions& options)
        : script_(script), options_(options), network_(options.network) {}

    RunResult Run() {
        RunResult result = Play();
        // A run is only as good as what it kept: a quit that could not save,
        // or a trace with lines missing, fails a run that passed.
        if (result.status == 0 && !unsaved_.empty()) result = {1, unsaved_};
        if (trace_.IsOpen() && !trace_.Close()) {
            const std::string why =
                script_.file + ": cannot write the trace file " + options_.tracePath;
            if (result.status == 0)
                result = {1, why};
            else
                result.message += "\n" + why;
        }
        return result;
    }

private:
    RunResult Play() {
        if (!options_.tracePath.empty() && !trace_.Open(options_.tracePath))
            return {2, script_.file + ": cannot write the trace file " + options_.tracePath};
        // With firstRunning at 2, commands 0 and 1 are queued here for Launch to run while the app
        // starts, and the loop below begins with command 2.
        for (size_t n = 0; n < script_.firstRunning; ++n) prepared_.push_back(&script_.commands[n]);
        if (!Launch()) return {2, launchError_};
        // Launch can return true with launchFailed_ set: the app did start, but the simulated ad
        // networks the script needs are missing, so a running app has to be quit.
        if (launchFailed_) {
            End(true);
            return {2, launchError_};
        }
        for (size_t n = script_.firstRunning; n < script_.commands.size(); ++n) {
            const Command& c = script_.commands[n];
            line_ = c.line;
            if (IsStopped()) {
                End(true);
                return {1,
                        script_.file + ":" + std::to_string(c.line) + ": stopped before this line"};
            }
            std::optional<Failure> failure = Execute(c);
            // Relaunch returns nothing, so a launch that failed inside the command shows up here.
            // Testing it before failure gives status 2 even if the command failed as well.
            if (launchFailed_) return {2, launchError_};
            if (failure) {
                trace_.Write("failed", ",\"line\":" + std::to_string(c.line) +
                                           ",\"message\":" + Trace::Quote(failure->message));
                End(true);
                return {1, script_.file + ":" + std::to_string(c.line) + ": " + failure->message +
                               "\n  " + c.source};
            }
        }
        // Zero makes End word a failed save as the quit at the end of the script. The stop is
        // asked once more because it may have come during the last command.
        line_ = 0;
        if (IsStopped()) {
            End(true);
            return {1, script_.file + ": stopped before its end"};
        }
        End(true);
        return {0, script_.file + ": passed (" + std::to_string(expectations_) + " expectations)"};
    }

    // ---- launching ----

    bool IsStopped() const override { return options_.stop && options_.stop(); }

    // Serves the first launch and Relaunch alike. The callback brings the new app to the state the
    // script has reached; it returns nothing, so it leaves a failure in launchFailed_ and
    // launchError_.
    bool Launch() {
        vk::Log::Clear();
        app_ = options_.makeApp();
        std::string error;
        bool ok = app_->Launch(&error, [&](vk::App& app) {
            trace_.Attach(app);
            trace_.Write("launch", ",\"dataDir\":" + Trace::Quote(app.GetOptions().dataDir));
            app.GetPlatform().SetReachability(network_);
            // The ad networks behave in a new launch as the script left them.
            if (sdk::AdSimulation* ads = GetAds(); ads && carriedAds_) ads->Configure(*carriedAds_);
            if (!GetAds() && NeedsAds()) {
                launchError_ = script_.file +
                               ": the ads lines need the simulated ad networks, and this game was "
                               "made without them";
                launchFailed_ = true;
            }
            for (const Command* c : prepared_) c->spec->run(*this, *c);
            // Emptied after use, so a relaunch does not repeat the preparing lines.
            prepared_.clear();
        });
        if (!ok) {
            launchError_ = script_.file + ": the game cannot start: " + error;
            launchFailed_ = true;
        }
        return ok;
    }

    bool NeedsAds() const {
        for (const Command& c : script_.commands)
            if (c.spec->needs == CommandSpec::Needs::Ads) return true;
        return false;
    }

    // Does nothing when there is no app. The ad settings are read before the app goes, for the
    // next launch to take over, and the trace is detached before the app it is attached to is
    // destroyed.
    void End(bool orderly) {
        if (!app_) return;
        if (sdk::AdSimulation* ads = GetAds()) carriedAds_ = ads->GetConfig();
        trace_.Hold();
        if (orderly) {
            if (!app_->Quit() && unsaved_.empty())
                unsaved_ = script_.file +
                           (line_ > 0 ? ":" + std::to_string(line_) + ": the quit of this line"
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

    // ---- the session's side ----

    vk::App& GetApp() override { return *app_; }
    const RunnerOptions& GetOptions() const override { return options_; }
    const std::string& GetFile() const override { return script_.file; }
    Trace& GetTrace() override { return trace_; }

    // Commands must step the app through this method, since calling the app's own Frame would
    // leave out the afterFrame hook that draws the window.
    void Frame() override {
        app_->Frame();
        if (options_.afterFrame) options_.afterFrame(*app_);
    }

    // Destroys the app, so a command must not use objects it found before the call. The result of
    // Launch is dropped here; Play looks at launchFailed_ once the command returns.
    void Relaunch(bool orderly) override {
        End(orderly);
        Launch();
    }

    void SetNetwork(vk::NetworkReachability network) override {
        network_ = network;
        app_->GetPlatform().SetReachability(network_);
    }

    // ---- commands ----

    std::optional<Failure> Execute(const Command& c) {
        if (c.spec->expectation) ++expectations_;
        return c.spec->run(*this, c);
    }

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

// Lines that need services this build does not have yet.
void CheckAvailable(const Script& script, const RunnerOptions& options,
                    std::vector<ScriptError>& errors) {
    if (options.countEvents) return;
    for (const Command& c : script.commands)
        if (c.spec->needs == CommandSpec::Needs::Analytics)
            errors.push_back(
                {c.line,
                 "analytics events are not available yet: this build has no analytics service"});
}

std::string Describe(const std::string& file, const std::vector<ScriptError>& errors) {
    std::string out;
    for (const ScriptError& e : errors)
        out += file + ":" + std::to_string(e.line) + ": " + e.message + "\n";
    return out + file + ": " + std::to_string(errors.size()) +
           (errors.size() == 1 ? " bad line" : " bad lines") + "; nothing was run";
}

}  // namespace

// Script lines name a type, not an instance, so exactly one live component must exist. With none
// or several, out is left as it was.
std::optional<Failure> Session::LiveInstance(const vk::TypeInfo& type, vk::Component*& out) {
    std::vector<vk::Component*> live = GetWorld().FindComponents(type, true);
    if (live.size() == 1) {
        out = live[0];
        return std::nullopt;
    }
    return Failure{live.empty() ? "there is no live " + type.name
                                : "there are " + std::to_string(live.size()) + " live " +
                                      type.name + " components, not one"};
}

vk::GameObject* Session::ObjectOf(const vk::Value& v) {
    if (v.kind == vk::ValueKind::Object) return vk::detail::ResolveObject(v.object);
    if (v.kind == vk::ValueKind::Component)
        if (vk::Component* c = vk::detail::ResolveComponent(v.component))
            return &c->GetGameObject();
    return nullptr;
}

// Tells two outcomes apart. A Failure means the type has no single live instance to ask; no
// Failure with a null out means the target names nothing at present, with the reason in why.
// RequireObject is for callers that treat both as a failure.
std::optional<Failure> Session::Resolve(const Target& t, vk::GameObject*& out, std::string& why) {
    out = nullptr;
    switch (t.kind) {
        case Target::Kind::Path:
            out = GetWorld().Find(t.path);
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
                    why = t.text + ": the array has " + std::to_string(value.items.size()) +
                          " elements";
                    return std::nullopt;
                }
                value = value.items[static_cast<size_t>(t.index)];
            }
            out = ObjectOf(value);
            if (!out) why = t.text + " is empty";
            return std::nullopt;
        }
        case Target::Kind::Handler:
            return ResolveHandler(t, out, why);
    }
    return std::nullopt;
}

// The button whose click binding calls the method on the live instance.
std::optional<Failure> Session::ResolveHandler(const Target& t, vk::GameObject*& out,
                                               std::string& why) {
    vk::Component* owner = nullptr;
    if (auto failure = LiveInstance(*t.type, owner)) return failure;
    // Inactive matches count too, but give way to an active one. With an inactive A and active B
    // and C, in that order, B is chosen, since an active find is not replaced.
    vk::Button* found = nullptr;
    for (vk::Button* button : GetWorld().FindObjectsOfType<vk::Button>(true)) {
        for (const vk::EventBinding& b : button->onClick.GetBindings()) {
            if (b.kind != vk::EventBinding::Kind::Call || b.method != t.method ||
                !(b.target == owner->GetId()))
                continue;
            if (t.argument && b.argument != *t.argument) continue;
            // Several buttons may call it; the one a player can reach wins.
            if (!found || (!found->GetGameObject().IsActiveInHierarchy() &&
                           button->GetGameObject().IsActiveInHierarchy()))
                found = button;
        }
    }
    if (found)
        out = &found->GetGameObject();
    else
        why = "no button calls " + t.text;
    return std::nullopt;
}

std::optional<Failure> Session::RequireObject(const Target& t, vk::GameObject*& out) {
    std::string why;
    if (auto failure = Resolve(t, out, why)) return failure;
    if (!out) return Failure{why};
    return std::nullopt;
}

sdk::AdSimulation* Session::GetAds() {
    sdk::Services* services = sdk::Services::GetCurrent();
    return services ? services->adSimulation : nullptr;
}

// Checks the services itself because a caller may come with a script it read on its own. Errors
// from ReadScript are not known here: the caller must turn back such a script, since its bad lines
// are simply missing.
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
    // The service errors were added after the reading errors, so sorting puts them in line order.
    // A line that could not be read is not among the commands and gets no second error from
    // CheckAvailable.
    std::sort(errors.begin(), errors.end(),
              [](const ScriptError& a, const ScriptError& b) { return a.line < b.line; });
    RunResult result =
        errors.empty() ? RunScript(script, options) : RunResult{2, Describe(path, errors)};
    std::fprintf(stderr, "%s\n", result.message.c_str());
    return result.status;
}

}  // namespace app::script
