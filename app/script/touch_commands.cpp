// Fingers on the screen, as a phone's touch screen gives them to the UI: the
// touch controls' joystick, look pad and buttons hear them as they would a
// player's. Positions are pixels of the 1280 x 720 screen `tap` uses, from
// the top-left. Also the check of an input axis, what the game reads.

#include <any>
#include <cmath>
#include <map>

#include "app/script/command.h"
#include "engine/input/input_system.h"
#include "engine/ui/ui_system.h"

namespace app::script {
namespace {

// Both readers check points against this size and Screen() gives it to the UI, so a script's
// coordinates reach the controls unscaled.
constexpr vk::Vec2 kScreen{1280, 720};
constexpr int kMaxFinger = 10;

// The readers store this in Command::data and RunFinger takes it out again. What is filled depends
// on `op`: Up uses only `finger`, Down and Move add `to`, and Drag needs every field.
struct FingerLine {
    enum class Op : uint8_t { Down, Move, Up, Drag } op = Op::Down;
    int finger = 1;
    vk::Vec2 from{}, to{};
    double seconds = 0;
};

// Where each finger was last, so a move carries its delta as a screen would.
std::map<int, vk::Vec2>& LastSeen() {
    // One map for the whole process, not one a session, so a finger put down by one line is still
    // known to the next. Down or a first Move adds an entry, Up removes it and `finger cancel`
    // empties the map.
    static std::map<int, vk::Vec2> last;
    return last;
}

bool ReadFinger(LineReader& r, Command& c) {
    const std::string usage = "usage: finger N down|move X Y, or finger N up";
    // Checked before anything else because r[1] and r[2] are read below, ahead of the word count
    // each op asks for.
    if (r.GetCount() < 3) return r.Fail(usage);
    int64_t n = 0;
    // The range is tested on the 64-bit value, so the later cast to int cannot cut a huge number
    // down to a valid finger.
    if (!LineReader::ParseInt(r[1], n) || n < 1 || n > kMaxFinger)
        return r.Fail("finger: \"" + r[1].text + "\" is not a finger from 1 to " +
                      std::to_string(kMaxFinger) + " (0 is the mouse and taps)");
    FingerLine line;
    line.finger = static_cast<int>(n);
    const std::string& op = r[2].text;
    if (op == "up") {
        if (!r.Need(3, usage)) return false;
        line.op = FingerLine::Op::Up;
    } else if (op == "down" || op == "move") {
        if (!r.Need(5, usage)) return false;
        double x = 0, y = 0;
        // The edges count as on the screen: 0 0 and 1280 720 are both accepted.
        if (!LineReader::ParseNumber(r[3], x) || !LineReader::ParseNumber(r[4], y) || x < 0 ||
            y < 0 || x > kScreen.x || y > kScreen.y)
            return r.Fail("finger: \"" + r[3].text + " " + r[4].text +
                          "\" is not a point of the 1280 x 720 screen");
        line.op = op == "down" ? FingerLine::Op::Down : FingerLine::Op::Move;
        line.to = {static_cast<float>(x), static_cast<float>(y)};
    } else {
        return r.Fail("finger: \"" + op + "\" is not down, move or up");
    }
    c.data = line;
    return true;
}

bool ReadDrag(LineReader& r, Command& c) {
    if (!r.Need(7)) return false;
    int64_t n = 0;
    if (!LineReader::ParseInt(r[1], n) || n < 1 || n > kMaxFinger)
        return r.Fail("drag: \"" + r[1].text + "\" is not a finger from 1 to " +
                      std::to_string(kMaxFinger));
    // Holds X1 Y1 X2 Y2 SECONDS, which are words 2 to 6 of the line.
    double v[5] = {};
    for (size_t k = 0; k < 5; ++k)
        if (!LineReader::ParseNumber(r[2 + k], v[k]))
            return r.Fail("drag: \"" + r[2 + k].text + "\" is not a number");
    // Even k is an X and odd k a Y. In `drag 1 100 700 100 800 1`, k = 3 holds 800, above 720, so
    // the message names "800".
    for (size_t k = 0; k < 4; ++k)
        if (v[k] < 0 || v[k] > (k % 2 == 0 ? kScreen.x : kScreen.y))
            return r.Fail("drag: \"" + r[2 + k].text + "\" is off the 1280 x 720 screen");
    // Zero seconds is accepted: RunFinger still gives such a drag one move and one frame.
    if (v[4] < 0 || v[4] > 3600) return r.Fail("drag: \"" + r[6].text + "\" is not a duration");
    FingerLine line;
    line.op = FingerLine::Op::Drag;
    line.finger = static_cast<int>(n);
    line.from = {static_cast<float>(v[0]), static_cast<float>(v[1])};
    line.to = {static_cast<float>(v[2]), static_cast<float>(v[3])};
    line.seconds = v[4];
    c.data = line;
    return true;
}

// Sets the size again for each pointer event, because GameWindow::Draw sets the UI to the
// drawable's pixels whenever it draws.
vk::UiSystem& Screen(Session& s) {
    vk::UiSystem& ui = s.GetApp().GetUi();
    ui.SetScreenSize(kScreen);
    return ui;
}

void Down(Session& s, int finger, vk::Vec2 at) {
    // Recorded even when an ad takes the touch, so a later move of this finger measures its delta
    // from here.
    LastSeen()[finger] = at;
    // A full-screen ad takes the touch, as the window's front end lets it.
    if (!s.GetApp().GetScreenCover().empty()) return;
    Screen(s).PointerDown(finger, at);
}

void Move(Session& s, int finger, vk::Vec2 to) {
    // A finger not seen before is entered at `to`, which makes its delta zero. Otherwise the old
    // position is kept for the subtraction: from 100,200 to 130,190 gives 30,-10.
    auto [it, added] = LastSeen().try_emplace(finger, to);
    const vk::Vec2 delta{to.x - it->second.x, to.y - it->second.y};
    it->second = to;
    Screen(s).PointerMove(finger, to, delta);
}

// A lift names no point, so it happens where the finger was last seen, or at 0,0 for a finger with
// no entry.
void Up(Session& s, int finger) {
    auto it = LastSeen().find(finger);
    const vk::Vec2 at = it == LastSeen().end() ? vk::Vec2{} : it->second;
    // `at` is a copy taken beforehand, since erasing invalidates the iterator.
    if (it != LastSeen().end()) LastSeen().erase(it);
    Screen(s).PointerUp(finger, at);
}

// Runs both `finger` and `drag`. The cast throws unless the data is exactly a FingerLine, which
// both readers store before they return true.
std::optional<Failure> RunFinger(Session& s, const Command& c) {
    const FingerLine& line = std::any_cast<const FingerLine&>(c.data);
    switch (line.op) {
        case FingerLine::Op::Down:
            Down(s, line.finger, line.to);
            break;
        case FingerLine::Op::Move:
            Move(s, line.finger, line.to);
            break;
        case FingerLine::Op::Up:
            Up(s, line.finger);
            break;
        case FingerLine::Op::Drag: {
            // One move before each frame, the last at the end point, then the lift.
            Down(s, line.finger, line.from);
            // Half a second at 60 fps is 30 frames. The minimum of 1 keeps a very short drag from
            // lifting without having moved.
            const int frames =
                std::max(1, static_cast<int>(std::lround(line.seconds * s.GetOptions().fps)));
            // Counting from 1 makes the last t exactly 1. Over 4 frames, x from 100 to 200 goes
            // 125, 150, 175, 200. A stopped session ends the loop early, and the finger is then
            // lifted where it got to.
            for (int n = 1; n <= frames && !s.IsStopped(); ++n) {
                const float t = static_cast<float>(n) / static_cast<float>(frames);
                Move(s, line.finger,
                     {line.from.x + (line.to.x - line.from.x) * t,
                      line.from.y + (line.to.y - line.from.y) * t});
                // Each move gets a frame of its own, so the game sees the path and not just its
                // end. Only Drag runs frames here; the other ops return at once.
                s.Frame();
            }
            Up(s, line.finger);
            break;
        }
    }
    return std::nullopt;
}

}  // namespace

// `finger cancel` has a reader of its own because ReadFinger refuses fewer than three words.
std::vector<CommandSpec> GetTouchCommands() {
    return {
        {
            .words = "finger",
            .usage = "finger N down|move X Y / finger N up",
            .meaning = "finger N (1-10) touches, moves to or lifts from the point X Y of the "
                       "1280 × 720 screen, from the top-left; as a touch screen gives it to the "
                       "on-screen controls (a full-screen ad takes a finger that lands)",
            .read = ReadFinger,
            .run = RunFinger,
        },
        {
            .words = "finger cancel",
            .usage = "finger cancel",
            .meaning = "every finger is cancelled, as focus lost or a full-screen ad does: each "
                       "control lets go, and a later `finger N up` reaches nothing",
            .read = [](LineReader& r, Command&) { return r.Need(2); },
            .run = [](Session& s, const Command&) -> std::optional<Failure> {
                // Forgets the positions along with the touches, so a finger's next move starts
                // with a zero delta and not one measured from before the cancel.
                LastSeen().clear();
                s.GetApp().GetUi().CancelAll();
                return std::nullopt;
            },
        },
        {
            .words = "drag",
            .usage = "drag N X1 Y1 X2 Y2 SECONDS",
            .meaning = "finger N lands on X1 Y1, moves evenly to X2 Y2 over that long (a move "
                       "before each frame) and lifts",
            .read = ReadDrag,
            .run = RunFinger,
        },
        {
            .words = "expect axis",
            .usage = "expect axis NAME VALUE [within E]",
            .meaning = "the input axis as the game reads it now, within E [1e-4]: held values "
                       "(`Horizontal`, `Vertical`); movement (`\"Mouse X\"`) counts within a "
                       "frame and reads 0 between frames",
            .read =
                [](LineReader& r, Command& c) {
                    // Four words without a tolerance, six with `within E`; five would be a
                    // `within` that lacks its number.
                    if (r.GetCount() != 4 && r.GetCount() != 6)
                        return r.Fail("usage: expect axis NAME VALUE [within E]");
                    c.text = r[2].text;
                    if (c.text.empty()) return r.Fail("expect axis: the axis has no name");
                    if (!LineReader::ParseNumber(r[3], c.number))
                        return r.Fail("expect axis: \"" + r[3].text + "\" is not a number");
                    double within = 1e-4;
                    // The count is tested first, so r[4] and r[5] are read only when they exist,
                    // and a four-word line keeps the default.
                    if (r.GetCount() == 6 && (r[4].text != "within" ||
                                              !LineReader::ParseNumber(r[5], within) || within < 0))
                        return r.Fail("expect axis: \"within E\" with E a number from 0");
                    // Stored as a double because the run step casts to exactly that type; a float
                    // here would make the cast throw.
                    c.data = within;
                    return true;
                },
            .run = [](Session& s, const Command& c) -> std::optional<Failure> {
                const float got = s.GetWorld().GetSystem<vk::InputSystem>().GetAxis(c.text);
                const double within = std::any_cast<double>(c.data);
                // The axis is a float and the expected value a double, so 0.7 differs by about
                // 1e-8 even when the game holds "the same" number. The default tolerance absorbs
                // that; `within 0` suits only values a float holds exactly, such as 0.5.
                if (std::fabs(got - c.number) <= within) return std::nullopt;
                return Failure{"expected the axis " + Quote(c.text) + " at " +
                               vk::Value::Float(c.number).ToString() + ", found " +
                               vk::Value::Float(got).ToString()};
            },
            .expectation = true,
        },
    };
}

}  // namespace app::script
