// The first-person player's commands: putting the player somewhere for a
// test, turning the view and walking as a thumb on the joystick would, and
// the expectation of being near something. They work on the one live
// PlayerController (kits/fps) and never move the player except `player at`.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "app/script/command.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/input/input_system.h"
#include "engine/nav/nav_mesh.h"
#include "engine/physics/collider.h"
#include "kits/fps/mouse_look.h"
#include "kits/fps/player_controller.h"

namespace app::script {
namespace {

// How a walk re-plans, turns and decides it is stuck.
constexpr float kReplanSeconds = 0.5f;
// Measured across the ground from the goal the current path was planned for, not from the goal of
// the frame before, so a slowly drifting target adds up to a new plan.
constexpr float kReplanMoved = 0.5f;     // metres the target moves
// A wider value lets the walk cut corners sooner, and a narrower one risks stepping past a corner
// between two frames. At 4 m/s and 60 frames a second a step is about 0.07 m.
constexpr float kCornerReached = 0.25f;  // metres from a path corner
constexpr float kStuckSeconds = 2;
// Must stay above the jitter of a player pushing against a wall, or the small changes there would
// keep resetting the stuck timer.
constexpr float kProgress = 0.1f;  // metres of path that count as progress
// At 60 frames a second this allows 9 degrees a frame, so a quarter turn takes 10 frames.
constexpr float kTurnRate = 540;   // degrees a second: a quick swipe
constexpr float kNearHeight = 2;   // metres: `expect near` is on the player's own floor

// What "player at" parsed. With hasPoint false the position comes from the command's target
// instead, and with hasYaw false the player keeps the way it faces.
struct PlayerAt {
    bool hasPoint = false;
    vk::Vec3 point{};
    bool hasYaw = false;
    float yaw = 0;
};

// The values used when the script leaves out "within" or "in": metres across the ground and
// seconds of game time.
struct WalkTo {
    double within = 1;
    double seconds = 60;
};

struct Move {
    float forward = 0, sideways = 0;
    double seconds = 0;
};

// snprintf never writes past the buffer and always ends the text, so huge coordinates are cut
// short rather than overflowing it.
std::string Format(vk::Vec3 p) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f)", static_cast<double>(p.x),
                  static_cast<double>(p.y), static_cast<double>(p.z));
    return buf;
}

std::string Metres(float d) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f m", static_cast<double>(d));
    return buf;
}

// %g drops needless zeros, so messages read "2 s" or "0.5 s".
std::string Seconds(double t) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g s", t);
    return buf;
}

// Distance across the ground; height is ignored. Points that differ by 3 in x and 4 in z are 5 m
// apart whether or not one is a floor above the other, which is why "expect near" checks height on
// its own.
float Flat(vk::Vec3 a, vk::Vec3 b) {
    return vk::Length(vk::Vec3{a.x - b.x, 0, a.z - b.z});
}

// Finds the player through the type registry and puts the command's name before any failure. On
// failure out is left as it was. Walk calls this again each frame rather than keep a pointer over
// a scene change.
std::optional<Failure> FindPlayer(Session& s, const std::string& command,
                                  vk::PlayerController*& out) {
    const vk::TypeInfo* type = vk::Registry::Get().Find<vk::PlayerController>();
    vk::Component* found = nullptr;
    if (!type) return Failure{command + ": PlayerController is not registered"};
    if (auto failure = s.LiveInstance(*type, found))
        return Failure{command + ": " + failure->message};
    out = static_cast<vk::PlayerController*>(found);
    return std::nullopt;
}

// The player's transform position is taken as the point at its feet; distances, paths and messages
// here all start from it.
vk::Vec3 GetFeet(const vk::PlayerController& player) {
    return player.GetTransform().GetPosition();
}

