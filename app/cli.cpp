/*
 * Turns the argument list of the program into an Options value, or into one error message for the
 * first thing that is wrong. ParseCommandLine walks the arguments once, splitting off inline
 * values, refusing repeats and handing each value to a small parser that writes its result only on
 * success. Rules about which options go together are checked after the walk, so the order of the
 * flags does not matter to them. The usage text and the script help are plain strings for the
 * caller to print.
 */
#include "app/cli.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <set>

#include "app/script/command.h"
#include "app/script/script.h"

namespace app {

// The text repeats limits and defaults that live elsewhere, such as 1 to 1000 in ParseFps and
// 1280x720 in Options, so a change there needs one here too.
const char* GetUsage() {
    return "usage: vessik [options]\n"
           "       vessik analytics [--data-dir DIR]   report on the analytics queue: event "
           "counts, screen funnel\n"
           "  --headless         run without a window or sound, on a virtual clock\n"
           "                     (without it the game opens a window where a display exists)\n"
           "  --seconds S        run S seconds of the clock, then quit cleanly\n"
           "  --screenshot FILE  with --seconds, in the window: save the last frame as a PNG file\n"
           "  --fps N            frames per second of the virtual clock (1-1000, default 60);\n"
           "                     in a window without vsync, the most frames a second\n"
           "  --data-dir DIR     where saved data lives (default $XDG_DATA_HOME/vessik)\n"
           "  --network MODE     reachability: online, carrier or offline (default online)\n"
           "  --decimal-separator C\n"
           "                     the device's decimal separator in written numbers (default .)\n"
           "  --script FILE      play a script and check what the game does (exit 0, 1 or 2);\n"
           "                     without --headless every frame is drawn in a window where one "
           "opens\n"
           "  --demo             play the walkthrough (or the --script FILE) at the real pace,\n"
           "                     drawn in a window where one opens, for a person to watch\n"
           "  --trace FILE       with --script: write every observable effect there, one JSON "
           "object a line\n"
           "  --script-help      list the play-script commands and expectations, then exit\n"
           "                     (--script-help=markdown: as the tables of docs/play-scripts.md)\n"
           "  --ads \"LINE\"       how the simulated ad networks behave, as a play script's ads "
           "line\n"
           "                     without the word ads (--ads 'primary interstitial nofill after "
           "1'); repeatable\n"
           "  --window WxH       the window's size (default 1280x720; smaller, same shape, where\n"
           "                     the display is)\n"
           "  --scene FILE       open this scene file instead of scene 0\n"
           "  --assets DIR       the assets folder (default $VESSIK_ASSETS, else the built-in "
           "one)\n"
           "  --check            check every scene of the build list and every prefab, then exit\n"
           "  --help             show this text\n"
           "  --version          show the version\n";
}

// None gives an empty string; the other two formats map one to one onto those of the script
// module, which writes the text.
std::string GetScriptHelp(ScriptHelp format) {
    if (format == ScriptHelp::None) return {};
    return script::GetCommandHelp(format == ScriptHelp::Markdown ? script::HelpFormat::Markdown
                                                                 : script::HelpFormat::Text);
}

namespace {

// Plain decimal only: digits with at most one point ("2", "2.5", ".5"). strtod
// alone would also take "0x1p3", "1e3", " 2" and "+2".
bool ParseSeconds(const std::string& text, double& out) {
    // Counting digits refuses "" and ".", which hold no number, and counting points refuses
    // "1.2.3" before strtod could stop halfway through it.
    size_t digits = 0, points = 0;
    for (char ch : text) {
        if (ch >= '0' && ch <= '9')
            ++digits;
        else if (ch == '.')
            ++points;
        else
            return false;
    }
    if (digits == 0 || points > 1) return false;
    char* end = nullptr;
    // strtod reports a range error only through errno and does not clear it on success, so an old
    // value has to be wiped first. A string of several hundred digits fails this way.
    errno = 0;
    double value = std::strtod(text.c_str(), &end);
    if (errno != 0 || *end != '\0' || !std::isfinite(value) || value < 0) return false;
    out = value;
    return true;
}

// The whole text has to be used up: "60x" stops at the x and is refused. The range is checked on
// the long, before the cast to int could cut anything off.
bool ParseFps(const std::string& text, int& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    long value = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || value < 1 || value > 1000) return false;
    out = static_cast<int>(value);
    return true;
}

// "1280x720": each side a whole number from 200 to 10000.
bool ParseWindowSize(const std::string& text, int& width, int& height) {
    // Splitting at the first x is enough: "1280x720x2" leaves "720x2" for the second side, which
    // fails the digits test.
    const size_t x = text.find('x');
    if (x == std::string::npos) return false;
    auto side = [](const std::string& part, int& out) {
        // Five characters are enough for 10000, the largest side, and keep strtol far from
        // overflow. The digits test also shuts out signs and spaces, which strtol would accept.
        if (part.empty() || part.find_first_not_of("0123456789") != std::string::npos ||
            part.size() > 5)
            return false;
        const long value = std::strtol(part.c_str(), nullptr, 10);
        if (value < 200 || value > 10000) return false;
        out = static_cast<int>(value);
        return true;
    };
    // Both sides go to locals first, so "1280x100" fails on its height without having changed the
    // caller's width.
    int w = 0, h = 0;
    if (!side(text.substr(0, x), w) || !side(text.substr(x + 1), h)) return false;
    width = w;
    height = h;
    return true;
}

bool ParseNetwork(const std::string& text, NetworkReachability& out) {
    if (text == "online")
        out = NetworkReachability::ReachableViaLocalAreaNetwork;
    else if (text == "carrier")
        out = NetworkReachability::ReachableViaCarrierDataNetwork;
    else if (text == "offline")
        out = NetworkReachability::NotReachable;
    else
        return false;
    return true;
}

// Splits the line into words as a play script would, then has the ads parser read them. The
// command joins the list only after every check, so a bad line adds nothing to the earlier ones.
bool ParseAds(const std::string& text, std::vector<sdk::AdsCommand>& out, std::string& error) {
    std::vector<script::Word> words;
    if (!script::SplitWords(text, words, error)) {
        error = "--ads: " + error;
        return false;
    }
    // The quoted flag travels with each word, so the ads parser still knows which words stood in
    // quotes after the quotes have been split off.
    std::vector<sdk::AdsWord> adsWords;
    for (const script::Word& w : words) adsWords.push_back({w.text, w.quoted});
    sdk::AdsCommand command;
    if (!sdk::ParseAdsCommand(adsWords, command, error)) {
        error = "--" + error;
        return false;
    }
    if (command.NeedsRunningGame()) {
        error = "--ads: close and reward are the player's hands on a running game, not a setting";
        return false;
    }
    out.push_back(std::move(command));
    return true;
}

}  // namespace

