#pragma once
// The play-script commands as one table. An entry is one command: the words
// that start its line, its usage line and meaning (the help of `vessik
// --script-help` and the tables of docs/play-scripts.md are made from them),
// the reader of its arguments and the action that runs it. The built-in
// entries are in commands.cpp, expectations.cpp and ad_commands.cpp; a kit or
// the game adds its own with RegisterCommand, before the first script is read.

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/script/runner.h"
#include "app/script/script.h"

namespace sdk {
class AdSimulation;
}

namespace app::script {

class Trace;
struct CommandSpec;

// A failed line: what was expected and what was found.
struct Failure {
    std::string message;
};

inline std::string Quote(const std::string& s) {
    return "\"" + s + "\"";
}

// One line's words, read into a command; every helper reports its mistake
// with Fail and returns false.
class LineReader {
public:
    LineReader(std::vector<ScriptError>& errors) : errors_(errors) {}

    // The line being read: all its words, the command's own words included.
    const std::vector<Word>& GetWords() const { return *words_; }
    const Word& operator[](size_t n) const { return (*words_)[n]; }
    size_t GetCount() const { return words_->size(); }
    int GetLine() const { return line_; }

    bool Fail(std::string message);
    bool Fail(int line, std::string message);
    // Exactly `count` words, else "usage: " and the command's usage line (or `usage`).
    bool Need(size_t count);
    bool Need(size_t count, const std::string& usage);

    static bool ParseNumber(const Word& w, double& out);
    static bool ParseInt(const Word& w, int64_t& out);

    // A path, Type.field, Type.field[i], Type.staticField, and for tap
    // Type.Method or Type.Method(n).
    bool ReadTarget(const Word& word, bool forTap, Target& t);
    // "Type.member": the type, and the member's name.
    bool SplitMember(const Word& word, const vk::TypeInfo*& type, std::string& member);
    // Type.Method [N]: words 1 and 2.
    bool ReadCall(Command& c);
    // Type.field and a value for it; `writes`: the field must be writable.
    bool ReadFieldValue(const Word& member, const Word& value, bool writes, Command& c);
    bool ReadValue(const Word& word, const vk::FieldType& type, const std::string& what,
                   vk::Value& out);
    // 42 int, 4.5 float, "text" text, and with `allowAbsent` absent.
    bool ReadPref(const Word& word, bool allowAbsent, PrefValue& out);
    const vk::TypeInfo* FindType(std::string_view name);

    // Set by ReadScript for each line.
    void Begin(int line, const std::vector<Word>& words, const CommandSpec* spec) {
        line_ = line;
        words_ = &words;
        spec_ = spec;
    }

private:
    std::vector<ScriptError>& errors_;
    int line_ = 0;
    const std::vector<Word>* words_ = nullptr;
    const CommandSpec* spec_ = nullptr;
};

// What an action works with: the running game, and the runner's way to
// advance it and to find what a target names.
class Session {
public:
    virtual ~Session() = default;

    virtual vk::App& GetApp() = 0;
    vk::World& GetWorld() { return GetApp().GetWorld(); }
    virtual const RunnerOptions& GetOptions() const = 0;
    virtual const std::string& GetFile() const = 0;
    virtual Trace& GetTrace() = 0;
    // One frame of the game (drawn, in a window).
    virtual void Frame() = 0;
    // A signal asked the run to stop: long commands end early, the runner quits in order.
    virtual bool IsStopped() const = 0;
    // Ends the app (with its quit, when `orderly`) and launches it again.
    virtual void Relaunch(bool orderly) = 0;
    // Reachability from now on, in this launch and the next ones.
    virtual void SetNetwork(vk::NetworkReachability network) = 0;

    // The one live instance of a type; a failure when there are none or several.
    std::optional<Failure> LiveInstance(const vk::TypeInfo& type, vk::Component*& out);
    // The object a target names, or nullptr with `why` (an empty field, no such path).
    std::optional<Failure> Resolve(const Target& t, vk::GameObject*& out, std::string& why);
    // The same, with nothing found a failure.
    std::optional<Failure> RequireObject(const Target& t, vk::GameObject*& out);
    static vk::GameObject* ObjectOf(const vk::Value& v);
    // The simulated ad networks; nullptr in an app made without them.
    static sdk::AdSimulation* GetAds();

private:
    std::optional<Failure> ResolveHandler(const Target& t, vk::GameObject*& out, std::string& why);
};

struct CommandSpec {
    // What the game must have for the command; a script that uses it on a
    // game without is refused before the first frame.
    enum class Needs : uint8_t { Nothing, Ads, Analytics };

    // The words that start the line: "wait", "expect field".
    std::string words{};
    // "expect field Type.field VALUE". Empty: no command of its own, but the
    // reader of lines that start with these words and match no longer entry
    // (it says what is wrong with them); such an entry is left out of the help.
    std::string usage{};
    // What it does, or when an expectation holds: a Markdown line.
    std::string meaning{};
    // The line's arguments into the command's data; false with the mistake reported.
    std::function<bool(LineReader& r, Command& c)> read{};
    // Runs it; a failure ends the script with status 1.
    std::function<std::optional<Failure>(Session& s, const Command& c)> run{};
    // Before the first command that does not, it runs in the launch, after
    // the store is read and before scene 0 loads. A reader may clear
    // Command::prepares for a line that acts on the running game.
    bool prepares = false;
    // An expectation: counted in the summary, listed with the expectations.
    bool expectation = false;
    Needs needs = Needs::Nothing;
};

// Adds a command to the table; false when one of the same words is there.
bool RegisterCommand(CommandSpec spec);
// Every command, the built-in ones first.
const std::deque<CommandSpec>& GetCommands();
// The entry whose words start the line, the longest such; nullptr when none does.
const CommandSpec* FindCommand(const std::vector<Word>& words);

// The commands and the expectations with their usage lines and meanings:
// as text for a terminal, or as the Markdown tables of docs/play-scripts.md.
enum class HelpFormat : uint8_t { Text, Markdown };
std::string GetCommandHelp(HelpFormat format);

// The built-in entries, in the order of the help.
std::vector<CommandSpec> GetPlayCommands();   // commands.cpp
std::vector<CommandSpec> GetExpectations();   // expectations.cpp
std::vector<CommandSpec> GetAdCommands();     // ad_commands.cpp: ads and the ad expectations
std::vector<CommandSpec> GetTouchCommands();  // touch_commands.cpp: fingers, drags, axes
// The first-person player's (kits/fps): player at, look at, walk to, move, expect near.
std::vector<CommandSpec> GetPlayerCommands();    // player_commands.cpp
std::vector<CommandSpec> GetInteractCommands();  // interact_commands.cpp: the fps kit's hands

}  // namespace app::script