// Adds the bounds of the object's colliders, and its children's, to `all`.
void AddBounds(vk::GameObject& object, bool& any, vk::Bounds& all) {
    // The first collider's box replaces the default one instead of merging with it, so that box's
    // own contents never count. After that the box grows to hold both: 1 to 2 and 3 to 5 along an
    // axis give 1 to 5. A disabled collider is skipped, but the children are still visited.
    for (vk::Collider* c : object.GetComponents<vk::Collider>()) {
        if (!c->IsActiveAndEnabled()) continue;
        const vk::Bounds b = c->GetBounds();
        all = any ? vk::Bounds{vk::Min(all.min, b.min), vk::Max(all.max, b.max)} : b;
        any = true;
    }
    for (vk::Transform* child : object.GetTransform().GetChildren())
        AddBounds(child->GetGameObject(), any, all);
}

// The centre of what the target's colliders cover, else its position.
vk::Vec3 GetCentre(vk::GameObject& object) {
    bool any = false;
    vk::Bounds all;
    AddBounds(object, any, all);
    return any ? all.GetCenter() : object.GetTransform().GetPosition();
}

// The yaw, in degrees, of a direction on the ground (0 faces +z, 90 faces +x).
float YawOf(vk::Vec3 dir) {
    // The arguments are x then z, not the usual y then x, which makes the angle start at +z and
    // grow toward +x: (1, 0, 0) gives atan2(1, 0), or 90 degrees.
    return std::atan2(dir.x, dir.z) * vk::kRad2Deg;
}

// Reads the target and then the options as pairs of key and value in either order. "walk to door
// within 2 in 30" has 7 words; a valid line always has an odd number, so an even one means a key
// without its value.
bool ReadWalk(LineReader& r, Command& c) {
    const std::string usage = "walk to TARGET [within D] [in S]";
    if (r.GetCount() < 3 || r.GetCount() % 2 == 0) return r.Need(0, usage);
    if (!r.ReadTarget(r[2], false, c.target)) return false;
    WalkTo walk;
    bool within = false, in = false;
    for (size_t n = 3; n + 1 < r.GetCount(); n += 2) {
        double value = 0;
        const std::string& key = r[n].text;
        // The flags within and in record which keys were seen, and the conditional picks the one
        // for this key. A repeated key is refused rather than letting the later value win.
        if ((key != "within" && key != "in") || (key == "within" ? within : in))
            return r.Fail("walk to: \"" + key +
                          "\" is not within or in (each once); usage: " + usage);
        if (!LineReader::ParseNumber(r[n + 1], value) || value <= 0)
            return r.Fail("walk to: " + key + " \"" + r[n + 1].text +
                          "\" is not a positive number");
        (key == "within" ? walk.within : walk.seconds) = value;
        (key == "within" ? within : in) = true;
    }
    // Walk casts this back with any_cast, which throws if the stored type differs, so the type
    // here and there must change together.
    c.data = walk;
    return true;
}

// Lets go of the movement input whatever way the walk ends.
struct HeldAxes {
    vk::InputSystem& input;
    ~HeldAxes() {
        input.SetAxis(vk::InputSystem::kHorizontal, 0);
        input.SetAxis(vk::InputSystem::kVertical, 0);
    }
};

// The length of the path from the feet through the corners from `next` on.
float Remaining(vk::Vec3 feet, const std::vector<vk::Vec3>& corners, size_t next) {
    // Adds up the legs across the ground, starting at the feet. From (0, 0, 0) through corners at
    // (3, 0, 0) and (3, 0, 4) that is 3 + 4 = 7 m; once the first corner is passed it no longer
    // counts. Walk measures progress by this and not by straight distance, since a path round a
    // wall may first lead away from the target.
    float length = 0;
    vk::Vec3 from = feet;
    for (size_t n = next; n < corners.size(); ++n) {
        length += Flat(from, corners[n]);
        from = corners[n];
    }
    return length;
}

