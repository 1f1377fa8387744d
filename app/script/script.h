#pragma once
// Play scripts: one command a line, read and checked as a whole before the
// game launches. The commands and what they mean: docs/play-scripts.md; their
// table: command.h.

#include <any>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/reflection.h"
#include "sdk/ads_config.h"
#include "sdk/primary/primary_ads.h"

namespace app::script {

// What a command's TARGET names.
struct Target {
    enum class Kind : uint8_t {
        Path,         // "/Root/Child/Leaf"
        Field,        // "Type.field" or "Type.field[i]": what the live Type's field refers to
        StaticField,  // "Type.staticField"
        Handler,      // tap only: "Type.Method" or "Type.Method(n)": the button bound to it
    };
    Kind kind = Kind::Path;
    std::string text;  // as written, for messages
    std::string path;
    const vk::TypeInfo* type = nullptr;
    const vk::FieldInfo* field = nullptr;
    int index = -1;  // Type.field[i]
    const vk::MethodInfo* method = nullptr;
    std::optional<int> argument;
};

// A preference value as written: 42 int, 4.5 float, "text" text.
struct PrefValue {
    enum class Kind : uint8_t { Int, Float, Text, Absent };
    Kind kind = Kind::Int;
    int intValue = 0;
    float floatValue = 0;
    std::string text;
    std::string ToString() const;
};

struct CommandSpec;

// A line as read: which command it is, and the data its reader filled in.
struct Command {
    const CommandSpec* spec = nullptr;
    int line = 0;
    std::string source;  // the line as written
    // Before the first command that does not, it runs in the launch (the
    // command's entry says which may; `ads close` and `ads reward` never do).
    bool prepares = false;
    Target target;
    const vk::TypeInfo* type = nullptr;      // call, set, expect field, expect banner
    const vk::FieldInfo* field = nullptr;    // set, expect field, expect banner
    bool isStatic = false;                   // set, expect field, expect banner: a static field
    const vk::MethodInfo* method = nullptr;  // call
    std::optional<int> argument;             // call
    vk::Value value;                         // set, expect field: typed by the field
    std::string text;     // texts, keys, scene names, log/url/event texts, ad states and placements
    double number = 0;    // wait, frames, counts, scene index, timescale
    bool flag = false;    // expect audiopause on, network: set below
    int sceneIndex = -1;  // expect scene N
    PrefValue pref;       // pref set, expect pref
    sdk::AdsCommand ads;  // ads
    std::optional<sdk::AdPosition> position;  // expect banner
    std::optional<sdk::AdKind> adKind;  // expect count ad-load; unset: the placement in `text`
    std::any data;  // a registered command's own data, when the fields above do not fit it
};

struct Script {
    std::string file;
    std::vector<Command> commands;
    // The index of the first command that needs the running game; the ones
    // before it prepare the launch.
    size_t firstRunning = 0;
};

struct ScriptError {
    int line;
    std::string message;
};

// Reads a whole script; every bad line is listed in `errors` (then the
// result is not to be run).
Script ReadScript(std::string_view text, std::string file, std::vector<ScriptError>& errors);

// Splits a line into words: spaces separate, "quoted text" may hold spaces,
// \" and \\; # starts a comment. False with the reason on a bad quote.
struct Word {
    std::string text;
    bool quoted = false;
};
bool SplitWords(std::string_view line, std::vector<Word>& words, std::string& error);

}  // namespace app::script
