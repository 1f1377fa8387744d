/*
 * Turns the text of a script into commands and gathers the errors of bad lines instead of stopping
 * at the first. ReadScript cuts the text into lines, SplitWords cuts a line into words, and the
 * command's own read function fills in the Command with the help of LineReader. Types, fields and
 * methods are looked up in the registry at this stage, so a misspelt name is found before a game
 * starts, while object paths stay text until their line runs. The LineReader helpers record their
 * own errors, so a read function passes on a false result without reporting again.
 */
#include "app/script/script.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "app/script/command.h"

namespace app::script {

std::string PrefValue::ToString() const {
    char buf[32];
    switch (kind) {
        case Kind::Int:
            return std::to_string(intValue);
        case Kind::Float:
            // %g keeps six significant digits: 0.1f prints as 0.1 and 1234567 as 1.23457e+06, so
            // two unequal floats can print alike.
            std::snprintf(buf, sizeof buf, "%g", floatValue);
            return buf;
        case Kind::Text:
            return "\"" + text + "\"";
        case Kind::Absent:
            return "absent";
    }
    return "?";
}

// A # begins a comment where a word would start, so a#b is one word; likewise a quote inside a
// word is an ordinary character. The quoted flag is kept because later checks treat "42" and 42
// differently, and an empty text "" still counts as a word. On false, words holds those read
// before the error.
bool SplitWords(std::string_view line, std::vector<Word>& words, std::string& error) {
    words.clear();
    size_t n = 0;
    while (n < line.size()) {
        char ch = line[n];
        if (ch == ' ' || ch == '\t' || ch == '\r') {
            ++n;
            continue;
        }
        if (ch == '#') break;
        Word word;
        if (ch == '"') {
            word.quoted = true;
            ++n;
            bool closed = false;
            while (n < line.size()) {
                char c = line[n++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                // The backslash is already passed, so line[n] is the character it escapes. "a\"b"
                // reads as a"b, while "a\n" is refused, as is a backslash at the end of the line.
                if (c == '\\') {
                    if (n >= line.size() || (line[n] != '"' && line[n] != '\\')) {
                        error = "in quoted text only \\\" and \\\\ are escapes";
                        return false;
                    }
                    c = line[n++];
                }
                word.text += c;
            }
            if (!closed) {
                error = "the quoted text is not closed";
                return false;
            }
            if (n < line.size() && line[n] != ' ' && line[n] != '\t' && line[n] != '\r') {
                error = "a space must follow the quoted text";
                return false;
            }
        } else {
            while (n < line.size() && line[n] != ' ' && line[n] != '\t' && line[n] != '\r')
                word.text += line[n++];
        }
        words.push_back(std::move(word));
    }
    return true;
}

namespace {

bool IsIdentifier(std::string_view s) {
    if (s.empty() || !(std::isalpha(static_cast<unsigned char>(s[0])) || s[0] == '_')) return false;
    for (char ch : s)
        if (!std::isalnum(static_cast<unsigned char>(ch)) && ch != '_') return false;
    return true;
}

bool IsReference(const vk::FieldType& t) {
    return t.kind == vk::ValueKind::Object || t.kind == vk::ValueKind::Component;
}

}  // namespace

bool LineReader::Fail(std::string message) {
    return Fail(line_, std::move(message));
}

// Takes the line explicitly for errors found before Begin, when line_ does not yet belong to the
// current line. The constant false lets callers report and return in one statement.
bool LineReader::Fail(int line, std::string message) {
    errors_.push_back({line, std::move(message)});
    return false;
}

bool LineReader::Need(size_t count) {
    return Need(count, spec_->usage);
}

bool LineReader::Need(size_t count, const std::string& usage) {
    if (words_->size() == count) return true;
    return Fail(line_, "usage: " + usage);
}

// The word must be a number to its last character: 4.5x stops at x and fails. from_chars also
// reads inf and nan, which isfinite turns away. It may have written to out even when the result is
// false, so out counts on true alone.
bool LineReader::ParseNumber(const Word& w, double& out) {
    if (w.quoted || w.text.empty()) return false;
    const char* end = w.text.data() + w.text.size();
    auto [ptr, ec] = std::from_chars(w.text.data(), end, out);
    return ec == std::errc() && ptr == end && std::isfinite(out);
}

bool LineReader::ParseInt(const Word& w, int64_t& out) {
    if (w.quoted || w.text.empty()) return false;
    const char* end = w.text.data() + w.text.size();
    auto [ptr, ec] = std::from_chars(w.text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

const vk::TypeInfo* LineReader::FindType(std::string_view name) {
    const vk::TypeInfo* type = vk::Registry::Get().Find(name);
    if (!type || type->kind == vk::TypeInfo::Kind::Record) {
        Fail(line_, "unknown component type \"" + std::string(name) + "\"");
        return nullptr;
    }
    return type;
}

// Strips (n) or [i] from the member first, then looks up the bare name: an instance field, a
// static field and, for tap, a method. A field therefore wins over a method of the same name. t
// must be new, since an argument left from an earlier word would switch off the field lookup.
bool LineReader::ReadTarget(const Word& word, bool forTap, Target& t) {
    t.text = word.text;
    if (word.quoted) return Fail(line_, "a target is a path or Type.field, not quoted text");
    if (!word.text.empty() && word.text[0] == '/') {
        t.kind = Target::Kind::Path;
        t.path = word.text;
        if (t.path.size() < 2) return Fail(line_, "\"/\" names no object");
        return true;
    }
    size_t dot = word.text.find('.');
    if (dot == std::string::npos)
        return Fail(line_, "\"" + word.text + "\" is neither a path (/Root/Child) nor Type.field");
    std::string typeName = word.text.substr(0, dot), member = word.text.substr(dot + 1);
    t.type = FindType(typeName);
    if (!t.type) return false;
    // Type.Method(n): the button whose click calls it.
    if (size_t paren = member.find('('); paren != std::string::npos) {
        if (!forTap) return Fail(line_, "Type.Method(n) names a button only for tap");
        if (member.back() != ')')
            return Fail(line_, "\"" + word.text + "\": a handler is Type.Method(n)");
        int64_t n = 0;
        // The closing parenthesis was checked above, so the length cannot go below zero. Buy(3)
        // has 6 characters with the parenthesis at 3, which leaves 1 character from 4 on, the 3;
        // Buy() leaves an empty word, which ParseInt refuses.
        Word inner{member.substr(paren + 1, member.size() - paren - 2), false};
        if (!ParseInt(inner, n) || n < INT32_MIN || n > INT32_MAX)
            return Fail(line_, "\"" + word.text + "\": the argument is a whole number");
        t.argument = static_cast<int>(n);
        member.resize(paren);
    }
    int index = -1;
    if (size_t bracket = member.find('['); bracket != std::string::npos && !t.argument) {
        int64_t n = 0;
        // Cut out before the closing bracket is checked. For slots[ the length 6 - 5 - 2 wraps to
        // the largest size_t, which substr limits to the nothing that is left, and the test of the
        // last character then refuses it.
        Word inner{member.substr(bracket + 1, member.size() - bracket - 2), false};
        if (member.back() != ']' || !ParseInt(inner, n) || n < 0 || n > INT32_MAX)
            return Fail(line_, "\"" + word.text + "\": an element is Type.field[i] with i from 0");
        index = static_cast<int>(n);
        member.resize(bracket);
    }
    if (!IsIdentifier(member)) return Fail(line_, "\"" + word.text + "\" is not Type.field");
    if (!t.argument) {
        const vk::FieldInfo* field = t.type->FindField(member);
        bool isStatic = false;
        if (!field) {
            field = t.type->FindStaticField(member);
            isStatic = field != nullptr;
        }
        if (field) {
            const vk::FieldType& ft = field->type;
            // Without an index the field itself must refer to an object; with one it must be an
            // array whose elements do. So slots alone is refused for an array field, and door[0]
            // for a single reference.
            bool ok = index < 0 ? IsReference(ft)
                                : ft.kind == vk::ValueKind::Array &&
                                      (ft.element == vk::ValueKind::Object ||
                                       ft.element == vk::ValueKind::Component);
            if (!ok)
                return Fail(line_, t.type->name + "." + member +
                                       (index < 0 ? " does not refer to an object"
                                                  : " is not an array of objects"));
            t.kind = isStatic ? Target::Kind::StaticField : Target::Kind::Field;
            t.field = field;
            t.index = index;
            return true;
        }
    }
    if (forTap && index < 0) {
        if (const vk::MethodInfo* method = t.type->FindMethod(member)) {
            if (method->takesInt && !t.argument)
                return Fail(line_, t.type->name + "." + member + " takes an int: tap " +
                                       t.type->name + "." + member + "(n)");
            if (!method->takesInt && t.argument)
                return Fail(line_, t.type->name + "." + member + " takes no argument");
            t.kind = Target::Kind::Handler;
            t.method = method;
            return true;
        }
    }
    return Fail(line_, t.type->name + " has no " + (forTap ? "field or method" : "field") + " \"" +
                           member + "\"");
}

bool LineReader::SplitMember(const Word& word, const vk::TypeInfo*& type, std::string& member) {
    size_t dot = word.text.find('.');
    if (word.quoted || dot == std::string::npos || dot == 0)
        return Fail(line_, "\"" + word.text + "\" is not Type.member");
    type = FindType(word.text.substr(0, dot));
    member = word.text.substr(dot + 1);
    return type != nullptr;
}

// Relies on the caller for a line of two or three words: w[1] is read without a check, and a size
// of 3 is what tells that an argument was given.
bool LineReader::ReadCall(Command& c) {
    const std::vector<Word>& w = GetWords();
    std::string member;
    if (!SplitMember(w[1], c.type, member)) return false;
    c.method = c.type->FindMethod(member);
    if (!c.method) {
        c.method = c.type->FindStaticMethod(member);
        c.isStatic = c.method != nullptr;
    }
    if (!c.method) return Fail(line_, c.type->name + " has no method \"" + member + "\"");
    if (c.method->takesInt != (w.size() == 3))
        return Fail(line_,
                    c.type->name + "." + member +
                        (c.method->takesInt ? " takes an int argument" : " takes no argument"));
    if (w.size() == 3) {
        int64_t n = 0;
        if (!ParseInt(w[2], n) || n < INT32_MIN || n > INT32_MAX)
            return Fail(line_, "call: \"" + w[2].text + "\" is not a whole number");
        c.argument = static_cast<int>(n);
    }
    return true;
}

// A script value for a field of this type.
bool LineReader::ReadValue(const Word& word, const vk::FieldType& type, const std::string& what,
                           vk::Value& out) {
    double number = 0;
    int64_t whole = 0;
    switch (type.kind) {
        case vk::ValueKind::Bool:
            if (word.quoted || (word.text != "true" && word.text != "false"))
                return Fail(line_, what + " is a bool: true or false, not \"" + word.text + "\"");
            out = vk::Value::Bool(word.text == "true");
            return true;
        case vk::ValueKind::Int:
            // The field's own range applies as well, so with a maximum of 255 the number 256 is
            // refused here, before the line can run.
            if (!ParseInt(word, whole) || static_cast<double>(whole) < type.minValue ||
                static_cast<double>(whole) > type.maxValue)
                return Fail(line_, what + " is a whole number, not \"" + word.text + "\"");
            out = vk::Value::Int(whole);
            return true;
        case vk::ValueKind::Float:
            if (!ParseNumber(word, number))
                return Fail(line_, what + " is a number, not \"" + word.text + "\"");
            out = vk::Value::Float(number);
            return true;
        case vk::ValueKind::String:
            if (!word.quoted) return Fail(line_, what + " is a text: write it in quotes");
            out = vk::Value::String(word.text);
            return true;
        case vk::ValueKind::Enum: {
            const vk::EnumInfo* info = type.cpp ? vk::Registry::Get().FindEnum(*type.cpp) : nullptr;
            std::optional<int64_t> value = info ? info->FindValue(word.text) : std::nullopt;
            if (word.quoted || !value)
                return Fail(line_, "\"" + word.text + "\" is not a name of " +
                                       (info ? info->name : "the enum"));
            out = vk::Value::Enum(*value, word.text);
            return true;
        }
        case vk::ValueKind::Object:
        case vk::ValueKind::Component:
            // Resolved when the line runs: the object may not exist yet.
            if (word.quoted || (word.text != "none" && (word.text.empty() || word.text[0] != '/')))
                return Fail(line_, what + " refers to an object: a path (/Root/Child) or none");
            // The value carries the path or none as text under the kind of a reference. It is not
            // a live reference yet, and the code that runs the line has to look the object up
            // before using it.
            out = vk::Value::String(word.text);
            out.kind = type.kind;
            return true;
        default:
            return Fail(line_, what + " (" + vk::GetKindName(type.kind) +
                                   ") cannot be written by a script");
    }
}

// With writes false a line may name a read-only field, since it does not set it. On failure c can
// be half filled; ReadScript throws such a command away.
bool LineReader::ReadFieldValue(const Word& member, const Word& value, bool writes, Command& c) {
    std::string name;
    if (!SplitMember(member, c.type, name)) return false;
    c.field = c.type->FindField(name);
    if (!c.field) {
        c.field = c.type->FindStaticField(name);
        c.isStatic = c.field != nullptr;
    }
    if (!c.field) return Fail(line_, c.type->name + " has no field \"" + name + "\"");
    if (sdk::IsBannerViewField(c.field->type))
        return Fail(
            line_, c.type->name + "." + name + " holds a banner view: check it with expect banner");
    if (writes && !c.field->set) return Fail(line_, c.type->name + "." + name + " is read-only");
    return ReadValue(value, c.field->type, c.type->name + "." + name, c.value);
}

bool LineReader::ReadPref(const Word& word, bool allowAbsent, PrefValue& out) {
    if (word.quoted) {
        out.kind = PrefValue::Kind::Text;
        out.text = word.text;
        return true;
    }
    if (allowAbsent && word.text == "absent") {
        out.kind = PrefValue::Kind::Absent;
        return true;
    }
    int64_t whole = 0;
    // Whole numbers are tried first because ParseNumber accepts them too: 42 becomes an int, 42.0
    // a float and "42" a text. 3000000000 is an error and does not fall through to float.
    if (ParseInt(word, whole)) {
        if (whole < INT32_MIN || whole > INT32_MAX)
            return Fail(line_, "the number " + word.text + " does not fit an int");
        out.kind = PrefValue::Kind::Int;
        out.intValue = static_cast<int>(whole);
        return true;
    }
    double number = 0;
    if (ParseNumber(word, number)) {
        out.kind = PrefValue::Kind::Float;
        out.floatValue = static_cast<float>(number);
        return true;
    }
    return Fail(line_, "\"" + word.text + "\" is not 42 (int), 4.5 (float), \"text\"" +
                           (allowAbsent ? " or absent" : ""));
}

Script ReadScript(std::string_view text, std::string file, std::vector<ScriptError>& errors) {
    Script script;
    script.file = std::move(file);
    LineReader reader(errors);
    int lineNumber = 0;
    std::vector<Word> words;
    // Read as text written on any desktop: a UTF-8 byte-order mark at the
    // start is no part of the first command, and CRLF lines end as LF ones.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    while (!text.empty()) {
        size_t end = text.find('\n');
        // In a last line without a newline, end is npos and substr takes the rest; a final newline
        // adds no empty line. Blank and comment lines are counted as well, so the numbers match
        // those of an editor.
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (line.ends_with('\r')) line.remove_suffix(1);
        ++lineNumber;
        std::string error;
        if (line.find('\0') != std::string_view::npos) {
            reader.Fail(lineNumber, "the line holds a NUL byte");
            continue;
        }
        if (!SplitWords(line, words, error)) {
            reader.Fail(lineNumber, error);
            continue;
        }
        if (words.empty()) continue;
        if (words[0].quoted) {
            reader.Fail(lineNumber, "a line starts with a command, not quoted text");
            continue;
        }
        const CommandSpec* spec = FindCommand(words);
        if (!spec) {
            reader.Fail(lineNumber, "unknown command \"" + words[0].text + "\"");
            continue;
        }
        Command command;
        command.spec = spec;
        command.line = lineNumber;
        command.source = std::string(line);
        command.prepares = spec->prepares;
        // The reader keeps a pointer to words, which the next line overwrites, so a read function
        // has to copy what the command needs.
        reader.Begin(lineNumber, words, spec);
        if (spec->read(reader, command)) script.commands.push_back(std::move(command));
    }
    // Just the unbroken run of preparing commands at the top counts. For prepare, prepare, run,
    // prepare the result is 2 and the last one runs in its turn. If the script has nothing but
    // preparing commands, it stays at the size and they all run during the launch.
    script.firstRunning = script.commands.size();
    for (size_t n = 0; n < script.commands.size(); ++n)
        if (!script.commands[n].prepares) {
            script.firstRunning = n;
            break;
        }
    return script;
}

}  // namespace app::script
