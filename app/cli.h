#pragma once
// The command line of `vessik`.

#include <optional>
#include <string>
#include <vector>

#include "engine/platform/platform.h"
#include "sdk/ads_config.h"

namespace app {

using vk::NetworkReachability;

// `--script-help`: the play-script commands as text, or as the Markdown
// tables of docs/play-scripts.md (`--script-help=markdown`).
enum class ScriptHelp : uint8_t { None, Text, Markdown };

struct Options {
    bool headless = false;
    std::optional<double> seconds;  // run this much clock time, then quit
    int fps = 60;
    std::string dataDir;
    NetworkReachability network = NetworkReachability::ReachableViaLocalAreaNetwork;
    // The device's decimal separator in written numbers.
    std::string decimalSeparator = ".";
    std::string script;  // a play script to run (headless, or drawn in a window)
    // `--demo`: a play script (the walkthrough unless --script names another)
    // played at the real pace, for a person to watch.
    bool demo = false;
    std::string trace;       // where a play script's trace goes
    std::string screenshot;  // with --seconds: the window's last frame goes there
    std::string scene;       // a scene file opened instead of scene 0
    std::string assets;      // the assets folder; empty: $VESSIK_ASSETS, else the one built in
    // The window's size in the desktop's units, made smaller (same shape) where the display is.
    int windowWidth = 1280;
    int windowHeight = 720;
    // How the simulated ad networks behave: `--ads "LINE"`, an `ads` line of a
    // play script without the word ads, in order.
    std::vector<sdk::AdsCommand> ads;
    // `vessik analytics`: report on the analytics queue instead of playing.
    bool analytics = false;
    bool check = false;
    bool help = false;
    ScriptHelp scriptHelp = ScriptHelp::None;
    bool version = false;
};

// The script `--demo` plays without --script: the walkthrough of every level.
inline constexpr const char* kDemoScript = "scripts/walkthrough.play";

// nullopt with `error` set when an argument is unknown or a value is bad.
std::optional<Options> ParseCommandLine(const std::vector<std::string>& args, std::string& error);
const char* GetUsage();
// What `--script-help` prints.
std::string GetScriptHelp(ScriptHelp format);

}  // namespace app
