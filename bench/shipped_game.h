#pragma once
// The shipped game, headless, for a benchmark: the build list of assets/,
// the platform services, a fresh data folder of its own (removed at the end)
// and the level to play stored before the launch, on the splash screen.
// The navigation mesh is read from its bake in assets/navmesh.

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/services.h"
#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/engine_types.h"
#include "engine/nav/nav_bake.h"
#include "engine/platform/app.h"
#include "engine/platform/platform.h"
#include "engine/scene/build_list.h"
#include "game/game.h"

namespace vkbench {

class ShippedGame {
public:
    static constexpr int kGameplayScene = 4;

    // `tag` names the data folder; on failure `app` is empty and `error` says why.
    ShippedGame(const std::string& tag, int level)
        : dir_(std::filesystem::temp_directory_path() /
               ("vessik-bench-" + tag + "-" + std::to_string(::getpid()))) {
        vk::Log::SetEcho(false);
        vk::RegisterEngineTypes();
        game::RegisterTypes();
        vk::Audio::SetAssetDir(VESSIK_ASSET_DIR);
        vk::SetNavMeshAssetDir(VESSIK_ASSET_DIR "/navmesh");
        std::vector<vk::SceneError> errors;
        auto list = vk::ReadBuildList(VESSIK_ASSET_DIR "/scenes/build-list.json", errors);
        if (!list || !errors.empty()) {
            error = "the build list does not read";
            return;
        }
        std::filesystem::remove_all(dir_);
        vk::AppOptions options;
        options.dataDir = (dir_ / "data").string();
        app = std::make_unique<vk::App>(options, std::make_unique<vk::HeadlessPlatform>(),
                                        vk::MakeSceneEntries(*list));
        app::InstallServices(*app);
        if (!app->Launch(&error,
                         [level](vk::App& a) { a.GetPrefs().SetInt("CurrentLevel", level); }))
            app.reset();
    }
    ~ShippedGame() {
        if (app) app->Kill();
        app.reset();
        vk::SetNavMeshAssetDir("");
        std::filesystem::remove_all(dir_);
    }
    ShippedGame(const ShippedGame&) = delete;
    ShippedGame& operator=(const ShippedGame&) = delete;

    // Scene 4 loaded now, set up for the stored level, and its first frame run.
    bool LoadGameplay() {
        if (!app || !app->GetWorld().LoadSceneNow(kGameplayScene, &error)) return false;
        app->Frame();
        return true;
    }

    std::string error;
    std::unique_ptr<vk::App> app;

private:
    std::filesystem::path dir_;
};

}  // namespace vkbench