// Each pass finds the player and target anew, tests for arrival, plans if needed, checks the
// limits, sets the axes and runs one frame. The axes are set before Frame so that frame can use
// them, and HeldAxes zeroes them on whichever return ends the loop.
std::optional<Failure> Walk(Session& s, const Command& c) {
    const WalkTo& walk = std::any_cast<const WalkTo&>(c.data);
    const std::string name = "walk to " + c.target.text;
    vk::PlayerController* player = nullptr;
    if (auto failure = FindPlayer(s, name, player)) return failure;
    vk::GameObject* target = nullptr;
    if (auto failure = s.RequireObject(c.target, target)) return failure;
    vk::World& world = s.GetWorld();
    if (!vk::NavMesh::Exists(world)) return Failure{name + ": the scene has no navigation mesh"};

    vk::InputSystem& input = world.GetSystem<vk::InputSystem>();
    HeldAxes held{input};
    const float within = static_cast<float>(walk.within);
    std::vector<vk::Vec3> corners;
    size_t next = 0;
    vk::Vec3 planned{};
    float sincePlan = 0, elapsed = 0, sinceProgress = 0;
    // Infinity makes the first measured path count as progress, which sets the real starting
    // length.
    float best = std::numeric_limits<float>::infinity();
    bool hasPlan = false;

    while (true) {
        // A stopped session or app ends the walk without a failure of its own.
        if (s.IsStopped() || !s.GetApp().IsRunning()) return std::nullopt;
        // The player or the target may go with a scene change.
        if (auto failure = FindPlayer(s, name, player)) return failure;
        if (auto failure = s.RequireObject(c.target, target)) return failure;
        const vk::Vec3 feet = GetFeet(*player);
        const vk::Vec3 goal = target->GetTransform().GetPosition();
        // Tested before planning, so a player already close enough arrives without a path being
        // computed or a frame being run.
        if (Flat(feet, goal) <= within) return std::nullopt;

        // The first pass has no plan. After that a new path is made every half second, which also
        // corrects a player pushed off course, or sooner when the target has moved.
        if (!hasPlan || sincePlan >= kReplanSeconds || Flat(goal, planned) > kReplanMoved) {
            if (!vk::NavMesh::CalculatePath(world, feet, goal, corners)) {
                vk::NavMeshHit hit;
                // CalculatePath does not say which end was at fault. If no mesh lies within 2 m of
                // the feet the player is blamed, otherwise the target.
                if (!vk::NavMesh::SamplePosition(world, feet, hit, 2))
                    return Failure{name + ": the player at " + Format(feet) +
                                   " is off the navigation mesh"};
                return Failure{name + ": the target at " + Format(goal) +
                               " is off the navigation mesh, or no path reaches it from the "
                               "player at " +
                               Format(feet)};
            }
            // The path ends at the mesh's point nearest the target: too far is unreachable.
            if (Flat(corners.back(), goal) > within)
                return Failure{name + ": the target at " + Format(goal) +
                               " is off the navigation mesh: the nearest walkable point " +
                               Format(corners.back()) + " is " +
                               Metres(Flat(corners.back(), goal)) + " from it"};
            // The index belongs to the old corner list and must start over with the new one. The
            // loop below then skips corners the player already stands on, but stops at the last,
            // so corners[next] stays valid.
            next = 0;
            planned = goal;
            sincePlan = 0;
            hasPlan = true;
        }
        while (next + 1 < corners.size() && Flat(feet, corners[next]) < kCornerReached) ++next;

        const float remaining = Remaining(feet, corners, next);
        // Best moves only on a gain of more than 0.1 m. From a best of 7.00, a remaining length of
        // 6.95 changes nothing and 6.85 restarts the timer. Slow but steady gains still count,
        // because they add up against the same best.
        if (remaining < best - kProgress) {
            best = remaining;
            sinceProgress = 0;
        }
        if (sinceProgress >= kStuckSeconds)
            return Failure{name + ": stuck at " + Format(feet) + " for " + Seconds(kStuckSeconds) +
                           ", " + Metres(Flat(feet, goal)) + " from the target"};
        if (elapsed >= static_cast<float>(walk.seconds))
            return Failure{name + ": not within " + Metres(within) + " after " +
                           Seconds(walk.seconds) + "; the player stood at " + Format(feet) + ", " +
                           Metres(Flat(feet, goal)) + " from the target"};

        vk::Vec3 dir = corners[next] - feet;
        dir.y = 0;
        const float length = vk::Length(dir);
        // Standing right on the corner leaves no direction to normalize. The zero vector avoids a
        // division by zero and gives zero on both axes for this frame.
        dir = length > 1e-4f ? dir / length : vk::Vec3{};
        const float dt = static_cast<float>(s.GetApp().GetFrameStep());
        // Turn the view toward the way, as a swipe would: at most kTurnRate a second.
        if (auto* look = player->GetGameObject().GetComponent<vk::MouseLook>();
            look && look->IsTakingInput() && length > 1e-4f) {
            // The clamp limits the turn in both directions, so a target behind the player brings
            // the view round over several frames instead of one jump.
            const float turn = vk::DeltaAngle(look->GetYaw(), YawOf(dir));
            const float most = kTurnRate * dt;
            look->Turn(vk::Clamp(turn, -most, most), 0);
        }
        // The stick a thumb would hold: the way, relative to the view.
        const vk::Transform& body = player->GetTransform();
        // The axes move the body relative to where it faces, so the world direction is split along
        // its flattened forward and right. A way 30 degrees to the right of the view gives about
        // 0.5 horizontal and 0.87 vertical. The walk thus holds its course even while the view is
        // still turning.
        vk::Vec3 forward = body.GetForward(), right = body.GetRight();
        forward.y = right.y = 0;
        forward = vk::Normalize(forward);
        right = vk::Normalize(right);
        // Short of the last corner, the stick eases off so the walk does not overshoot.
        const float speed = player->running ? player->runSpeed : player->walkSpeed;
        // Eases only when the last corner is less than one frame's travel away. At 4 m/s and 60
        // frames a second a frame covers about 0.067 m; with 0.02 m left the stick is held at 0.3.
        // The test for a positive step avoids dividing by zero.
        const float ease = next + 1 == corners.size() && speed * dt > 0
                               ? std::min(1.0f, length / (speed * dt))
                               : 1;
        input.SetAxis(vk::InputSystem::kHorizontal,
                      vk::Clamp(vk::Dot(dir, right) * ease, -1.0f, 1.0f));
        input.SetAxis(vk::InputSystem::kVertical,
                      vk::Clamp(vk::Dot(dir, forward) * ease, -1.0f, 1.0f));

        s.Frame();
        // Read after Frame, so the timers grow by the length of the frame that has just run.
        const float step = world.GetClock().GetDeltaTime();
        elapsed += step;
        sincePlan += step;
        sinceProgress += step;
    }
}

}  // namespace

