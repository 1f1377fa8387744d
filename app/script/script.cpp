#include "app/script/script.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace app::script {

std::string PrefValue::ToString() const {
    char buf[32];
    switch (kind) {
        case Kind::Int: return std::to_string(intValue);
        case Kind::Float: std::snprintf(buf, sizeof buf, "%g", floatValue); return buf;
        case Kind::Text: return "\"" + text + "\"";
        case Kind::Absent: return "absent";
    }
    return "?";
}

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
            while (n < line.size() && line[n] != ' ' && line[n] != '\t' && line[n] != '\r') word.text += line[n++];
        }
        words.push_back(std::move(word));
    }
    return true;
}

namespace {

bool ParseNumber(const Word& w, double& out) {
    if (w.quoted || w.text.empty()) return false;
    const char* end = w.text.data() + w.text.size();
    auto [ptr, ec] = std::from_chars(w.text.data(), end, out);
    return ec == std::errc() && ptr == end && std::isfinite(out);
}

bool ParseInt(const Word& w, int64_t& out) {
    if (w.quoted || w.text.empty()) return false;
    const char* end = w.text.data() + w.text.size();
    auto [ptr, ec] = std::from_chars(w.text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

bool IsIdentifier(std::string_view s) {
    if (s.empty() || !(std::isalpha(static_cast<unsigned char>(s[0])) || s[0] == '_')) return false;
    for (char ch : s)
        if (!std::isalnum(static_cast<unsigned char>(ch)) && ch != '_') return false;
    return true;
}

class Reader {
public:
    Reader(std::vector<ScriptError>& errors) : errors_(errors) {}

    bool Fail(int line, std::string message) {
        errors_.push_back({line, std::move(message)});
        return false;
    }

    // One line into a command; false (with an error) when it is not one.
    bool Read(int line, std::vector<Word>& w, Command& c) {
        line_ = line;
        const std::string& verb = w[0].text;
        if (w[0].quoted) return Fail(line, "a line starts with a command, not quoted text");
        auto need = [&](size_t count, const char* usage) {
            if (w.size() == count) return true;
            return Fail(line, std::string("usage: ") + usage);
        };
        if (verb == "wait") {
            c.op = Op::Wait;
            if (!need(2, "wait SECONDS")) return false;
            if (!ParseNumber(w[1], c.number) || c.number < 0)
                return Fail(line, "wait: \"" + w[1].text + "\" is not a number of seconds (0 or more)");
            return true;
        }
        if (verb == "frames") {
            c.op = Op::Frames;
            int64_t n = 0;
            if (!need(2, "frames N")) return false;
            if (!ParseInt(w[1], n) || n < 0 || n > 100000000)
                return Fail(line, "frames: \"" + w[1].text + "\" is not a whole number of frames");
            c.number = static_cast<double>(n);
            return true;
        }
        if (verb == "tap") {
            c.op = Op::Tap;
            return need(2, "tap TARGET") && ReadTarget(w[1], true, c.target);
        }
        if (verb == "call") {
            c.op = Op::Call;
            if (w.size() != 2 && w.size() != 3) return Fail(line, "usage: call Type.Method [N]");
            return ReadCall(w, c);
        }
        if (verb == "set") {
            c.op = Op::Set;
            return need(3, "set Type.field VALUE") && ReadFieldValue(w[1], w[2], c);
        }
        if (verb == "network") {
            c.op = Op::Network;
            if (!need(2, "network online|carrier|offline")) return false;
            if (w[1].text != "online" && w[1].text != "carrier" && w[1].text != "offline")
                return Fail(line, "network: \"" + w[1].text + "\" is not online, carrier or offline");
            c.text = w[1].text;
            return true;
        }
        if (verb == "background" || verb == "foreground" || verb == "restart" || verb == "kill") {
            c.op = verb == "background"   ? Op::Background
                   : verb == "foreground" ? Op::Foreground
                   : verb == "restart"    ? Op::Restart
                                          : Op::Kill;
            return need(1, verb.c_str());
        }
        if (verb == "axis") {
            c.op = Op::Axis;
            if (!need(3, "axis NAME VALUE")) return false;
            if (w[1].text.empty()) return Fail(line, "axis: the axis has no name");
            c.text = w[1].text;
            if (!ParseNumber(w[2], c.number) || c.number < -1 || c.number > 1)
                return Fail(line, "axis: \"" + w[2].text + "\" is not a number from -1 to 1");
            return true;
        }
        if (verb == "pref") {
            c.op = Op::PrefSet;
            if (w.size() < 2 || w[1].text != "set" || !need(4, "pref set KEY VALUE")) {
                if (w.size() < 2 || w[1].text != "set") Fail(line, "usage: pref set KEY VALUE");
                return false;
            }
            c.text = w[2].text;
            return ReadPref(w[3], false, c.pref);
        }
        if (verb == "ads") {
            c.op = Op::Ads;
            std::vector<sdk::AdsWord> words;
            for (size_t n = 1; n < w.size(); ++n) words.push_back({w[n].text, w[n].quoted});
            std::string error;
            if (!sdk::ParseAdsCommand(words, c.ads, error)) return Fail(line, error);
            return true;
        }
        if (verb == "screenshot") {
            c.op = Op::Screenshot;
            if (!need(2, "screenshot FILE")) return false;
            c.text = w[1].text;
            if (c.text.empty()) return Fail(line, "screenshot: the file name is empty");
            return true;
        }
        if (verb == "expect") return ReadExpect(w, c);
        return Fail(line, "unknown command \"" + verb + "\"");
    }

private:
    const vk::TypeInfo* FindType(std::string_view name) {
        const vk::TypeInfo* type = vk::Registry::Get().Find(name);
        if (!type || type->kind == vk::TypeInfo::Kind::Record) {
            Fail(line_, "unknown component type \"" + std::string(name) + "\"");
            return nullptr;
        }
        return type;
    }

    static bool IsReference(const vk::FieldType& t) {
        return t.kind == vk::ValueKind::Object || t.kind == vk::ValueKind::Component;
    }

    bool ReadTarget(const Word& word, bool forTap, Target& t) {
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
            if (member.back() != ')') return Fail(line_, "\"" + word.text + "\": a handler is Type.Method(n)");
            int64_t n = 0;
            Word inner{member.substr(paren + 1, member.size() - paren - 2), false};
            if (!ParseInt(inner, n) || n < INT32_MIN || n > INT32_MAX)
                return Fail(line_, "\"" + word.text + "\": the argument is a whole number");
            t.argument = static_cast<int>(n);
            member.resize(paren);
        }
        int index = -1;
        if (size_t bracket = member.find('['); bracket != std::string::npos && !t.argument) {
            int64_t n = 0;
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
                bool ok = index < 0 ? IsReference(ft)
                                    : ft.kind == vk::ValueKind::Array &&
                                          (ft.element == vk::ValueKind::Object || ft.element == vk::ValueKind::Component);
                if (!ok)
                    return Fail(line_, t.type->name + "." + member + (index < 0 ? " does not refer to an object" :
                                                                                  " is not an array of objects"));
                t.kind = isStatic ? Target::Kind::StaticField : Target::Kind::Field;
                t.field = field;
                t.index = index;
                return true;
            }
        }
        if (forTap && index < 0) {
            if (const vk::MethodInfo* method = t.type->FindMethod(member)) {
                if (method->takesInt && !t.argument)
                    return Fail(line_, t.type->name + "." + member + " takes an int: tap " + t.type->name + "." +
                                           member + "(n)");
                if (!method->takesInt && t.argument)
                    return Fail(line_, t.type->name + "." + member + " takes no argument");
                t.kind = Target::Kind::Handler;
                t.method = method;
                return true;
            }
        }
        return Fail(line_, t.type->name + " has no " + (forTap ? "field or method" : "field") + " \"" + member + "\"");
    }

    bool SplitMember(const Word& word, const vk::TypeInfo*& type, std::string& member) {
        size_t dot = word.text.find('.');
        if (word.quoted || dot == std::string::npos || dot == 0)
            return Fail(line_, "\"" + word.text + "\" is not Type.member");
        type = FindType(word.text.substr(0, dot));
        member = word.text.substr(dot + 1);
        return type != nullptr;
    }

    bool ReadCall(std::vector<Word>& w, Command& c) {
        std::string member;
        if (!SplitMember(w[1], c.type, member)) return false;
        c.method = c.type->FindMethod(member);
        if (!c.method) {
            c.method = c.type->FindStaticMethod(member);
            c.isStatic = c.method != nullptr;
        }
        if (!c.method) return Fail(line_, c.type->name + " has no method \"" + member + "\"");
        if (c.method->takesInt != (w.size() == 3))
            return Fail(line_, c.type->name + "." + member + (c.method->takesInt ? " takes an int argument" :
                                                                                    " takes no argument"));
        if (w.size() == 3) {
            int64_t n = 0;
            if (!ParseInt(w[2], n) || n < INT32_MIN || n > INT32_MAX)
                return Fail(line_, "call: \"" + w[2].text + "\" is not a whole number");
            c.argument = static_cast<int>(n);
        }
        return true;
    }

    // A script value for a field of this type.
    bool ReadValue(const Word& word, const vk::FieldType& type, const std::string& what, vk::Value& out) {
        double number = 0;
        int64_t whole = 0;
        switch (type.kind) {
            case vk::ValueKind::Bool:
                if (word.quoted || (word.text != "true" && word.text != "false"))
                    return Fail(line_, what + " is a bool: true or false, not \"" + word.text + "\"");
                out = vk::Value::Bool(word.text == "true");
                return true;
            case vk::ValueKind::Int:
                if (!ParseInt(word, whole) || whole < type.minValue || whole > type.maxValue)
                    return Fail(line_, what + " is a whole number, not \"" + word.text + "\"");
                out = vk::Value::Int(whole);
                return true;
            case vk::ValueKind::Float:
                if (!ParseNumber(word, number)) return Fail(line_, what + " is a number, not \"" + word.text + "\"");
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
                    return Fail(line_, "\"" + word.text + "\" is not a name of " + (info ? info->name : "the enum"));
                out = vk::Value::Enum(*value, word.text);
                return true;
            }
            case vk::ValueKind::Object:
            case vk::ValueKind::Component:
                // Resolved when the line runs: the object may not exist yet.
                if (word.quoted || (word.text != "none" && (word.text.empty() || word.text[0] != '/')))
                    return Fail(line_, what + " refers to an object: a path (/Root/Child) or none");
                out = vk::Value::String(word.text);
                out.kind = type.kind;
                return true;
            default:
                return Fail(line_, what + " (" + vk::GetKindName(type.kind) + ") cannot be written by a script");
        }
    }

