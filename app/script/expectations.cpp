// The built-in expectations: what the screen, the store, the log, the clock
// and the sound hold between two frames.

#include <cmath>

#include "app/script/command.h"
#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"

namespace app::script {
namespace {

// Builds the table of checks that compare the running game with what a script expects. A read step
// puts the wanted target, text or number into a Command; the run step reads the present state
// through the Session, the log or the audio system and returns nullopt on a match, or a Failure
// that gives both the expected and the found state. A check looks once, without running a frame or
// waiting, so the script has to let the game reach the state first. Opposite checks such as active
// and inactive share one function with a flag. Numbers that may be fractional are compared within
// the tolerance below.
constexpr double kTolerance = 1e-4;

// The wanted value's kind picks the comparison. References are not handled here and come out
// false; ExpectField compares those by path before it gets this far.
bool Matches(const vk::Value& want, const vk::Value& got) {
    switch (want.kind) {
        case vk::ValueKind::Bool:
            return got.kind == vk::ValueKind::Bool && got.b == want.b;
        // Int and Float share one test, so a script may write 3 for a float field. The limit is
        // inclusive and absolute: wanting 3 accepts 3.00005 and rejects 3.001, however large the
        // numbers are.
        case vk::ValueKind::Int:
        case vk::ValueKind::Float:
            return std::fabs(got.AsNumber() - want.AsNumber()) <= kTolerance;
        case vk::ValueKind::String:
            return got.kind == vk::ValueKind::String && got.s == want.s;
        // Compared by number alone, so a member written by name must already have its number in i
        // when it arrives here.
        case vk::ValueKind::Enum:
            return got.i == want.i;
        default:
            return false;
    }
}

// Counts lines, not occurrences: a line holding the text twice adds 1. The search is
// case-sensitive and finds the text anywhere in the line; an empty text is found in every line.
int CountLog(const std::string& text) {
    int n = 0;
    for (const vk::LogLine& line : vk::Log::GetLines())
        if (line.text.find(text) != std::string::npos) ++n;
    return n;
}

// expect active|inactive|missing|interactable|not-interactable|playing|not-playing TARGET
bool ReadTargetCheck(LineReader& r, Command& c) {
    // Several expectations share this step, so the usage text listing them all is passed in
    // explicitly. The target is the third word, after "expect" and the kind of check.
    return r.Need(
               3,
               "expect active|inactive|missing|interactable|not-interactable|playing|not-playing "
               "TARGET") &&
           r.ReadTarget(r[2], false, c.target);
}

// expect log|no-log|event|url "text"
bool ReadTextCheck(LineReader& r, Command& c) {
    if (!r.Need(3, "expect log|no-log|event|url \"text\"")) return false;
    // A bare word is refused even if it has no spaces. The message takes the kind of check from
    // r[1], since four expectations read their line here.
    if (!r[2].quoted) return r.Fail("expect " + r[1].text + ": the text goes in quotes");
    c.text = r[2].text;
    return true;
}

// expect count log|event "text" N
bool ReadCountCheck(LineReader& r, Command& c) {
    // The five words are "expect", "count", "log" or "event", the text and the number, which puts
    // the text at r[3] and N at r[4].
    int64_t n = 0;
    if (!r.Need(5, "expect count log|event \"text\" N")) return false;
    if (!r[3].quoted) return r.Fail("expect count: the text goes in quotes");
    // Zero is a valid count and asks that nothing matches; negative numbers are refused.
    if (!LineReader::ParseInt(r[4], n) || n < 0)
        return r.Fail("expect count: \"" + r[4].text + "\" is not a count");
    c.text = r[3].text;
    c.number = static_cast<double>(n);
    return true;
}

// The object must exist for either answer: a destroyed object fails "inactive" too, and `expect
// missing` is the check for that. Activity is taken through the hierarchy, so an object under an
// inactive parent counts as inactive.
std::optional<Failure> ExpectActive(Session& s, const Command& c, bool want) {
    vk::GameObject* object = nullptr;
    if (auto failure = s.RequireObject(c.target, object)) return failure;
    if (object->IsActiveInHierarchy() == want) return std::nullopt;
    // There are two possible states, so on a mismatch the found one is simply the opposite of
    // want.
    return Failure{"expected " + object->GetPath() + (want ? " to be active" : " to be inactive") +
                   ", found it " + (want ? "inactive" : "active")};
}

// Uses Resolve where the other target checks use RequireObject, because here finding nothing is
// the success.
std::optional<Failure> ExpectMissing(Session& s, const Command& c) {
    vk::GameObject* object = nullptr;
    // Resolve asks for a place to put its reason; the reason is not needed, as not finding the
    // object is a pass.
    std::string why;
    std::optional<Failure> failure = s.Resolve(c.target, object, why);
    // No live owner of the field means nothing it could refer to.
    if (failure || !object) return std::nullopt;
    // No path can be given for the expected side, so the message repeats the target as the script
    // wrote it and adds the path of what was found.
    return Failure{"expected " + c.target.text + " to be missing, found " + object->GetPath()};
}

// Looks at the button's own flag alone. Unlike tap it does not ask whether the button is active,
// enabled or covered, so a button can pass here and still refuse a tap. An object without a button
// fails both forms of the check.
std::optional<Failure> ExpectInteractable(Session& s, const Command& c, bool want) {
    vk::GameObject* object = nullptr;
    if (auto failure = s.RequireObject(c.target, object)) return failure;
    vk::Button* button = object->GetComponent<vk::Button>();
    if (!button) return Failure{object->GetPath() + " is not a button"};
    if (button->IsInteractable() == want) return std::nullopt;
    return Failure{"expected " + object->GetPath() +
                   (want ? " to be interactable" : " not to be interactable") + ", found it " +
                   (want ? "not interactable" : "interactable")};
}

// "Playing" as a player hears it: a source held by the global pause is silent.
std::optional<Failure> ExpectPlaying(Session& s, const Command& c, bool want) {
    vk::GameObject* object = nullptr;
    if (auto failure = s.RequireObject(c.target, object)) return failure;
    // A missing source fails "not-playing" as well, so silence cannot be confirmed by aiming at
    // the wrong object.
    vk::AudioSource* source = object->GetComponent<vk::AudioSource>();
    if (!source) return Failure{object->GetPath() + " has no audio source"};
    if (source->IsAudible() == want) return std::nullopt;
    // Narrows down why nothing is heard, and the order matters: stopped is tested first, then
    // paused, and what remains is a source that plays without sound. A source running at volume 0
    // therefore reads as silent, not as stopped.
    std::string found = source->IsAudible()    ? "playing"
                        : !source->IsPlaying() ? "stopped"
                        : source->IsPaused()
                            ? "paused"
                            : "silent (muted, at volume 0 or held by the audio pause)";
    return Failure{"expected " + object->GetPath() +
                   (want ? " to be playing" : " not to be playing") + ", found it " + found};
}

std::optional<Failure> ExpectScene(Session& s, const Command& c) {
    const int index = s.GetWorld().GetActiveSceneIndex();
    const std::string& name = s.GetWorld().GetActiveSceneName();
    // A sceneIndex of 0 or more means the script gave a number; otherwise the name is compared.
    // The name form relies on sceneIndex still being negative, since its read step sets only text.
    bool ok = c.sceneIndex >= 0 ? index == c.sceneIndex : name == c.text;
    if (ok) return std::nullopt;
    // The found scene is given by both index and name, whichever of the two the script asked for.
    return Failure{"expected scene " +
                   (c.sceneIndex >= 0 ? std::to_string(c.sceneIndex) : Quote(c.text)) +
                   ", found scene " + std::to_string(index) + " " + Quote(name)};
}

// The whole content must be equal, including case and spaces, unlike the log checks, which accept
// a part of the line.
std::optional<Failure> ExpectText(Session& s, const Command& c) {
    vk::GameObject* object = nullptr;
    if (auto failure = s.RequireObject(c.target, object)) return failure;
    vk::Text* text = object->GetComponent<vk::Text>();
    if (!text) return Failure{object->GetPath() + " has no text"};
    if (text->text == c.text) return std::nullopt;
    return Failure{"expected the text of " + object->GetPath() + " to be " + Quote(c.text) +
                   ", found " + Quote(text->text)};
}

// The stored type counts as well as the value. With the int 7 stored, "7" passes, while "7.0"
// fails because it asks for a float.
std::optional<Failure> ExpectPref(Session& s, const Command& c) {
    vk::PrefStore& prefs = s.GetApp().GetPrefs();
    // An empty result means the key is not in the store; found then keeps the word "absent" set
    // below.
    std::optional<vk::PrefType> type = prefs.GetType(c.text);
    std::string found = "absent";
    // The value is read with the getter of the type it is stored as, whatever the script expected,
    // so a type mismatch shows up in the message: a stored text appears in quotes, a number does
    // not.
    if (type == vk::PrefType::Int)
        found = std::to_string(prefs.GetInt(c.text));
    else if (type == vk::PrefType::Float)
        found = PrefValue{PrefValue::Kind::Float, 0, prefs.GetFloat(c.text), {}}.ToString();
    else if (type == vk::PrefType::String)
        found = Quote(prefs.GetString(c.text));
    bool ok = false;
    switch (c.pref.kind) {
        case PrefValue::Kind::Absent:
            // Passes when the key has no type, that is, when it is not stored; a stored 0 or empty
            // text is not absent.
            ok = !type;
            break;
        case PrefValue::Kind::Int:
            // The type test comes first and short-circuits, so the getter is used only on a value
            // of its own type. Ints must be equal exactly; the float case below allows the
            // tolerance.
            ok = type == vk::PrefType::Int && prefs.GetInt(c.text) == c.pref.intValue;
            break;
        case PrefValue::Kind::Float:
            ok = type == vk::PrefType::Float &&
                 std::fabs(prefs.GetFloat(c.text) - c.pref.floatValue) <= kTolerance;
            break;
        case PrefValue::Kind::Text:
            ok = type == vk::PrefType::String && prefs.GetString(c.text) == c.pref.text;
            break;
    }
    if (ok) return std::nullopt;
    return Failure{"expected pref " + Quote(c.text) + " to be " + c.pref.ToString() + ", found " +
                   found};
}

// Reads the field through its getter and compares it in one of two ways: references by object
// path, everything else through Matches.
std::optional<Failure> ExpectField(Session& s, const Command& c) {
    vk::Component* owner = nullptr;
    // For a static field owner stays null, and the getter is called with that.
    if (!c.isStatic)
        if (auto failure = s.LiveInstance(*c.type, owner)) return failure;
    vk::Value got = c.field->get(owner);
    const std::string name = c.type->name + "." + c.field->name;
    // The kind of the expected value decides, and a reference becomes the path of the object
    // behind it, or "none" if there is no object. For a component field this compares the object
    // that carries it, not which component it is. The script's path must be written just as
    // GetPath writes it, because the two are compared as text.
    if (c.value.kind == vk::ValueKind::Object || c.value.kind == vk::ValueKind::Component) {
        vk::GameObject* object = Session::ObjectOf(got);
        std::string path = object ? object->GetPath() : "none";
        if (path == c.value.s) return std::nullopt;
        return Failure{"expected " + name + " to be " + c.value.s + ", found " + path};
    }
    if (Matches(c.value, got)) return std::nullopt;
    return Failure{"expected " + name + " to be " + c.value.ToString() + ", found " +
                   got.ToString()};
}

// With any set, one or more events pass and number is ignored; otherwise the count must be exact.
// If the event came twice, `expect event` passes and `expect count event` with 1 fails.
std::optional<Failure> ExpectEvents(Session& s, const Command& c, bool any) {
    // The count comes from a callback in the runner's options that is called without a test, so it
    // has to be set before this runs. Both entries that lead here declare that they need
    // analytics.
    const int n = s.GetOptions().countEvents(c.text);
    if (any ? n > 0 : n == static_cast<int>(c.number)) return std::nullopt;
    return Failure{"expected " +
                   (any ? std::string("a design event")
                        : std::to_string(static_cast<int>(c.number)) + " design events") +
                   " " + Quote(c.text) + ", found " + std::to_string(n)};
}

}  // namespace

std::vector<CommandSpec> GetExpectations() {
    using Needs = CommandSpec::Needs;
    // The plain "expect" and "expect count" entries overlap with the longer ones and exist to
    // explain a bad line: they have a read step that fails on any input, no run step and no
    // expectation flag. The more specific words have to be matched ahead of them, or the real
    // checks would not be reached.
    return {
        {
            // "expect" with no known expectation after it.
            .words = "expect",
            .read =
                [](LineReader& r, Command&) {
                    // The count includes "expect" itself, so fewer than 2 words means nothing
                    // follows it. The return also keeps r[1] from being read when it does not
                    // exist.
                    if (r.GetCount() < 2) return r.Fail("expect what?");
                    return r.Fail("unknown expectation \"" + r[1].text + "\"");
                },
        },
        {
            .words = "expect scene",
            .usage = "expect scene N|\"Name\"",
            .meaning = "the active scene, by index or name",
            .read =
                [](LineReader& r, Command& c) {
                    if (!r.Need(3)) return false;
                    int64_t n = 0;
                    // Quotes decide the meaning: 2 is a scene index, "2" in quotes is a scene
                    // name. An unquoted name is refused. The limit of 1000 keeps the cast to int
                    // exact.
                    if (r[2].quoted)
                        c.text = r[2].text;
                    else if (LineReader::ParseInt(r[2], n) && n >= 0 && n < 1000)
                        c.sceneIndex = static_cast<int>(n);
                    else
                        return r.Fail("expect scene: a scene index or a \"Name\", not \"" +
                                      r[2].text + "\"");
                    return true;
                },
            .run = ExpectScene,
            .expectation = true,
        },
        {
            .words = "expect active",
            .usage = "expect active TARGET",
            .meaning = "active in the hierarchy",
            .read = ReadTargetCheck,
            .run = [](Session& s, const Command& c) { return ExpectActive(s, c, true); },
            .expectation = true,
        },
        {
            .words = "expect inactive",
            .usage = "expect inactive TARGET",
            .meaning = "not active in the hierarchy",
            .read = ReadTargetCheck,
            .run = [](Session& s, const Command& c) { return ExpectActive(s, c, false); },
            .expectation = true,
        },
        {
            .words = "expect missing",
            .usage = "expect missing TARGET",
            .meaning = "the field is empty, its object was destroyed, or the path finds nothing",
            .read = ReadTargetCheck,
            .run = ExpectMissing,
            .expectation = true,
        },
        {
            .words = "expect interactable",
            .usage = "expect interactable TARGET",
            .meaning = "a button's flag is on",
            .read = ReadTargetCheck,
            .run = [](Session& s, const Command& c) { return ExpectInteractable(s, c, true); },
            .expectation = true,
        },
        {
            .words = "expect not-interactable",
            .usage = "expect not-interactable TARGET",
            .meaning = "a button's flag is off",
            .read = ReadTargetCheck,
            .run = [](Session& s, const Command& c) { return ExpectInteractable(s, c, false); },
            .expectation = true,
        },
        {
            .words = "expect text",
            .usage = "expect text TARGET \"text\"",
            .meaning = "a UI text's content",
            .read =
                [](LineReader& r, Command& c) {
                    // The word count is tested first, so the target and the text are read only
                    // when they are there.
                    if (!r.Need(4) || !r.ReadTarget(r[2], false, c.target)) return false;
                    if (!r[3].quoted) return r.Fail("expect text: the text goes in quotes");
                    c.text = r[3].text;
                    return true;
                },
            .run = ExpectText,
            .expectation = true,
        },
        {
            .words = "expect playing",
            .usage = "expect playing TARGET",
            .meaning = "an audio source is heard",
            .read = ReadTargetCheck,
            .run = [](Session& s, const Command& c) { return ExpectPlaying(s, c, true); },
            .expectation = true,
        },
        {
            .words = "expect not-playing",
            .usage = "expect not-playing TARGET",
            .meaning =
                "an audio source is not heard (stopped, paused, muted or held by the audio pause)",
            .read = ReadTargetCheck,
            .run = [](Session& s, const Command& c) { return ExpectPlaying(s, c, false); },
            .expectation = true,
        },
        {
            .words = "expect pref",
            .usage = "expect pref KEY VALUE|absent",
            .meaning = "the stored value, of that type (`7` is an int, `7.0` a float)",
            .read =
                [](LineReader& r, Command& c) {
                    if (!r.Need(4)) return false;
                    c.text = r[2].text;
                    // The true lets the value be the word "absent", which becomes the Absent kind
                    // that ExpectPref tests; `pref set` passes false.
                    return r.ReadPref(r[3], true, c.pref);
                },
            .run = ExpectPref,
            .expectation = true,
        },
        {
            .words = "expect field",
            .usage = "expect field Type.field VALUE",
            .meaning = "a field or property (numbers within 1e-4)",
            .read = [](LineReader& r,
                       Command& c) { return r.Need(4) && r.ReadFieldValue(r[2], r[3], false, c); },
            .run = ExpectField,
            .expectation = true,
        },
        {
            .words = "expect timescale",
            .usage = "expect timescale V",
            .meaning = "the global time scale",
            .read =
                [](LineReader& r, Command& c) {
                    if (!r.Need(3)) return false;
                    // Any number is taken, with no range check, as this is only compared and not
                    // applied.
                    if (!LineReader::ParseNumber(r[2], c.number))
                        return r.Fail("expect timescale: \"" + r[2].text + "\" is not a number");
                    return true;
                },
            .run = [](Session& s, const Command& c) -> std::optional<Failure> {
                const float scale = s.GetWorld().GetClock().GetTimeScale();
                // The clock gives a float and the script a double, so exact equality would fail
                // for values such as 0.1, which as a float is about 0.1000000015. The difference
                // lies far inside the tolerance.
                if (std::fabs(scale - c.number) <= kTolerance) return std::nullopt;
                return Failure{"expected the time scale to be " +
                               vk::Value::Float(c.number).ToString() + ", found " +
                               vk::Value::Float(scale).ToString()};
            },
            .expectation = true,
        },
        {
            .words = "expect audiopause",
            .usage = "expect audiopause on|off",
            .meaning = "the global audio pause",
            .read =
                [](LineReader& r, Command& c) {
                    if (!r.Need(3)) return false;
                    if (r[2].text != "on" && r[2].text != "off")
                        return r.Fail("expect audiopause: on or off");
                    // Safe to reduce to a flag because the line above has refused everything but
                    // "on" and "off".
                    c.flag = r[2].text == "on";
                    return true;
                },
            .run = [](Session&, const Command& c) -> std::optional<Failure> {
                // The audio pause is one global state, read without the Session, which is why that
                // parameter has no name.
                if (vk::Audio::IsPaused() == c.flag) return std::nullopt;
                return Failure{std::string("expected the audio pause ") + (c.flag ? "on" : "off") +
                               ", found it " + (vk::Audio::IsPaused() ? "on" : "off")};
            },
            .expectation = true,
        },
        {
            .words = "expect log",
            .usage = "expect log \"text\"",
            .meaning = "a log line since launch contains the text",
            .read = ReadTextCheck,
            .run = [](Session&, const Command& c) -> std::optional<Failure> {
                if (CountLog(c.text) > 0) return std::nullopt;
                return Failure{"expected a log line containing " + Quote(c.text) + ", found none"};
            },
            .expectation = true,
        },
        {
            .words = "expect no-log",
            .usage = "expect no-log \"text\"",
            .meaning = "no log line since launch contains the text",
            .read = ReadTextCheck,
            .run = [](Session&, const Command& c) -> std::optional<Failure> {
                // Searches by itself and does not use CountLog, so that the failure can quote the
                // first line that should not be there.
                for (const vk::LogLine& line : vk::Log::GetLines())
                    if (line.text.find(c.text) != std::string::npos)
                        return Failure{"expected no log line containing " + Quote(c.text) +
                                       ", found " + Quote(line.text)};
                return std::nullopt;
            },
            .expectation = true,
        },
        {
            .words = "expect event",
            .usage = "expect event \"id\"",
            .meaning =
                "the analytics service accepted a design event with this identifier since launch",
            .read = ReadTextCheck,
            .run = [](Session& s, const Command& c) { return ExpectEvents(s, c, true); },
            .expectation = true,
            .needs = Needs::Analytics,
        },
        {
            .words = "expect url",
            .usage = "expect url \"text\"",
            .meaning = "the platform was asked to open an address containing the text",
            .read = ReadTextCheck,
            .run = [](Session& s, const Command& c) -> std::optional<Failure> {
                // Any address opened so far can satisfy the check, not just the latest. On failure
                // the latest is shown as a hint, and the empty test keeps back() from being called
                // on an empty list.
                const auto& urls = s.GetApp().GetPlatform().GetOpenedURLs();
                for (const std::string& url : urls)
                    if (url.find(c.text) != std::string::npos) return std::nullopt;
                return Failure{"expected an opened address containing " + Quote(c.text) +
                               ", found " +
                               (urls.empty() ? std::string("none") : Quote(urls.back()))};
            },
            .expectation = true,
        },
        {
            // "expect count" with no known count after it.
            .words = "expect count",
            .read =
                [](LineReader& r, Command&) {
                    return r.Fail(
                        "usage: expect count log|event \"text\" N, expect count loads N, "
                        "expect count ad-load KIND N");
                },
        },
        {
            .words = "expect count log",
            .usage = "expect count log \"text\" N",
            .meaning = "exactly N log lines since launch contain the text",
            .read = ReadCountCheck,
            .run = [](Session&, const Command& c) -> std::optional<Failure> {
                const int n = CountLog(c.text);
                // An exact match, so too many lines fail as well as too few: 3 matching lines fail
                // a wanted 2. The number was stored as a double by ReadCountCheck and is cast back
                // for the comparison.
                if (n == static_cast<int>(c.number)) return std::nullopt;
                return Failure{"expected " + std::to_string(static_cast<int>(c.number)) +
                               " log lines containing " + Quote(c.text) + ", found " +
                               std::to_string(n)};
            },
            .expectation = true,
        },
        {
            .words = "expect count event",
            .usage = "expect count event \"id\" N",
            .meaning = "exactly N accepted design events with this identifier",
            .read = ReadCountCheck,
            .run = [](Session& s, const Command& c) { return ExpectEvents(s, c, false); },
            .expectation = true,
            .needs = Needs::Analytics,
        },
        {
            .words = "expect count loads",
            .usage = "expect count loads N",
            .meaning = "scene loads since launch, the first included",
            .read =
                [](LineReader& r, Command& c) {
                    int64_t n = 0;
                    // There is no text here, so the line has 4 words and N stands at r[3], one
                    // place earlier than in the log and event counts.
                    if (!r.Need(4)) return false;
                    if (!LineReader::ParseInt(r[3], n) || n < 0)
                        return r.Fail("expect count loads: a whole number");
                    c.number = static_cast<double>(n);
                    return true;
                },
            .run = [](Session& s, const Command& c) -> std::optional<Failure> {
                const int n = s.GetWorld().GetLoadCount();
                // Must be exact. As the first load is included, a wanted 1 means that no further
                // scene has been loaded since launch, and a wanted 2 means one more load.
                if (n == static_cast<int>(c.number)) return std::nullopt;
                return Failure{"expected " + std::to_string(static_cast<int>(c.number)) +
                               " scene loads, found " + std::to_string(n)};
            },
            .expectation = true,
        },
    };
}

}  // namespace app::script