// The word analytics counts only as the very first argument; anywhere else it ends in the unknown
// argument error. On any failure the half-filled options are dropped and nullopt is returned, so a
// caller never sees them.
std::optional<Options> ParseCommandLine(const std::vector<std::string>& args, std::string& error) {
    Options options;
    size_t first = 0;
    if (!args.empty() && args[0] == "analytics") {
        options.analytics = true;
        first = 1;
    }
    // Flags seen so far: a second one would silently win over the first.
    std::set<std::string> seen;
    for (size_t n = first; n < args.size(); ++n) {
        std::string flag = args[n];
        std::optional<std::string> inlineValue;
        // "--fps=30" becomes the flag "--fps" with the inline value "30". The cut is at the first
        // equals sign, so a value may hold more of them, and arguments without the two dashes are
        // not split at all.
        if (size_t eq = flag.find('='); flag.rfind("--", 0) == 0 && eq != std::string::npos) {
            inlineValue = flag.substr(eq + 1);
            flag.resize(eq);
        }
        if (flag.rfind("--", 0) == 0 || flag == "-h") {
            // Both spellings of help share one name here, so "-h --help" is refused as a repeat.
            const std::string name = flag == "-h" ? "--help" : flag;
            // --ads lines add up, in order.
            if (name != "--ads" && !seen.insert(name).second) {
                error = name + " is given twice";
                return std::nullopt;
            }
        }
        // An inline value wins; otherwise the next argument is consumed whatever it looks like,
        // and moving n makes the loop skip it. From then on args[n] is the value and no longer the
        // flag, so messages after this call use flag.
        auto takeValue = [&](std::string& out) {
            if (inlineValue) {
                out = *inlineValue;
                return true;
            }
            if (n + 1 >= args.size()) {
                error = flag + " needs a value";
                return false;
            }
            out = args[++n];
            return true;
        };
        // Catches only the inline form, such as "--headless=1". In "--headless 1" the 1 is left
        // for the next round, where it is an unknown argument.
        auto noValue = [&] {
            if (!inlineValue) return true;
            error = flag + " takes no value";
            return false;
        };

        std::string value;
        // Stands before the chain below so that flags valid for the game are refused with a
        // message of their own. The message quotes args[n], which still holds any "=value" part.
        if (options.analytics && flag != "--data-dir" && flag != "--help" && flag != "-h") {
            error = "vessik analytics takes only --data-dir, not \"" + args[n] + "\"";
            return std::nullopt;
        }
        if (flag == "--headless") {
            if (!noValue()) return std::nullopt;
            options.headless = true;
        } else if (flag == "--help" || flag == "-h") {
            if (!noValue()) return std::nullopt;
            options.help = true;
        } else if (flag == "--script-help") {
            // A value only in the one spelling, so that `--script-help FILE` stays an error.
            if (inlineValue && *inlineValue != "markdown") {
                error = "--script-help: \"" + *inlineValue + "\" is not markdown";
                return std::nullopt;
            }
            options.scriptHelp = inlineValue ? ScriptHelp::Markdown : ScriptHelp::Text;
        } else if (flag == "--version") {
            if (!noValue()) return std::nullopt;
            options.version = true;
        } else if (flag == "--check") {
            if (!noValue()) return std::nullopt;
            options.check = true;
        } else if (flag == "--demo") {
            if (!noValue()) return std::nullopt;
            options.demo = true;
        } else if (flag == "--scene" || flag == "--assets" || flag == "--script" ||
                   flag == "--trace" || flag == "--screenshot") {
            if (!takeValue(value)) return std::nullopt;
            if (value.empty()) {
                error = flag + ": the name is empty";
                return std::nullopt;
            }
            (flag == "--scene"    ? options.scene
             : flag == "--assets" ? options.assets
             : flag == "--script" ? options.script
             : flag == "--trace"  ? options.trace
                                  : options.screenshot) = value;
        } else if (flag == "--seconds") {
            if (!takeValue(value)) return std::nullopt;
            double seconds = 0;
            if (!ParseSeconds(value, seconds)) {
                error = "--seconds: \"" + value + "\" is not a number of seconds (0 or more)";
                return std::nullopt;
            }
            // Being optional, this keeps "--seconds 0" apart from no --seconds at all; the checks
            // at the end ask whether it was given, not whether it is above zero.
            options.seconds = seconds;
        } else if (flag == "--fps") {
            if (!takeValue(value)) return std::nullopt;
            // Writing straight into options is fine because the parser leaves the default of 60
            // alone on failure, and a failure discards options anyway.
            if (!ParseFps(value, options.fps)) {
                error = "--fps: \"" + value + "\" is not a whole number from 1 to 1000";
                return std::nullopt;
            }
        } else if (flag == "--window") {
            if (!takeValue(value)) return std::nullopt;
            if (!ParseWindowSize(value, options.windowWidth, options.windowHeight)) {
                error = "--window: \"" + value +
                        "\" is not a size such as 1280x720 (each side 200 to 10000)";
                return std::nullopt;
            }
        } else if (flag == "--data-dir") {
            if (!takeValue(value)) return std::nullopt;
            if (value.empty()) {
                error = "--data-dir: the folder name is empty";
                return std::nullopt;
            }
            options.dataDir = value;
        } else if (flag == "--ads") {
            // Whichever of the two calls fails has already set the error.
            if (!takeValue(value) || !ParseAds(value, options.ads, error)) return std::nullopt;
        } else if (flag == "--decimal-separator") {
            if (!takeValue(value)) return std::nullopt;
            if (!vk::Platform::IsDecimalSeparator(value)) {
                error = "--decimal-separator: \"" + value +
                        "\" is not one punctuation character such as . or , (not a sign) or one "
                        "non-ASCII character";
                return std::nullopt;
            }
            options.decimalSeparator = value;
        } else if (flag == "--network") {
            if (!takeValue(value)) return std::nullopt;
            if (!ParseNetwork(value, options.network)) {
                error = "--network: \"" + value + "\" is not online, carrier or offline";
                return std::nullopt;
            }
        } else {
            error = "unknown argument \"" + args[n] + "\"";
            return std::nullopt;
        }
    }
    // As above, this tests presence, so even "--demo --seconds 0" is refused.
    if (options.demo && options.seconds) {
        error = "--demo plays its script to the end: --seconds does not go with it";
        return std::nullopt;
    }
    // A trace needs a script to follow, and --demo brings one without --script, so either of them
    // will do.
    if (!options.trace.empty() && options.script.empty() && !options.demo) {
        error = "--trace goes with --script";
        return std::nullopt;
    }
    // The branches run from the most basic conflict to the missing partner, so one message is
    // given even when several apply: with --script and --headless both present, the script is the
    // one named.
    if (!options.screenshot.empty()) {
        // A script photographs its screens with its own screenshot lines.
        if (!options.script.empty() || options.demo)
            error = "--screenshot does not go with --script: use the script's screenshot lines";
        else if (options.headless)
            error = "--screenshot needs the window, not --headless";
        else if (!options.seconds)
            error = "--screenshot goes with --seconds: the frame at the end of the run";
        // The error text itself serves as the sign that a branch above was taken, so error has to
        // be empty when this function is called.
        if (!error.empty()) return std::nullopt;
    }
    return options;
}

}  // namespace app