    bool ReadFieldValue(const Word& member, const Word& value, Command& c) {
        std::string name;
        if (!SplitMember(member, c.type, name)) return false;
        c.field = c.type->FindField(name);
        if (!c.field) {
            c.field = c.type->FindStaticField(name);
            c.isStatic = c.field != nullptr;
        }
        if (!c.field) return Fail(line_, c.type->name + " has no field \"" + name + "\"");
        if (sdk::IsBannerViewField(c.field->type))
            return Fail(line_, c.type->name + "." + name +
                                   " holds a banner view: check it with expect banner");
        if (c.op == Op::Set && !c.field->set) return Fail(line_, c.type->name + "." + name + " is read-only");
        return ReadValue(value, c.field->type, c.type->name + "." + name, c.value);
    }

    bool ReadPref(const Word& word, bool allowAbsent, PrefValue& out) {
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
        if (ParseInt(word, whole)) {
            if (whole < INT32_MIN || whole > INT32_MAX) return Fail(line_, "the number " + word.text + " does not fit an int");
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

    bool ReadExpect(std::vector<Word>& w, Command& c) {
        if (w.size() < 2) return Fail(line_, "expect what?");
        const std::string& what = w[1].text;
        auto need = [&](size_t count, const char* usage) {
            if (w.size() == count) return true;
            return Fail(line_, std::string("usage: expect ") + usage);
        };
        struct TargetCheck {
            const char* name;
            Op op;
        };
        static const TargetCheck kTargetChecks[] = {
            {"active", Op::ExpectActive},           {"inactive", Op::ExpectInactive},
            {"missing", Op::ExpectMissing},         {"interactable", Op::ExpectInteractable},
            {"not-interactable", Op::ExpectNotInteractable}, {"playing", Op::ExpectPlaying},
            {"not-playing", Op::ExpectNotPlaying},
        };
        for (const TargetCheck& check : kTargetChecks) {
            if (what != check.name) continue;
            c.op = check.op;
            return need(3, "active|inactive|missing|interactable|not-interactable|playing|not-playing TARGET") &&
                   ReadTarget(w[2], false, c.target);
        }
        if (what == "scene") {
            c.op = Op::ExpectScene;
            if (!need(3, "scene N|\"Name\"")) return false;
            int64_t n = 0;
            if (w[2].quoted) c.text = w[2].text;
            else if (ParseInt(w[2], n) && n >= 0 && n < 1000) c.sceneIndex = static_cast<int>(n);
            else return Fail(line_, "expect scene: a scene index or a \"Name\", not \"" + w[2].text + "\"");
            return true;
        }
        if (what == "text") {
            c.op = Op::ExpectText;
            if (!need(4, "text TARGET \"text\"") || !ReadTarget(w[2], false, c.target)) return false;
            if (!w[3].quoted) return Fail(line_, "expect text: the text goes in quotes");
            c.text = w[3].text;
            return true;
        }
        if (what == "pref") {
            c.op = Op::ExpectPref;
            if (!need(4, "pref KEY VALUE|absent")) return false;
            c.text = w[2].text;
            return ReadPref(w[3], true, c.pref);
        }
        if (what == "field") {
            c.op = Op::ExpectField;
            return need(4, "field Type.field VALUE") && ReadFieldValue(w[2], w[3], c);
        }
        if (what == "timescale") {
            c.op = Op::ExpectTimescale;
            if (!need(3, "timescale V")) return false;
            if (!ParseNumber(w[2], c.number)) return Fail(line_, "expect timescale: \"" + w[2].text + "\" is not a number");
            return true;
        }
        if (what == "audiopause") {
            c.op = Op::ExpectAudioPause;
            if (!need(3, "audiopause on|off")) return false;
            if (w[2].text != "on" && w[2].text != "off") return Fail(line_, "expect audiopause: on or off");
            c.flag = w[2].text == "on";
            return true;
        }
        struct TextCheck {
            const char* name;
            Op op;
        };
        static const TextCheck kTextChecks[] = {
            {"log", Op::ExpectLog}, {"no-log", Op::ExpectNoLog}, {"event", Op::ExpectEvent}, {"url", Op::ExpectUrl}};
        for (const TextCheck& check : kTextChecks) {
            if (what != check.name) continue;
            c.op = check.op;
            if (!need(3, "log|no-log|event|url \"text\"")) return false;
            if (!w[2].quoted) return Fail(line_, "expect " + what + ": the text goes in quotes");
            c.text = w[2].text;
            return true;
        }
        if (what == "count") {
            if (w.size() >= 3 && w[2].text == "loads") {
                c.op = Op::ExpectCountLoads;
                int64_t n = 0;
                if (!need(4, "count loads N")) return false;
                if (!ParseInt(w[3], n) || n < 0) return Fail(line_, "expect count loads: a whole number");
                c.number = static_cast<double>(n);
                return true;
            }
            if (w.size() >= 3 && (w[2].text == "log" || w[2].text == "event")) {
                c.op = w[2].text == "log" ? Op::ExpectCountLog : Op::ExpectCountEvent;
                int64_t n = 0;
                if (!need(5, "count log|event \"text\" N")) return false;
                if (!w[3].quoted) return Fail(line_, "expect count: the text goes in quotes");
                if (!ParseInt(w[4], n) || n < 0) return Fail(line_, "expect count: \"" + w[4].text + "\" is not a count");
                c.text = w[3].text;
                c.number = static_cast<double>(n);
                return true;
            }
            if (w.size() >= 3 && w[2].text == "ad-load") {
                c.op = Op::ExpectCountAdLoad;
                int64_t n = 0;
                if (!need(5, "count ad-load banner|interstitial|rewarded|appopen|\"placement\" N"))
                    return false;
                if (w[3].quoted) {
                    c.text = w[3].text;
                } else {
                    c.adKind = sdk::ParseAdKind(w[3].text);
                    if (!c.adKind)
                        return Fail(line_, "expect count ad-load: \"" + w[3].text +
                                               "\" is not banner, interstitial, rewarded, appopen "
                                               "or a \"placement\"");
                }
                if (!ParseInt(w[4], n) || n < 0)
                    return Fail(line_, "expect count: \"" + w[4].text + "\" is not a count");
                c.number = static_cast<double>(n);
                return true;
            }
            return Fail(line_,
                        "usage: expect count log|event \"text\" N, expect count loads N, "
                        "expect count ad-load KIND N");
        }
        if (what == "banner") return ReadExpectBanner(w, c);
        if (what == "fullscreen") {
            c.op = Op::ExpectFullscreen;
            if (!need(3, "fullscreen none|interstitial|rewarded|appopen|\"placement\""))
                return false;
            c.text = w[2].text;
            c.flag = w[2].quoted;
            if (!c.flag && c.text != "none" && c.text != "interstitial" && c.text != "rewarded" &&
                c.text != "appopen")
                return Fail(
                    line_,
                    "expect fullscreen: \"" + c.text +
                        "\" is not none, interstitial, rewarded, appopen or a \"placement\"");
            return true;
        }
        return Fail(line_, "unknown expectation \"" + what + "\"");
    }

    bool ReadExpectBanner(std::vector<Word>& w, Command& c) {
        constexpr const char* usage =
            "usage: expect banner Type.field shown|hidden|absent [POSITION]";
        c.op = Op::ExpectBanner;
        if (w.size() != 4 && w.size() != 5) return Fail(line_, usage);
        std::string name;
        if (!SplitMember(w[2], c.type, name)) return false;
        c.field = c.type->FindField(name);
        if (!c.field) {
            c.field = c.type->FindStaticField(name);
            c.isStatic = c.field != nullptr;
        }
        if (!c.field) return Fail(line_, c.type->name + " has no field \"" + name + "\"");
        if (!sdk::IsBannerViewField(c.field->type))
            return Fail(line_, c.type->name + "." + name + " does not hold a banner view");
        c.text = w[3].text;
        if (w[3].quoted || (c.text != "shown" && c.text != "hidden" && c.text != "absent"))
            return Fail(line_, "expect banner: \"" + c.text + "\" is not shown, hidden or absent");
        if (w.size() == 5) {
            if (c.text == "absent")
                return Fail(line_, "expect banner: an absent banner has no position");
            c.position = w[4].quoted ? std::nullopt : sdk::ParseAdPosition(w[4].text);
            if (!c.position)
                return Fail(line_, "expect banner: \"" + w[4].text +
                                       "\" is not top, bottom, top-left, top-right, bottom-left, "
                                       "bottom-right or center");
        }
        return true;
    }

    std::vector<ScriptError>& errors_;
    int line_ = 0;
};

// The player's hands on an ad (ads close, ads reward) act on the running game.
bool IsPreparation(const Command& c) {
    return c.op == Op::Network || c.op == Op::PrefSet ||
           (c.op == Op::Ads && !c.ads.NeedsRunningGame());
}

}  // namespace

Script ReadScript(std::string_view text, std::string file, std::vector<ScriptError>& errors) {
    Script script;
    script.file = std::move(file);
    Reader reader(errors);
    int lineNumber = 0;
    std::vector<Word> words;
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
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
        Command command;
        command.line = lineNumber;
        command.source = std::string(line);
        if (reader.Read(lineNumber, words, command)) script.commands.push_back(std::move(command));
    }
    script.firstRunning = script.commands.size();
    for (size_t n = 0; n < script.commands.size(); ++n)
        if (!IsPreparation(script.commands[n])) {
            script.firstRunning = n;
            break;
        }
    return script;
}

}  // namespace app::script
