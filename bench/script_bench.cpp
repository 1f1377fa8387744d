// Frames per second of a headless play-script run on a menu scene.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/script/runner.h"
#include "engine/core/log.h"
#include "engine/engine_types.h"
#include "engine/scene/build_list.h"
#include "game/game.h"

namespace {

namespace fs = std::filesystem;

// A menu as the game's screens are made: a canvas, a backdrop, a title and
// a dozen buttons with labels.
std::string MenuScene() {
    std::string buttons;
    for (int n = 0; n < 12; ++n) {
        // The comma goes before each button but the first, so the joined text is valid inside a
        // JSON array.
        if (n) buttons += ",";
        // x runs from -500 for button 0 in steps of 90, so button 11 sits at -500 + 11 * 90 = 490.
        buttons += R"({"name": "Button)" + std::to_string(n) +
                   R"(", "rect": {"anchoredPosition": [)" + std::to_string(-500 + n * 90) +
                   R"(, -200], "sizeDelta": [80, 80]},
          "components": [{"type": "Image"}, {"type": "Button"}],
          "children": [{"name": "Label", "components": [{"type": "Text", "fields": {"text": "Level"}}]}]})";
    }
    // The Title entry ends in a comma and the buttons follow it directly, so the JSON holds only
    // while there is at least one button.
    return R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Backdrop", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
         "components": [{"type": "Image"}]},
        {"name": "Title", "components": [{"type": "Text", "fields": {"text": "Vessik"}}]},)" +
           buttons + "]}]}";
}

void BM_ScriptFramesOnMenu(benchmark::State& state) {
    vk::Log::SetEcho(false);
    vk::RegisterEngineTypes();
    game::RegisterTypes();
    // The process id in the name keeps two runs at the same time out of each other's folder.
    const fs::path dir =
        fs::temp_directory_path() / ("vessik-bench-script-" + std::to_string(::getpid()));
    fs::create_directories(dir / "data");
    // The stream is a temporary: it is flushed and closed at the end of this statement, before the
    // scene is read.
    std::ofstream(dir / "menu.json") << MenuScene();
    std::vector<vk::SceneEntry> scenes = {
        vk::MakeSceneEntry("Menu", (dir / "menu.json").string(), dir.string())};
    app::script::RunnerOptions options;
    options.dataDir = (dir / "data").string();
    // The lambda refers to options and scenes instead of copying them, so both must outlive the
    // runs below. It reads dataDir when called, not here.
    options.makeApp = [&] {
        vk::AppOptions o;
        o.dataDir = options.dataDir;
        return std::make_unique<vk::App>(o, std::make_unique<vk::HeadlessPlatform>(), scenes);
    };
    const int frames = static_cast<int>(state.range(0));
    std::vector<app::script::ScriptError> errors;
    // With the argument 20000 the script reads "frames 20000", then "expect scene 0", the index of
    // the one entry in scenes.
    app::script::Script script = app::script::ReadScript(
        "frames " + std::to_string(frames) + "\nexpect scene 0\n", "bench.play", errors);
    // The whole RunScript call is timed, so whatever it does around the frames counts too.
    for (auto _ : state) {
        app::script::RunResult result = app::script::RunScript(script, options);
        if (result.status != 0) state.SkipWithError(result.message.c_str());
    }
    // kIsRate divides the total by the measured seconds: 5 iterations of 20000 frames in 2 s give
    // 50,000.
    state.counters["frames_per_second"] =
        benchmark::Counter(static_cast<double>(frames) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
    fs::remove_all(dir);
}
BENCHMARK(BM_ScriptFramesOnMenu)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace
