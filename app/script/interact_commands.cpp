// The player's interaction commands and expectations of the first-person kit:
// interact, drop, the game menu as a finger uses it, and what the hand, the
// inventory and the HUD show.

#include "app/script/command.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "kits/fps/game_menu.h"
#include "kits/fps/hud.h"
#include "kits/fps/interactable.h"
#include "kits/fps/inventory.h"
#include "kits/fps/pickup.h"

namespace app::script {
namespace {

constexpr vk::Vec2 kScreen{1280, 720};

// The one live component of a kit type, as `call` finds it.
template <class T>
std::optional<Failure> Live(Session& s, const char* command, T*& out) {
    // The lookup goes by T's registered type, and LiveInstance is asked for a component of that
    // type, which is what makes the static_cast below valid. On failure out keeps its old value,
    // so a caller must return before using it.
    const vk::TypeInfo* type = vk::Registry::Get().Find<T>();
    vk::Component* component = nullptr;
    if (!type) return Failure{std::string(command) + ": the first-person kit is not registered"};
    if (auto failure = s.LiveInstance(*type, component))
        return Failure{std::string(command) + ": " + failure->message};
    out = static_cast<T*>(component);
    return std::nullopt;
}

// A touch at the centre of the button, as `tap` makes it.
std::optional<Failure> Touch(Session& s, const std::string& what, vk::Button* button) {
    // The pointer may be null, from an unset button field of the menu or a slot object without a
    // Button. That ends here as a failure naming the part, for example "the game menu has no close
    // button".
    if (!button) return Failure{"menu: the game menu has no " + what};
    vk::GameObject& object = button->GetGameObject();
    const std::string name = object.GetPath();
    if (!object.IsActiveInHierarchy() || !button->IsActiveAndEnabled())
        return Failure{"menu: the " + what + " " + name + " is not shown"};
    if (!button->IsInteractable())
        return Failure{"menu: the " + what + " " + name + " is not interactable"};
    vk::UiSystem& ui = s.GetApp().GetUi();
    // Set ahead of GetScreenRect and HitTest, so the centre and the hit are both worked out for
    // kScreen and not for the size of some window.
    ui.SetScreenSize(kScreen);
    std::optional<vk::Rect> rect = ui.GetScreenRect(object);
    if (!rect) return Failure{"menu: the " + what + " " + name + " is not on a shown canvas"};
    const vk::Vec2 centre = rect->GetCenter();
    // GetScreenCover gives a name when something lies over the screen. The touch then counts as
    // landing on that, and the command fails before any pointer event is sent.
    if (std::string cover = s.GetApp().GetScreenCover(); !cover.empty())
        return Failure{"menu: the touch on " + name + " lands on " + cover};
    vk::UiSystem::Hit hit = ui.HitTest(centre);
    // Comparing the hit with the button itself catches a panel or another button lying over its
    // centre, even when the button is shown and interactable. A null hit.graphic means that
    // nothing at that point takes a touch.
    if (hit.button != button)
        return Failure{
            "menu: the touch at the centre of " + name + " lands on " +
            (hit.graphic ? hit.graphic->GetGameObject().GetPath() : "nothing that takes a touch")};
    // Down and up at one point with the same pointer id, 0, make one tap. Touch does not look at
    // the tap's effect; Menu does that after the open, close and slot touches.
    ui.PointerDown(0, centre);
    ui.PointerUp(0, centre);
    return std::nullopt;
}

// The menu command's reader stores one of these in Command::number, a double, and Menu casts it
// back. Small whole numbers survive that exactly: kDrop goes in as 2.0 and comes out as 2.
enum MenuAction { kOpen, kUse, kDrop, kClose };

// Performs each action as touches and reads the menu's state straight afterwards, with no frame
// run in between. The checks therefore pass only if the buttons' handlers change IsOpen and
// GetSelectedItem at once, during the pointer events.
std::optional<Failure> Menu(Session& s, const Command& c) {
    vk::GameMenu* menu = nullptr;
    if (auto failure = Live(s, "menu", menu)) return failure;
    const int action = static_cast<int>(c.number);
    // Opening is handled before the IsOpen test because it starts from a closed menu; close, use
    // and drop need the menu open already.
    if (action == kOpen) {
        if (auto failure = Touch(s, "open button", menu->openButton.Get())) return failure;
        if (!menu->IsOpen()) return Failure{"menu open: the menu did not open"};
        return std::nullopt;
    }
    if (!menu->IsOpen()) return Failure{"menu: the menu is not open"};
    if (action == kClose) {
        if (auto failure = Touch(s, "close button", menu->closeButton.Get())) return failure;
        if (menu->IsOpen()) return Failure{"menu close: the menu is still open"};
        return std::nullopt;
    }
    // Entry n is shown by slots[n], so the index found here picks the slot to touch, and
    // entries.size() stands for not found. The loop does not stop at a match, so of two entries
    // with the same name the later one is taken.
    const auto& entries = menu->GetEntries();
    size_t slot = entries.size();
    for (size_t n = 0; n < entries.size(); ++n)
        if (entries[n].itemName == c.text) slot = n;
    // An item can be listed and still have no slot: with 9 entries and 8 slots, the one at index 8
    // fails here. The size is tested before slots is indexed, so the order of these conditions
    // matters.
    if (slot == entries.size() || slot >= menu->slots.size() || !menu->slots[slot])
        return Failure{"menu: no slot shows " + Quote(c.text)};
    if (auto failure = Touch(s, "slot", menu->slots[slot]->GetComponent<vk::Button>()))
        return failure;
    // The use and drop touches carry no item name; the selection is what ties them to c.text.
    // Without this check, a tap that selected nothing could use or drop the item selected before.
    if (menu->GetSelectedItem() != c.text)
        return Failure{"menu: the slot did not select " + Quote(c.text)};
    // A touch that lands is the whole result. Whether the item left the inventory is not read
    // back, so a script states that with its own inventory expectation.
    return Touch(s, action == kUse ? "use button" : "drop button",
                 action == kUse ? menu->useButton.Get() : menu->dropButton.Get());
}

bool ReadNothing(LineReader& r, Command&) {
    return r.Need(1);
}

// "item" [N]: c.text and c.number (-1 for any).
bool ReadItem(LineReader& r, Command& c, bool count) {
    // The two words of the command count too, so a bare item makes 3 words and an item with N
    // makes 4. The fourth is allowed only when count is set, as it is for "expect inventory".
    if (r.GetCount() < 3 || r.GetCount() > (count ? 4u : 3u))
        return r.Need(count && r.GetCount() == 4 ? 4 : 3);
    // Both inventory expectations share this reader, so the message takes the command's name from
    // the line's first two words.
    if (!r[2].quoted) return r.Fail(r[0].text + " " + r[1].text + ": the item goes in quotes");
    c.text = r[2].text;
    // A negative number can't come from the script, since N must be at least 1, so -1 is free to
    // mean that no count was given.
    c.number = -1;
    if (r.GetCount() == 4) {
        int64_t n = 0;
        // The upper limit keeps N well inside int, to which the expectation casts it back from the
        // double.
        if (!LineReader::ParseInt(r[3], n) || n < 1 || n > 1000000)
            return r.Fail("expect inventory: \"" + r[3].text + "\" is not a count of 1 or more");
        c.number = static_cast<double>(n);
    }
    return true;
}

}  // namespace

std::vector<CommandSpec> GetInteractCommands() {
    return {
        {
            .words = "interact",
            .usage = "interact",
            .meaning = "the interact action (HUD interact button, key E, a controller's A): picks "
                       "up, opens or uses what the reticle is on; fails when the reticle is on "
                       "nothing",
            .read = ReadNothing,
            .run = [](Session& s, const Command&) -> std::optional<Failure> {
                vk::Interactor* hands = nullptr;
                if (auto failure = Live(s, "interact", hands)) return failure;
                // Interact's return value is the only sign of success. What the interaction did is
                // left to later expectations such as "expect held".
                if (!hands->Interact()) return Failure{"interact: the reticle is on nothing"};
                return std::nullopt;
            },
        },
        {
            .words = "drop",
            .usage = "drop",
            .meaning = "drop the held object (it falls and tosses as physics moves it); fails "
                       "when the hand is empty",
            .read = ReadNothing,
            .run = [](Session& s, const Command&) -> std::optional<Failure> {
                vk::Interactor* hands = nullptr;
                if (auto failure = Live(s, "drop", hands)) return failure;
                if (!hands->Drop()) return Failure{"drop: nothing is held"};
                return std::nullopt;
            },
        },
        {
            .words = "menu",
            .usage = "menu open|close / menu use|drop \"item\"",
            .meaning = "the inventory's game menu, as a finger would use it: taps its open or "
                       "close button, or the item's slot and then the use or drop button",
            .read =
                [](LineReader& r, Command& c) {
                    if (r.GetCount() < 2) return r.Need(2);
                    const std::string& action = r[1].text;
                    // Open and close take no item, so two words are enough and c.text stays unset;
                    // Menu returns for both before it reads the text.
                    if (action == "open" || action == "close") {
                        if (!r.Need(2)) return false;
                        c.number = action == "open" ? kOpen : kClose;
                        return true;
                    }
                    if (action != "use" && action != "drop")
                        return r.Fail("menu: \"" + action + "\" is not open, close, use or drop");
                    if (!r.Need(3)) return false;
                    if (!r[2].quoted) return r.Fail("menu " + action + ": the item goes in quotes");
                    c.number = action == "use" ? kUse : kDrop;
                    c.text = r[2].text;
                    return true;
                },
            .run = Menu,
        },
        {
            .words = "expect held",
            .usage = "expect held TARGET|none",
            .meaning = "the object in the player's hand",
            .read =
                [](LineReader& r, Command& c) {
                    if (!r.Need(3)) return false;
                    // Only the bare word none means an empty hand. A quoted "none" goes to
                    // ReadTarget instead, so an object of that name can still be asked for.
                    c.flag = !r[2].quoted && r[2].text == "none";
                    return c.flag || r.ReadTarget(r[2], false, c.target);
                },
            .run = [](Session& s, const Command& c) -> std::optional<Failure> {
                vk::Interactor* hands = nullptr;
                if (auto failure = Live(s, "expect held", hands)) return failure;
                vk::Pickup* held = hands->GetHeld();
                const std::string found = held ? held->GetGameObject().GetPath() : "none";
                if (c.flag) {
                    if (held) return Failure{"expected nothing held, found " + found};
                    return std::nullopt;
                }
                // The target is resolved after the none case has returned, because the reader
                // fills c.target only when the flag is false.
                vk::GameObject* wanted = nullptr;
                if (auto failure = s.RequireObject(c.target, wanted)) return failure;
                // Objects are compared by address, so another object with the same path as the
                // wanted one does not pass.
                if (!held || &held->GetGameObject() != wanted)
                    return Failure{"expected " + wanted->GetPath() + " held, found " + found};
                return std::nullopt;
            },
            .expectation = true,
        },
        {
            .words = "expect inventory",
            .usage = "expect inventory \"item\" [N]",
            .meaning = "the inventory holds that item (N of it)",
            .read = [](LineReader& r, Command& c) { return ReadItem(r, c, true); },
            .run = [](Session& s, const Command& c) -> std::optional<Failure> {
                vk::Inventory* inventory = nullptr;
                if (auto failure = Live(s, "expect inventory", inventory)) return failure;
                const int n = inventory->GetCount(c.text);
                // Without N, one or more is enough; with N the count must match exactly. Asking
                // for 3 when 5 are held fails, and so does asking for 3 when 2 are held.
                if (c.number < 0 ? n < 1 : n != static_cast<int>(c.number))
                    return Failure{"expected " +
                                   (c.number < 0 ? std::string("some")
                                                 : std::to_string(static_cast<int>(c.number))) +
                                   " of " + Quote(c.text) + " in the inventory, found " +
                                   std::to_string(n)};
                return std::nullopt;
            },
            .expectation = true,
        },
        {
            .words = "expect no-inventory",
            .usage = "expect no-inventory \"item\"",
            .meaning = "the inventory holds none of that item",
            .read = [](LineReader& r, Command& c) { return ReadItem(r, c, false); },
            .run = [](Session& s, const Command& c) -> std::optional<Failure> {
                vk::Inventory* inventory = nullptr;
                if (auto failure = Live(s, "expect no-inventory", inventory)) return failure;
                if (const int n = inventory->GetCount(c.text); n > 0)
                    return Failure{"expected no " + Quote(c.text) + " in the inventory, found " +
                                   std::to_string(n)};
                return std::nullopt;
            },
            .expectation = true,
        },
        {
            .words = "expect reticle",
            .usage = "expect reticle active|inactive",
            .meaning = "the HUD reticle's form: active over something to interact with",
            .read =
                [](LineReader& r, Command& c) {
                    if (!r.Need(3)) return false;
                    if (r[2].text != "active" && r[2].text != "inactive")
                        return r.Fail("expect reticle: \"" + r[2].text +
                                      "\" is not active or inactive");
                    c.flag = r[2].text == "active";
                    return true;
                },
            .run = [](Session& s, const Command& c) -> std::optional<Failure> {
                vk::Hud* hud = nullptr;
                if (auto failure = Live(s, "expect reticle", hud)) return failure;
                // The forms are compared as two booleans, so a mismatch means the HUD shows the
                // opposite of c.flag. When it is active against expectation, the label is added to
                // tell what the reticle is on.
                if (hud->IsReticleActive() != c.flag)
                    return Failure{std::string("expected the reticle ") +
                                   (c.flag ? "active" : "inactive") + ", found it " +
                                   (c.flag ? "inactive" : "active on " + Quote(hud->GetLabel()))};
                return std::nullopt;
            },
            .expectation = true,
        },
        {
            .words = "expect label",
            .usage = "expect label \"text\"",
            .meaning = "the interaction label the HUD shows (`\"\"`: none)",
            .read =
                [](LineReader& r, Command& c) {
                    if (!r.Need(3)) return false;
                    if (!r[2].quoted) return r.Fail("expect label: the text goes in quotes");
                    c.text = r[2].text;
                    return true;
                },
            .run = [](Session& s, const Command& c) -> std::optional<Failure> {
                vk::Hud* hud = nullptr;
                if (auto failure = Live(s, "expect label", hud)) return failure;
                // The whole text must match, with case and spaces. An empty c.text passes only
                // while GetLabel is empty too.
                if (hud->GetLabel() != c.text)
                    return Failure{"expected the label " + Quote(c.text) + ", found " +
                                   Quote(hud->GetLabel())};
                return std::nullopt;
            },
            .expectation = true,
        },
    };
}

}  // namespace app::script
