#include "game/progress/save_player_position.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/quaternion.h"
#include "engine/platform/app.h"

namespace game {
namespace {

std::string Key(std::string_view group, const char* axis) {
    return std::string(group) + axis;
}

vk::Vec3 Read(const vk::PrefStore& prefs, std::string_view group, float absent) {
    return {prefs.GetFloat(Key(group, "_X"), absent), prefs.GetFloat(Key(group, "_Y"), absent),
            prefs.GetFloat(Key(group, "_Z"), absent)};
}

void Write(vk::PrefStore& prefs, std::string_view group, vk::Vec3 value) {
    prefs.SetFloat(Key(group, "_X"), value.x);
    prefs.SetFloat(Key(group, "_Y"), value.y);
    prefs.SetFloat(Key(group, "_Z"), value.z);
}

}  // namespace

void SavePlayerPosition::LoadTransform() {
    const vk::PrefStore& prefs = vk::App::Get().GetPrefs();
    vk::Transform& transform = GetTransform();
    // Nothing saved yet is the identity pose: the origin, no turn and a
    // scale of 1. A scale of 0 would make the object vanish on a first run.
    transform.SetPosition(Read(prefs, PositionKey, 0.0f));
    // Euler() turns the degrees into radians by 0.017453292 and applies z, then x, then y.
    transform.SetRotation(vk::Euler(Read(prefs, RotationKey, 0.0f)));
    transform.SetLocalScale(Read(prefs, ScaleKey, 1.0f));
}

void SavePlayerPosition::SaveTransform() {
    vk::PrefStore& prefs = vk::App::Get().GetPrefs();
    const vk::Transform& transform = GetTransform();
    Write(prefs, PositionKey, transform.GetPosition());
    // Radians times 57.29578, each angle brought into 0 to 360.
    Write(prefs, RotationKey, transform.GetEulerAngles());
    Write(prefs, ScaleKey, transform.GetLocalScale());
    // The game's one explicit commit: it also writes the progress set since the last one.
    prefs.Commit();
}

}  // namespace game
