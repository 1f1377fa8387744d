#pragma once
// Runs a play script against the headless game: launches it as a fresh app
// start, runs the commands in order and checks the expectations.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/script/script.h"
#include "engine/platform/app.h"

namespace app::script {

struct RunnerOptions {
    std::string dataDir;
    int fps = 60;
    std::string tracePath;  // empty: no trace
    vk::NetworkReachability network = vk::NetworkReachability::ReachableViaLocalAreaNetwork;
    // Makes a new app (not launched) for each launch of the script.
    std::function<std::unique_ptr<vk::App>()> makeApp;
    // Design events the analytics service accepted since launch with this
    // identifier; empty while the game has no analytics service.
    std::function<int(const std::string& id)> countEvents;
    // A window: after every frame the game ran it draws it, and `screenshot
    // FILE` saves the app's frame there (false with the reason). Both empty
    // headless, where screenshot lines are skipped with a note.
    std::function<void(vk::App& app)> afterFrame;
    std::function<bool(vk::App& app, const std::string& path, std::string& error)> screenshot;
    // Asked from outside to stop (a signal): the game quits in order before
    // the next frame or line, and the run ends with status 1.
    std::function<bool()> stop;
};

struct RunResult {
    // 0 when every expectation held, 1 at the first that failed (or when a
    // quit could not save, or the trace could not be written), 2 for a
    // malformed script or a launch that failed.
    int status = 0;
    // What went wrong, one message a line ("file:line: ..."); on success a summary.
    std::string message;
};

RunResult RunScript(const Script& script, const RunnerOptions& options);
// Reads and runs a script file; the messages go to stderr. Returns the status.
int RunScriptFile(const std::string& path, const RunnerOptions& options);

}  // namespace app::script
