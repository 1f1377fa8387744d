// The table of play-script commands: the built-in entries, those registered
// later, the lookup of a line's command, and the help made from the table.

#include "app/script/command.h"

namespace app::script {
namespace {

// Runs of spaces, and spaces at either end, give no empty words: in "expect  banner" the second
// space yields end == at and is skipped. Only the space character separates, and blank text gives
// an empty list.
std::vector<std::string> SplitSpaces(const std::string& text) {
    std::vector<std::string> out;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find(' ', at);
        if (end == std::string::npos) end = text.size();
        if (end > at) out.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return out;
}

// Entries keep their place: a read command points at its entry.
std::deque<CommandSpec>& Table() {
    // Filled on the first call, whoever makes it, so a command registered early still lands after
    // the built-in ones. The order of this list is the order of the help.
    static std::deque<CommandSpec> table = [] {
        std::deque<CommandSpec> builtIn;
        for (auto part : {GetPlayCommands, GetExpectations, GetAdCommands, GetTouchCommands,
                          GetPlayerCommands, GetInteractCommands})
            for (CommandSpec& spec : part()) builtIn.push_back(std::move(spec));
        return builtIn;
    }();
    return table;
}

// A bare | would end the cell of a Markdown table, so a usage such as a|b is written a\|b.
std::string Escape(const std::string& text) {
    std::string out;
    for (char ch : text) {
        if (ch == '|') out += '\\';
        out += ch;
    }
    return out;
}

std::string Unquote(const std::string& text) {
    std::string out;
    for (char ch : text)
        if (ch != '`') out += ch;
    return out;
}

// The text in lines of at most `width`, each after `indent` spaces.
std::string Wrap(const std::string& text, size_t indent, size_t width) {
    // The width includes the indent: with 6 and 100 a line holds up to 94 characters of text. A
    // longer word is not cut but gets a line of its own, and empty text gives no line.
    std::string out, line;
    for (const std::string& word : SplitSpaces(text)) {
        if (!line.empty() && indent + line.size() + 1 + word.size() > width) {
            out += std::string(indent, ' ') + line + "\n";
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
    }
    if (!line.empty()) out += std::string(indent, ' ') + line + "\n";
    return out;
}

}  // namespace

bool RegisterCommand(CommandSpec spec) {
    std::deque<CommandSpec>& table = Table();
    const std::vector<std::string> words = SplitSpaces(spec.words);
    if (words.empty()) return false;
    // Compares the split words, so a different number of spaces doesn't make a new command.
    for (const CommandSpec& existing : table)
        if (SplitSpaces(existing.words) == words) return false;
    table.push_back(std::move(spec));
    return true;
}

const std::deque<CommandSpec>& GetCommands() {
    return Table();
}

const CommandSpec* FindCommand(const std::vector<Word>& line) {
    const CommandSpec* best = nullptr;
    size_t bestCount = 0;
    for (const CommandSpec& spec : Table()) {
        const std::vector<std::string> words = SplitSpaces(spec.words);
        // Skipping entries no longer than the best so far makes the longest match win in any table
        // order: "expect banner" beats a plain "expect". Skipping those longer than the line keeps
        // line[n] below in range.
        if (words.size() <= bestCount || words.size() > line.size()) continue;
        // Quotes do not matter after the first word: `expect "scene" 0` reads as expect scene.
        bool match = true;
        for (size_t n = 0; n < words.size() && match; ++n) match = line[n].text == words[n];
        if (match) {
            best = &spec;
            bestCount = words.size();
        }
    }
    return best;
}

std::string GetCommandHelp(HelpFormat format) {
    std::string out;
    // Goes through the table twice, commands first and expectations second, so entries registered
    // later still appear under the right heading.
    for (bool expectations : {false, true}) {
        if (format == HelpFormat::Markdown) {
            if (expectations) out += "\n";
            out += expectations ? "| expectation | holds when |\n" : "| command | meaning |\n";
            out += "|---|---|\n";
        } else {
            out += expectations
                       ? "\nExpectations (each fails the script with status 1 when it does not "
                         "hold):\n"
                       : "Play-script commands, one a line (docs/play-scripts.md says more):\n";
        }
        for (const CommandSpec& spec : Table()) {
            if (spec.usage.empty() || spec.expectation != expectations) continue;
            if (format == HelpFormat::Markdown)
                out += "| `" + Escape(spec.usage) + "` | " + Escape(spec.meaning) + " |\n";
            else
                out += "  " + spec.usage + "\n" + Wrap(Unquote(spec.meaning), 6, 100);
        }
    }
    return out;
}

}  // namespace app::script
