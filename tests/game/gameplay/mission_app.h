#pragma once
// The gameplay rules on a small mission ground (tests/fixtures/scenes/mission.json),
// opened as the app's only scene for one level: the player, the GameManager and
// UIManager with the HUD objects they switch, the guard and the Joker on the
// layer "Joker", items with glows, doors, cages and trigger volumes. Time
// advances only in Frames(n) and Run(seconds).

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "game/gameplay/game_manager.h"
#include "game/gameplay/ui_manager.h"
#include "kits/fps/interactable.h"
#include "kits/fps/mouse_look.h"
#include "kits/fps/player_controller.h"
#include "tests/game/game_app.h"

namespace missiontest {

inline std::string ReadFixture(std::string_view file) {
    std::ifstream in(std::string(VESSIK_SOURCE_DIR "/tests/fixtures/scenes/") + std::string(file));
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_FALSE(text.str().empty()) << file;
    return text.str();
}

class MissionApp : public gametest::GameApp {
public:
    // The mission ground for `level`, launched, with its first `frames` run
    // (by the third the references are found and the start pose applied).
    explicit MissionApp(int level, int frames = 3) {
        UseScenes({ReadFixture("mission.json")});
        auto observe = prepare;
        prepare = [observe, level](vk::App& launched) {
            if (observe) observe(launched);
            launched.GetPrefs().SetInt("CurrentLevel", level);
        };
        Launch();
        Frames(frames);
    }

    // The same scene loaded again for `level` in this launch: the mission
    // flags of Data stay as they are, as they do between levels of one run.
    void Reload(int level) {
        Prefs().SetInt("CurrentLevel", level);
        World().LoadScene(0);
        Frames(3);
    }

    game::GameManager& Gm() { return *game::GameManager::instance; }
    game::UIManager& Ui() { return *game::UIManager::instance; }
    vk::PlayerController& Player() { return *World().FindObjectOfType<vk::PlayerController>(); }
    vk::GameObject& At(std::string_view path) {
        vk::GameObject* object = World().Find(path);
        EXPECT_NE(object, nullptr) << path;
        if (!object) throw std::runtime_error("no " + std::string(path));
        return *object;
    }
    template <class T>
    T& Get(std::string_view path) {
        T* component = At(path).GetComponent<T>();
        EXPECT_NE(component, nullptr) << path;
        if (!component) throw std::runtime_error("nothing of that type on " + std::string(path));
        return *component;
    }
    bool Active(std::string_view path) { return At(path).IsActiveInHierarchy(); }
    bool Gone(std::string_view path) { return World().Find(path) == nullptr; }

    void Place(std::string_view path, vk::Vec3 position) {
        At(path).GetTransform().SetPosition(position);
    }
    // LevelWin and LevelFail freeze the player.
    bool Frozen() { return Player().frozen; }
    vk::Vec3 PlayerFeet() { return Player().GetTransform().GetPosition(); }
    // The player stands at `feet`, looking along `yaw` degrees, level.
    void PlacePlayer(vk::Vec3 feet, float yaw = 0) {
        Player().Teleport(feet);
        Player().GetGameObject().GetComponent<vk::MouseLook>()->SetLook(yaw, 0);
    }

    vk::Interactor& Hands() { return Get<vk::Interactor>("/Player/Camera"); }
    // Puts the object (switched on) so that the reticle, straight ahead of the
    // player's eye, rests on its first collider's centre from the next frame.
    void PutUnderReticle(std::string_view path) { PutUnderReticle(At(path)); }
    void PutUnderReticle(vk::GameObject& object) {
        object.SetActive(true);
        auto* look = Player().GetGameObject().GetComponent<vk::MouseLook>();
        look->SetLook(look->GetYaw(), 0);
        const vk::Transform& eye = At("/Player/Camera").GetTransform();
        const vk::Vec3 aim = eye.GetPosition() + eye.GetForward() * 1.2f;
        auto* collider = object.GetComponentInChildren<vk::Collider>();
        EXPECT_NE(collider, nullptr) << object.GetPath();
        if (!collider) return;
        vk::Transform& t = object.GetTransform();
        t.SetPosition(t.GetPosition() + (aim - collider->GetBounds().GetCenter()));
        Frames(1);
    }
    // The interact action on the object, as the Interact button would; false
    // when the reticle is on nothing.
    bool Interact(std::string_view path) { return Interact(At(path)); }
    bool Interact(vk::GameObject& object) {
        PutUnderReticle(object);
        return Hands().Interact();
    }
    // Looks down at the bare floor, so that the reticle rests on nothing.
    void LookAway() {
        auto* look = Player().GetGameObject().GetComponent<vk::MouseLook>();
        look->SetLook(look->GetYaw(), -80);
        Frames(1);
    }

    // Log lines containing `text` since launch.
    static int CountLog(std::string_view text) {
        int n = 0;
        for (const vk::LogLine& line : vk::Log::GetLines())
            if (line.text.find(text) != std::string::npos) ++n;
        return n;
    }
};

}  // namespace missiontest
