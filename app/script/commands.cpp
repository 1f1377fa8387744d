// The built-in commands that act on the game: the player's hands on the
// screen, the app's life, and a tester's reach into fields and methods.

#include <cstdio>

#include "app/script/command.h"
#include "app/script/trace.h"
#include "engine/input/input_system.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"

namespace app::script {
namespace {

// Builds the table of commands that change the game or the app. An entry pairs a read step, which
// turns the words of a script line into a Command, with a run step, which acts on the Session. The
// Command is what passes between the two, so shared fields such as text and number mean whatever
// that command's read step put there. Malformed words are refused while reading; a run step
// returns nullopt for success or a Failure that says what stood in the way. Run steps ask the
// Session for the app and world afresh, which matters because restart and kill relaunch between
// commands.
constexpr vk::Vec2 kScreen{1280, 720};

// Any word other than "offline" and "carrier" ends up as the local network, so "online" has no
// test of its own. The read step of the network command has to refuse unknown words first, or a
// misspelt "offlin" would count as online.
vk::NetworkReachability ToReachability(const std::string& name) {
    if (name == "offline") return vk::NetworkReachability::NotReachable;
    if (name == "carrier") return vk::NetworkReachability::ReachableViaCarrierDataNetwork;
    return vk::NetworkReachability::ReachableViaLocalAreaNetwork;
}

// A line of the command's words alone.
bool ReadNothing(LineReader& r, Command&) {
    // The count includes the command word itself: "back" alone is 1 word, "back now" is 2 and is
    // refused.
    return r.Need(1);
}

// Works through the reasons a touch could miss before sending one, so the failure names the first
// obstacle and no pointer event has gone out by then. The final word is the hit test, which finds
// what lies on top at the button's centre.
std::optional<Failure> Tap(Session& s, const Command& c) {
    vk::GameObject* object = nullptr;
    if (auto failure = s.RequireObject(c.target, object)) return failure;
    vk::Button* button = object->GetComponent<vk::Button>();
    // Taken before the button test because that failure message needs the path too.
    const std::string name = object->GetPath();
    if (!button) return Failure{"tap: " + name + " is not a button"};
    if (!object->IsActiveInHierarchy()) return Failure{"tap: the button " + name + " is inactive"};
    // The hierarchy test above covers the object and its parents; this one catches a button
    // component that is disabled on an active object.
    if (!button->IsActiveAndEnabled())
        return Failure{"tap: the button " + name + " is switched off"};
    if (!button->IsInteractable())
        return Failure{"tap: the button " + name + " is not interactable"};
    vk::UiSystem& ui = s.GetApp().GetUi();
    // The size has to be set before the rectangle is asked for and the hit test is made, so that
    // both work in the same 1280 by 720 coordinates. A button spanning x 600 to 680 and y 340 to
    // 380 is then touched at (640, 360).
    ui.SetScreenSize(kScreen);
    std::optional<vk::Rect> rect = ui.GetScreenRect(*object);
    if (!rect) return Failure{"tap: the button " + name + " is not on a shown canvas"};
    const vk::Vec2 centre = rect->GetCenter();
    // A full-screen ad takes every touch, as a finger would touch it.
    if (std::string cover = s.GetApp().GetScreenCover(); !cover.empty())
        return Failure{"tap: the touch at the centre of " + name + " lands on " + cover +
                       ", which covers the game"};
    vk::UiSystem::Hit hit = ui.HitTest(centre);
    // Compares identity, not mere presence: another button lying over this one fails the tap, and
    // so does a null hit.button, since button is known to be set here.
    if (hit.button != button) {
        // The graphic can be null when nothing is under the point, hence the fallback words in
        // place of a path.
        std::string lands =
            hit.graphic ? hit.graphic->GetGameObject().GetPath() : "nothing that takes a touch";
        return Failure{"tap: the touch at the centre of " + name + " lands on " + lands};
    }
    // Press and release use the same pointer and the same point with no frame between them, so the
    // touch cannot drift off the button or turn into a drag.
    ui.PointerDown(0, centre);
    ui.PointerUp(0, centre);
    return std::nullopt;
}

// The back key: what the topmost panel's back action does, between two frames as a tap's click.
std::optional<Failure> Back(Session& s, const Command&) {
    // A full-screen cover would receive the key in place of the game, so the command fails before
    // any panel can react.
    if (std::string cover = s.GetApp().GetScreenCover(); !cover.empty())
        return Failure{"back: the key goes to " + cover + ", which covers the game"};
    // No result is checked: a press that no panel answers still counts as success.
    s.GetApp().GetUi().PressBack();
    return std::nullopt;
}

// A script's reference value ("/Root/Child" or none) as the field wants it.
std::optional<Failure> ResolveValue(Session& s, const Command& c, vk::Value& out) {
    // Numbers, texts and other plain values go through unchanged. Only Object and Component values
    // need the world, because the script gives a path while the field stores an id, and the object
    // behind a path is known only at run time.
    out = c.value;
    if (c.value.kind != vk::ValueKind::Object && c.value.kind != vk::ValueKind::Component)
        return std::nullopt;
    vk::GameObject* object = nullptr;
    // The word "none" skips the lookup and leaves object null, which becomes an empty id below.
    // Any other path that finds nothing is a failure, so a mistyped path cannot quietly clear the
    // field.
    if (c.value.s != "none") {
        object = s.GetWorld().Find(c.value.s);
        if (!object) return Failure{"no object " + c.value.s};
    }
    if (c.value.kind == vk::ValueKind::Object) {
        out = vk::Value::Object(object ? object->GetId() : vk::ObjectId{});
        return std::nullopt;
    }
    vk::ComponentId id;
    if (object) {
        // The component looked for is the one the field is declared to hold, found in the registry
        // by the field's C++ type. If the field has no such type or the registry does not know it,
        // wanted is null and the message says "such" in place of a name.
        const vk::TypeInfo* wanted =
            c.field->type.cpp ? vk::Registry::Get().Find(*c.field->type.cpp) : nullptr;
        vk::Component* component = wanted ? object->GetComponent(*wanted) : nullptr;
        if (!component)
            return Failure{c.value.s + " has no " + (wanted ? wanted->name : "such") +
                           " component"};
        id = component->GetId();
    }
    // For "none" the id is still as it was default-constructed, since the block that fills it was
    // skipped.
    out = vk::Value::Component(id);
    return std::nullopt;
}

// Owner and value are both settled before the write, so a missing instance or an unknown path
// leaves the field untouched.
std::optional<Failure> Set(Session& s, const Command& c) {
    vk::Component* owner = nullptr;
    // A static field has no instance to look for; owner stays null and is passed on like that.
    if (!c.isStatic)
        if (auto failure = s.LiveInstance(*c.type, owner)) return failure;
    vk::Value value;
    if (auto failure = ResolveValue(s, c, value)) return failure;
    std::string error;
    if (!c.field->set(owner, value, &error)) return Failure{"set: " + error};
    return std::nullopt;
}

// Without a screenshot callback the line is skipped with a note and still succeeds, so the same
// script can run with or without a window.
std::optional<Failure> Screenshot(Session& s, const Command& c) {
    const RunnerOptions& options = s.GetOptions();
    if (!options.screenshot) {
        std::fprintf(stderr, "%s:%d: screenshot %s skipped: no window\n", s.GetFile().c_str(),
                     c.line, c.text.c_str());
        return std::nullopt;
    }
    std::string error;
    if (!options.screenshot(s.GetApp(), c.text, error)) return Failure{"screenshot: " + error};
    // Reached only once the picture has been taken, so skipped and failed screenshots leave no
    // trace entry. The fragment brings its own comma because it continues a list of fields.
    s.GetTrace().Write("screenshot", ",\"file\":" + Trace::Quote(c.text));
    return std::nullopt;
}

// The kind found while reading picks the setter, and with it the stored type: 42 goes through
// SetInt, 4.5 through SetFloat and "42" in quotes through SetString. That type matters later, as
// `expect pref` compares it too.
std::optional<Failure> SetPref(Session& s, const Command& c) {
    vk::PrefStore& prefs = s.GetApp().GetPrefs();
    switch (c.pref.kind) {
        case PrefValue::Kind::Int:
            prefs.SetInt(c.text, c.pref.intValue);
            break;
        case PrefValue::Kind::Float:
            prefs.SetFloat(c.text, c.pref.floatValue);
            break;
        case PrefValue::Kind::Text:
            prefs.SetString(c.text, c.pref.text);
            break;
        case PrefValue::Kind::Absent:
            break;
    }
    return std::nullopt;
}

}  // namespace

std::vector<CommandSpec> GetPlayCommands() {
    return {
        {
            .words = "wait",
            .usage = "wait SECONDS",
            .meaning = "run frames until SECONDS of real time have passed",
            .read =
                [](LineReader& r, Command& c) {
                    // The word count is checked before r[1] is touched; the other read steps here
                    // keep the same order.
                    if (!r.Need(2)) return false;
                    // Zero is accepted and runs no frame, because the loop's condition is false at
                    // once.
                    if (!LineReader::ParseNumber(r[1], c.number) || c.number < 0)
                        return r.Fail("wait: \"" + r[1].text +
                                      "\" is not a number of seconds (0 or more)");
                    return true;
                },
            .run = [](Session& s, const Command& c) -> std::optional<Failure> {
                vk::App& app = s.GetApp();
                vk::Clock& clock = s.GetWorld().GetClock();
                const double until = clock.GetRealtime() + c.number;
                // A thousandth of a frame absorbs rounding in the summed clock. With a step of
                // 1/60 s the slack is about 0.0000167 s: if 60 frames add up to 0.9999999, "wait
                // 1" ends there and does not run a 61st.
                const double slack = app.GetFrameStep() * 1e-3;
                // The wait also ends when the app quits or the session stops, and that is reported
                // as success, not as a failure.
                while (app.IsRunning() && !s.IsStopped() && clock.GetRealtime() + slack < until)
                    s.Frame();
                return std::nullopt;
            },
        },
        {
            .words = "frames",
            .usage = "frames N",
            .meaning = "run N frames",
            .read =
                [](LineReader& r, Command& c) {
                    int64_t n = 0;
                    if (!r.Need(2)) return false;
                    // The upper limit keeps the count within int and exact as a double, so storing
                    // it in number and casting it back in the run step loses nothing.
                    if (!LineReader::ParseInt(r[1], n) || n < 0 || n > 100000000)
                        return r.Fail("frames: \"" + r[1].text +
                                      "\" is not a whole number of frames");
                    c.number = static_cast<double>(n);
                    return true;
                },
            .run = [](Session& s, const Command& c) -> std::optional<Failure> {
                for (int n = 0; n < static_cast<int>(c.number) && !s.IsStopped(); ++n) s.Frame();
                return std::nullopt;
            },
        },
        {
            .words = "tap",
            .usage = "tap TARGET",
            .meaning = "a touch at the centre of the button on a 1280 × 720 screen; fails if the "
                       "button is "
                       "missing, inactive, not interactable, or the touch lands on something else "
                       "(named), a "
                       "full-screen ad included",
            .read = [](LineReader& r,
                       Command& c) { return r.Need(2) && r.ReadTarget(r[1], true, c.target); },
            .run = Tap,
        },
        {
            .words = "back",
            .usage = "back",
            .meaning = "the back key (Escape, a phone's back key, a controller's B): what the "
                       "screen's on-screen back or close does, through the back action of the "
                       "topmost panel that has one; nothing where none has one; fails while a "
                       "full-screen ad covers the game",
            .read = ReadNothing,
            .run = Back,
        },
        {
            .words = "call",
            .usage = "call Type.Method [N]",
            .meaning = "call a public method of the live `Type` (as a scene event would)",
            .read =
                [](LineReader& r, Command& c) {
                    // The argument is optional, so both lengths are allowed: "call Type.Method"
                    // has 2 words, "call Type.Method 3" has 3.
                    if (r.GetCount() != 2 && r.GetCount() != 3)
                        return r.Fail("usage: call Type.Method [N]");
                    return r.ReadCall(c);
                },
            .run = [](Session& s, const Command& c) -> std::optional<Failure> {
                vk::Component* owner = nullptr;
                if (!c.isStatic)
                    if (auto failure = s.LiveInstance(*c.type, owner)) return failure;
                // A call written without N passes 0.
                c.method->call(owner, c.argument.value_or(0));
                return std::nullopt;
            },
        },
        {
            .words = "set",
            .usage = "set Type.field VALUE",
            .meaning = "write a field of the live `Type`, or a static field",
            .read = [](LineReader& r,
                       Command& c) { return r.Need(3) && r.ReadFieldValue(r[1], r[2], true, c); },
            .run = Set,
        },
        {
            .words = "axis",
            .usage = "axis NAME VALUE",
            .meaning =
                "hold the named input axis (`Horizontal`, `Vertical`, `\"Mouse X\"`, `\"Mouse "
                "Y\"`) at "
                "VALUE, from -1 to 1, as a held key or stick would, until the script sets it again "
                "(`axis NAME 0` lets go); a `restart` or `kill` lets go of every axis",
            .read =
                [](LineReader& r, Command& c) {
                    if (!r.Need(3)) return false;
                    // A quoted empty name still counts as a word, so Need alone would let it
                    // through.
                    if (r[1].text.empty()) return r.Fail("axis: the axis has no name");
                    c.text = r[1].text;
                    // Both ends are allowed; 1.5 is refused while reading and is not clamped to 1.
                    if (!LineReader::ParseNumber(r[2], c.number) || c.number < -1 || c.number > 1)
                        return r.Fail("axis: \"" + r[2].text + "\" is not a number from -1 to 1");
                    return true;
                },
            .run = [](Session& s, const Command& c) -> std::optional<Failure> {
                // Held, as a key or a stick would be, until the script sets it again.
                s.GetWorld().GetSystem<vk::InputSystem>().SetAxis(c.text,
                                                                  static_cast<float>(c.number));
                return std::nullopt;
            },
        },
        {
            .words = "network",
            .usage = "network online|carrier|offline",
            .meaning = "reachability from now on",
            .read =
                [](LineReader& r, Command& c) {
                    if (!r.Need(2)) return false;
                    // The exact words are checked here because ToReachability takes anything
                    // unknown as online.
                    if (r[1].text != "online" && r[1].text != "carrier" && r[1].text != "offline")
                        return r.Fail("network: \"" + r[1].text +
                                      "\" is not online, carrier or offline");
                    c.text = r[1].text;
                    return true;
                },
            .run = [](Session& s, const Command& c) -> std::optional<Failure> {
                s.SetNetwork(ToReachability(c.text));
                return std::nullopt;
            },
            .prepares = true,
        },
        {
            .words = "background",
            .usage = "background",
            .meaning = "the app goes to the background: pause notifications, the store flushed; no "
                       "frames run "
                       "while away, real time passes",
            .read = ReadNothing,
            .run = [](Session& s, const Command&) -> std::optional<Failure> {
                s.GetApp().SetBackground(true);
                return std::nullopt;
            },
        },
        {
            .words = "foreground",
            .usage = "foreground",
            .meaning = "the app comes back from the background",
            .read = ReadNothing,
            .run = [](Session& s, const Command&) -> std::optional<Failure> {
                s.GetApp().SetBackground(false);
                return std::nullopt;
            },
        },
        {
            .words = "pref set",
            .usage = "pref set KEY VALUE",
            .meaning = "write the store: `42` int, `4.5` float, `\"text\"` text",
            .read =
                [](LineReader& r, Command& c) {
                    if (!r.Need(4)) return false;
                    c.text = r[2].text;
                    // The key is the third word and the value the fourth, as "pref" and "set" are
                    // counted separately. The false differs from `expect pref`, which passes true
                    // and also takes "absent".
                    return r.ReadPref(r[3], false, c.pref);
                },
            .run = SetPref,
            .prepares = true,
        },
        {
            // "pref" with anything but set after it.
            .words = "pref",
            .read = [](LineReader& r, Command&) { return r.Fail("usage: pref set KEY VALUE"); },
        },
        {
            .words = "restart",
            .usage = "restart",
            .meaning = "quit and launch again on the same data folder with fresh static state; the "
                       "`network` "
                       "and `ads` settings carry over",
            .read = ReadNothing,
            .run = [](Session& s, const Command&) -> std::optional<Failure> {
                // True asks for the orderly quit before the launch; kill passes false and so skips
                // the quit and its flush.
                s.Relaunch(true);
                return std::nullopt;
            },
        },
        {
            .words = "kill",
            .usage = "kill",
            .meaning = "`restart` without the quit and its flush",
            .read = ReadNothing,
            .run = [](Session& s, const Command&) -> std::optional<Failure> {
                s.Relaunch(false);
                return std::nullopt;
            },
        },
        {
            .words = "screenshot",
            .usage = "screenshot FILE",
            .meaning = "in a window: the frame as it stands now, as a PNG file (a path from the "
                       "current folder); "
                       "a file that cannot be written fails the line. Headless: skipped, with a "
                       "note on stderr",
            .read =
                [](LineReader& r, Command& c) {
                    if (!r.Need(2)) return false;
                    c.text = r[1].text;
                    // Refused while reading, so an empty name fails even in a headless run, where
                    // the run step would merely skip it.
                    if (c.text.empty()) return r.Fail("screenshot: the file name is empty");
                    return true;
                },
            .run = Screenshot,
        },
    };
}

}  // namespace app::script