std::vector<CommandSpec> GetPlayerCommands() {
    return {
        {
            .words = "player at",
            .usage = "player at TARGET | player at X Y Z [YAW]",
            .meaning = "put the player's feet at the target's position or at X Y Z, facing YAW "
                       "degrees when given (0 faces +z); a test's set-up, never a walkthrough's",
            .read =
                [](LineReader& r, Command& c) {
                    const std::string usage = "player at TARGET | player at X Y Z [YAW]";
                    PlayerAt at;
                    // The number of words decides the form: 3 for a target, 5 for X Y Z, 6 with
                    // YAW. Four words fit neither and are refused.
                    if (r.GetCount() == 3) {
                        c.data = at;
                        return r.ReadTarget(r[2], false, c.target);
                    }
                    if (r.GetCount() != 5 && r.GetCount() != 6) return r.Need(0, usage);
                    // Word n goes to v[n - 2]. Without YAW v[3] stays 0, and hasYaw keeps that
                    // from being taken for a wish to face +z.
                    double v[4] = {};
                    for (size_t n = 2; n < r.GetCount(); ++n)
                        if (!LineReader::ParseNumber(r[n], v[n - 2]))
                            return r.Fail("player at: \"" + r[n].text + "\" is not a number");
                    at.hasPoint = true;
                    at.point = {static_cast<float>(v[0]), static_cast<float>(v[1]),
                                static_cast<float>(v[2])};
                    at.hasYaw = r.GetCount() == 6;
                    at.yaw = static_cast<float>(v[3]);
                    c.data = at;
                    return true;
                },
            .run = [](Session& s, const Command& c) -> std::optional<Failure> {
                const PlayerAt& at = std::any_cast<const PlayerAt&>(c.data);
                vk::PlayerController* player = nullptr;
                if (auto failure = FindPlayer(s, "player at", player)) return failure;
                vk::Vec3 feet = at.point;
                if (!at.hasPoint) {
                    vk::GameObject* object = nullptr;
                    if (auto failure = s.RequireObject(c.target, object)) return failure;
                    feet = object->GetTransform().GetPosition();
                }
                player->Teleport(feet);
                if (at.hasYaw) {
                    // With a MouseLook the yaw goes through it, keeping the pitch, so its own
                    // angles agree with the body. The transform is turned directly only when the
                    // player has none.
                    if (auto* look = player->GetGameObject().GetComponent<vk::MouseLook>())
                        look->SetLook(at.yaw, look->GetPitch());
                    else
                        player->GetTransform().SetRotation(vk::Euler(0, at.yaw, 0));
                }
                return std::nullopt;
            },
        },
        {
            .words = "look at",
            .usage = "look at TARGET",
            .meaning =
                "turn the view to the centre of the target's bounds as a swipe on the look "
                "pad would: the body's yaw and the camera's pitch, within MouseLook's limits",
            .read = [](LineReader& r,
                       Command& c) { return r.Need(3) && r.ReadTarget(r[2], false, c.target); },
            .run = [](Session& s, const Command& c) -> std::optional<Failure> {
                vk::PlayerController* player = nullptr;
                if (auto failure = FindPlayer(s, "look at", player)) return failure;
                vk::GameObject* object = nullptr;
                if (auto failure = s.RequireObject(c.target, object)) return failure;
                auto* look = player->GetGameObject().GetComponent<vk::MouseLook>();
                if (!look) return Failure{"look at: the player has no MouseLook"};
                // A finger could not turn the view in this state either, so the command fails
                // instead of forcing the angles.
                if (!look->IsTakingInput())
                    return Failure{
                        "look at: the view takes no look input now (MouseLook off, "
                        "or the player frozen)"};
                vk::Camera* eye = look->camera.Get();
                // Aims from the camera when there is one, since pitch worked out from the feet
                // would be wrong at eye height.
                const vk::Vec3 from =
                    eye ? eye->GetTransform().GetPosition() : player->GetTransform().GetPosition();
                const vk::Vec3 to = GetCentre(*object) - from;
                const float flat = vk::Length(vk::Vec3{to.x, 0, to.z});
                // A target straight above or below has no yaw of its own; atan2(0, 0) would swing
                // the view to +z, so the present yaw is kept.
                const float yaw = flat > 1e-4f ? YawOf(to) : look->GetYaw();
                // Flat is never negative, so the pitch stays between -90 and 90 degrees: 1 m up at
                // 1 m away gives 45.
                look->SetLook(yaw, std::atan2(to.y, flat) * vk::kRad2Deg);
                return std::nullopt;
            },
        },
        {
            .words = "walk to",
            .usage = "walk to TARGET [within D] [in S]",
            .meaning =
                "walk with the movement input (the joystick's axes, as a thumb would, the "
                "view turning as a swipe would) along the navigation mesh's path, re-planned "
                "as the target moves, until the player's feet are within D m of the target "
                "horizontally [1]; frames run meanwhile; fails after S seconds of game time "
                "[60], after 2 s without progress, or when the target is off the mesh, "
                "naming where the player stood",
            .read = ReadWalk,
            .run = Walk,
        },
        {
            .words = "move",
            .usage = "move F S SECONDS",
            .meaning = "hold the movement input at forward F and sideways S (-1..1) for SECONDS of "
                       "game time, then let go",
            .read =
                [](LineReader& r, Command& c) {
                    if (!r.Need(4)) return false;
                    double f = 0, side = 0, seconds = 0;
                    if (!LineReader::ParseNumber(r[1], f) || f < -1 || f > 1 ||
                        !LineReader::ParseNumber(r[2], side) || side < -1 || side > 1)
                        return r.Fail("move: F and S are numbers from -1 to 1");
                    if (!LineReader::ParseNumber(r[3], seconds) || seconds < 0)
                        return r.Fail("move: \"" + r[3].text +
                                      "\" is not a number of seconds (0 or more)");
                    c.data = Move{static_cast<float>(f), static_cast<float>(side), seconds};
                    return true;
                },
            .run = [](Session& s, const Command& c) -> std::optional<Failure> {
                const Move& move = std::any_cast<const Move&>(c.data);
                vk::World& world = s.GetWorld();
                // Created before the axes are set, so they return to zero however the run ends.
                HeldAxes held{world.GetSystem<vk::InputSystem>()};
                held.input.SetAxis(vk::InputSystem::kVertical, move.forward);
                held.input.SetAxis(vk::InputSystem::kHorizontal, move.sideways);
                // Summed frame times can fall just short of the asked time through rounding.
                // Without a thousandth of a frame's slack, 0.5 s at 60 frames a second could run
                // 31 frames instead of 30. A time of 0 runs none.
                const double slack = s.GetApp().GetFrameStep() * 1e-3;
                for (double t = 0;
                     t + slack < move.seconds && !s.IsStopped() && s.GetApp().IsRunning();
                     t += static_cast<double>(world.GetClock().GetDeltaTime()))
                    s.Frame();
                return std::nullopt;
            },
        },
        {
            .words = "expect near",
            .usage = "expect near TARGET D",
            .meaning = "the player's feet within D m of the target's position horizontally, and "
                       "within 2 m of its height",
            .read =
                [](LineReader& r, Command& c) {
                    if (!r.Need(4) || !r.ReadTarget(r[2], false, c.target)) return false;
                    if (!LineReader::ParseNumber(r[3], c.number) || c.number < 0)
                        return r.Fail("expect near: \"" + r[3].text +
                                      "\" is not a distance (0 or more)");
                    return true;
                },
            .run = [](Session& s, const Command& c) -> std::optional<Failure> {
                vk::PlayerController* player = nullptr;
                if (auto failure = FindPlayer(s, "expect near", player)) return failure;
                vk::GameObject* object = nullptr;
                if (auto failure = s.RequireObject(c.target, object)) return failure;
                const vk::Vec3 feet = GetFeet(*player);
                const vk::Vec3 at = object->GetTransform().GetPosition();
                const float flat = Flat(feet, at);
                // Both limits are inclusive. With D = 1, a player 0.8 m away across the ground but
                // 3 m below the target fails on height alone.
                if (flat <= static_cast<float>(c.number) && std::fabs(feet.y - at.y) <= kNearHeight)
                    return std::nullopt;
                return Failure{"expect near " + c.target.text + ": the player stands at " +
                               Format(feet) + ", " + Metres(flat) + " from " + Format(at) +
                               " across and " + Metres(std::fabs(feet.y - at.y)) + " in height"};
            },
            .expectation = true,
        },
    };
}

}  // namespace app::script
