// Scene loading: each shipped scene of the build list and generated scenes of
// 300 and 2,000 objects, from the file on disk to the objects created (read,
// parse, prefab expansion, checks, instantiation and the creation steps), and
// the parts of it alone. A fresh world per load; its set-up and teardown are
// not timed.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/host_app.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/engine_types.h"
#include "engine/platform/app.h"
#include "engine/scene/build_list.h"
#include "engine/scene/scene_file.h"
#include "game/game.h"

namespace {

using Clock = std::chrono::steady_clock;

// The path constants build on one another, and the build list is read while the globals below are
// still being initialised. Globals in one source file are initialised from top to bottom, so these
// three must stay in this order and above kShippedScenesRegistered.
const std::string kAssets = VESSIK_ASSET_DIR;
const std::string kPrefabDir = kAssets + "/prefabs";
const std::string kBuildList = kAssets + "/scenes/build-list.json";

// Can be called any number of times: both statics are built on the first call only, the type
// registration before the host app. The host then lives until the process exits, so it is there
// for each scene made by a later benchmark.
void Setup() {
    static const bool done = [] {
        vk::Log::SetEcho(false);
        vk::RegisterEngineTypes();
        game::RegisterTypes();
        return true;
    }();
    (void)done;
    // The selection screens read the unlock tables from the running app as they are made.
    static app::HostApp host("scene-bench");
}

// Joins at most the first three errors with "; ", so a badly broken scene still gives a readable
// message. With an empty list it falls back to a fixed text, so the benchmark's error is not
// blank.
std::string Describe(const std::vector<vk::SceneError>& errors) {
    std::string text;
    for (size_t n = 0; n < errors.size() && n < 3; ++n)
        text += (n ? "; " : "") + errors[n].ToString();
    return text.empty() ? "the scene did not load" : text;
}

double Seconds(Clock::time_point start, Clock::time_point end) {
    return std::chrono::duration<double>(end - start).count();
}

// ---- generated scenes ----

// The UI components (buttons with bindings and graphic references, texts,
// images) join the mix once the engine registers them.
bool HasUiTypes() {
    // All four are required together because the UI variant of the generated scene uses each of
    // them. The answer depends on what is registered at the time of the call, so Setup has to come
    // first.
    const vk::Registry& registry = vk::Registry::Get();
    return registry.Find("Canvas") && registry.Find("Image") && registry.Find("Text") &&
           registry.Find("Button");
}

// `text` with each '$' replaced by the next of `args` (JSON has no '$' here).
std::string Fill(std::string_view text, std::initializer_list<std::string_view> args) {
    // Only `text` is scanned, not what is put in, so an argument goes in exactly as given, such as
    // a whole list of bindings. A '$' left after the arguments run out is copied as it is. The
    // arguments are views, often of temporaries in the call; they live until the full expression
    // ends, and the result is a string of its own by then.
    std::string out;
    out.reserve(text.size() + 64);
    auto arg = args.begin();
    for (char ch : text) {
        if (ch == '$' && arg != args.end())
            out += *arg++;
        else
            out += ch;
    }
    return out;
}

std::string Vec(double x, double y) {
    char buf[64];
    // %g writes no trailing zeros: Vec(0, 0.75) gives "[0, 0.75]" and Vec(20, 0) gives "[20, 0]".
    std::snprintf(buf, sizeof buf, "[%g, %g]", x, y);
    return buf;
}

std::string Vec(double x, double y, double z) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "[%g, %g, %g]", x, y, z);
    return buf;
}

// A scene of exactly `count` objects shaped like a game screen: a canvas tree
// four levels deep (canvas, panels, groups, widgets; buttons add a fifth with
// their label), a level root of transformed props, and a manager.
class SceneGenerator {
public:
    // `count` is the number of objects still to be written, and every writer below draws on it.
    // `ui` chooses between widgets with UI components and bare rects.
    SceneGenerator(int count, bool ui) : left_(count), ui_(ui) {}

    std::string Write() {
        // One generator writes one scene: the budget is used up by the end, and the serial and the
        // remembered names are not reset.
        out_ = "{\"name\": \"Generated\", \"objects\": [\n";
        Take();
        out_ += R"({"name": "Manager", "components": [{"type": "ScenePlaceholder", )"
                R"("fields": {"screen": "Generated"}}]})";
        // A fifth of what remains after the manager goes to the level, the rest to the canvas. For
        // 300 objects: 299 remain, 59 go to the level and 240 to the canvas. The canvas has to use
        // its share exactly, since the level simply takes whatever is left.
        const int props = left_ / 5;
        if (left_ > props) {
            out_ += ",\n";
            WriteCanvas(left_ - props);
        }
        if (left_ > 0) {
            out_ += ",\n";
            WriteLevel(left_);
        }
        out_ += "\n]}\n";
        return out_;
    }

private:
    void Take() {
        // Call it once for each object, before its name is made. left_ + serial_ then stays equal
        // to the requested count, and serial_ is a number no other object has.
        --left_;
        ++serial_;
    }

    void WriteCanvas(int budget) {
        // The value of left_ at which the canvas has used its budget: with 299 left and a budget
        // of 240 it is 59. The nested writers all get this same limit and check it before each
        // child, so the tree can end in the middle of a panel or group and still be closed
        // properly.
        const int stop = left_ - budget;
        Take();
        out_ += R"({"name": "Canvas", "layer": "UI", )"
                R"("rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]})";
        if (ui_)
            out_ += R"(, "components": [{"type": "Canvas", "fields": )"
                    R"({"referenceResolution": [1280, 720], "matchWidthOrHeight": 0.5}}])";
        out_ += ", \"children\": [\n";
        for (int panel = 0; left_ > stop; ++panel) {
            // The separator is written before every element but the first, since JSON allows no
            // comma after the last one. The other loops here do the same.
            if (panel) out_ += ",\n";
            WritePanel(panel, stop);
        }
        out_ += "\n]}";
    }

    void WritePanel(int panel, int stop) {
        Take();
        // Kept in a member because the buttons further down build absolute paths from it. Only the
        // first panel is written as active.
        panelName_ = "Panel" + std::to_string(panel);
        out_ +=
            Fill(R"({"name": "$", "layer": "UI", "active": $, )"
                 R"("rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-40, -40]})",
                 {panelName_, panel == 0 ? "true" : "false"});
        if (ui_) out_ += R"(, "components": [{"type": "Image", "fields": {"color": "#202838e0"}}])";
        out_ += ", \"children\": [\n";
        for (int group = 0; group < 4 && left_ > stop; ++group) {
            if (group) out_ += ",\n";
            WriteGroup(group, stop);
        }
        out_ += "\n]}";
    }

    void WriteGroup(int group, int stop) {
        Take();
        // The four groups split the panel into equal bands from the top down: group 1 has top 0.75
        // and so is anchored from 0.5 to 0.75.
        const double top = 1.0 - group * 0.25;
        groupName_ = "Group" + std::to_string(group);
        out_ +=
            Fill(R"({"name": "$", "layer": "UI", )"
                 R"("rect": {"anchorMin": $, "anchorMax": $, "sizeDelta": [0, 0]}, "children": [)",
                 {groupName_, Vec(0, top - 0.25), Vec(1, top)});
        out_ += "\n";
        // Buttons refer to the label as "../name", which only reaches a sibling. A name kept from
        // the previous group would point at nothing here.
        lastLabel_.clear();
        for (int widget = 0; widget < 8 && left_ > stop; ++widget) {
            if (widget) out_ += ",\n";
            WriteWidget(widget, stop);
        }
        out_ += "\n]}";
    }

    void WriteWidget(int widget, int stop) {
        Take();
        // Taken right after Take, so it is this widget's own number. It is a copy: the extra Take
        // for a button's label does not change it.
        const std::string n = std::to_string(serial_);
        const std::string at = Vec(-300 + widget * 80, 120 - widget * 30);
        // A full group has eight widgets, so kinds 0 to 2 come twice, the marker once and the
        // button once, at widget 4.
        switch (widget % 5) {
            case 0:
                lastLabel_ = "Label" + n;
                out_ += Fill(R"({"name": "$", "layer": "UI", )"
                             R"("rect": {"anchoredPosition": $, "sizeDelta": [240, 40]})",
                             {lastLabel_, at});
                if (ui_)
                    out_ +=
                        Fill(R"(, "components": [{"type": "Text", "fields": )"
                             R"({"text": "Label $", "fontSize": 24, "alignment": "MiddleLeft"}}])",
                             {n});
                out_ += "}";
                break;
            case 1:
                out_ +=
                    Fill(R"({"name": "Item$", "layer": "UI", "rect": {"anchorMin": [0.1, 0.2], )"
                         R"("anchorMax": [0.3, 0.8], "pivot": [0, 0.5], "sizeDelta": [0, 0]}, )"
                         R"("components": [{"type": "ScenePlaceholder", )"
                         R"("fields": {"screen": "item $"}}]})",
                         {n, n});
                break;
            case 2:
                out_ += Fill(R"({"prefab": "screen-placeholder", "name": "Slot$", "layer": "UI", )"
                             R"("rect": {"anchoredPosition": $}, "components": )"
                             R"([{"type": "ScenePlaceholder", "fields": {"screen": "slot $"}}]})",
                             {n, at, n});
                break;
            case 3:
                out_ += Fill(R"({"name": "Marker$", "tag": "Marker", "active": $, )"
                             R"("transform": {"position": $, "scale": [2, 2, 1]}, )"
                             R"("rect": {"sizeDelta": [64, 64]}})",
                             {n, serial_ % 2 ? "true" : "false", Vec(widget, 0, 1)});
                break;
            default:
                // The widget itself is already counted, but a button's label needs one object
                // more. When the budget has just run out, a spacer is written instead, which keeps
                // the total exact.
                if (ui_ && left_ > stop)
                    WriteButton(n, at);
                else
                    out_ += Fill(R"({"name": "Spacer$", "layer": "UI", )"
                                 R"("rect": {"anchoredPosition": $, "sizeDelta": [16, 16]}})",
                                 {n, at});
                break;
        }
    }

    // A button with its own image as the graphic it tints, bindings to
    // objects around it, and a label child (one object more).
    void WriteButton(const std::string& n, const std::string& at) {
        // The bindings cover an absolute path to the button's own panel, a relative path to the
        // latest label of the group and, for every button but the first, a call on another button.
        std::string bindings = Fill(R"({"target": "/Canvas/$", "setActive": false})", {panelName_});
        if (!lastLabel_.empty())
            bindings += Fill(R"(, {"target": "../$", "setActive": true})", {lastLabel_});
        // The first button of the scene has none to call, so it only records its path. Each later
        // one calls Click on that button, often across panels, which makes the path lead through
        // the whole tree.
        if (!firstButton_.empty())
            bindings += Fill(R"(, {"target": "$", "call": "Button.Click"})", {firstButton_});
        else
            firstButton_ = "/Canvas/" + panelName_ + "/" + groupName_ + "/Button" + n;
        Take();
        out_ += Fill(R"({"name": "Button$", "layer": "UI", )"
                     R"("rect": {"anchoredPosition": $, "sizeDelta": [200, 60]}, "components": [)"
                     R"({"type": "Image", "fields": {"color": [0.2, 0.5, 0.9, 1]}}, )"
                     R"({"type": "Button", "fields": {"targetGraphic": ".", )"
                     R"("colors": {"pressedColor": "#c0c0c0"}, "onClick": [$]}}], )"
                     R"("children": [{"name": "Label", "layer": "UI", )"
                     R"("rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}, )"
                     R"("components": [{"type": "Text", "fields": {"text": "Press $"}}]}]})",
                     {n, at, bindings, n});
    }

    void WriteLevel(int budget) {
        Take();
        out_ += R"({"name": "Level", "transform": {"position": [0, 0, 0]}, "children": [)";
        out_ += "\n";
        // The level object itself took one of the budget, so a budget of 59 leaves 58 props.
        for (int prop = 0; prop < budget - 1; ++prop) {
            Take();
            if (prop) out_ += ",\n";
            const std::string n = std::to_string(serial_);
            // Props stand in rows of 20 and turn by 15 degrees each, starting over at 360: prop 45
            // is at [5, 0, 2] with a yaw of 675 % 360 = 315.
            out_ += Fill(R"({"name": "Prop$", "transform": {"position": $, "rotation": $, )"
                         R"("scale": [1, 1.5, 1]})",
                         {n, Vec(prop % 20, 0, prop / 20), Vec(0, prop * 15 % 360, 0)});
            // The object is still open here: the text above closes only its transform, so the
            // component list can follow before the final brace.
            if (prop % 3 == 0)
                out_ += Fill(R"(, "components": [{"type": "ScenePlaceholder", )"
                             R"("fields": {"screen": "prop $"}}])",
                             {n});
            out_ += "}";
        }
        out_ += "\n]}";
    }

    // Objects still to be written; only Take changes it.
    int left_;
    bool ui_;
    int serial_ = 0;
    std::string out_;
    std::string panelName_;
    std::string groupName_;
    // The latest label in the current group, empty until there is one.
    std::string lastLabel_;
    // Absolute path of the scene's first button, set once and kept for the whole scene.
    std::string firstButton_;
};

// Written once per size to a temporary file, removed at exit.
class GeneratedScenes {
public:
    ~GeneratedScenes() {
        // The error_code overload does not throw on a file system error, which matters in a
        // destructor that runs at exit.
        std::error_code ec;
        for (const auto& [count, path] : paths_) std::filesystem::remove(path, ec);
    }

    const std::string& Get(int count) {
        auto it = paths_.find(count);
        if (it != paths_.end()) return it->second;
        // The process id in the name keeps two benchmark runs at the same time from writing or
        // removing each other's files.
        const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                           ("vessik-bench-scene-" + std::to_string(count) + "-" +
                                            std::to_string(::getpid()) + ".json");
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before a caller opens the path.
        std::ofstream(path, std::ios::binary) << SceneGenerator(count, HasUiTypes()).Write();
        // The reference stays valid when other sizes are added later, because std::map does not
        // move its elements.
        return paths_[count] = path.string();
    }

private:
    std::map<int, std::string> paths_;
};

const std::string& GeneratedScene(int count) {
    // Shared by all the generated benchmarks, so each size is written once and they all measure
    // the same file.
    static GeneratedScenes scenes;
    return scenes.Get(count);
}

// ---- the measurements ----

// Load and Instantiate, and the scene file freed as the game frees it after
// the build.
void MeasureLoad(benchmark::State& state, const std::string& path) {
    Setup();
    size_t objects = 0;
    for (auto _ : state) {
        auto world = std::make_unique<vk::World>();
        std::vector<vk::SceneError> errors;
        const Clock::time_point start = Clock::now();
        std::unique_ptr<vk::SceneFile> scene = vk::SceneFile::Load(path, kPrefabDir, errors);
        // Remembered before the reset below, because the scene is already freed when the failure
        // is checked after the clock stops.
        const bool loaded = scene != nullptr;
        if (loaded) scene->Instantiate(*world);
        scene.reset();
        const Clock::time_point end = Clock::now();
        if (!loaded) {
            // SkipWithError does not leave a range-based loop by itself, so the break is needed.
            state.SkipWithError(Describe(errors).c_str());
            break;
        }
        objects = world->GetObjectCount();
        // Teardown and log clearing come after the end time is taken. Clearing last also covers
        // what the teardown may have logged.
        world->DestroyAll();
        world.reset();
        vk::Log::Clear();
        // Counts only if the benchmark is registered with UseManualTime; otherwise the library's
        // own timer would include the world's set-up and teardown.
        state.SetIterationTime(Seconds(start, end));
    }
    // Items are objects, so the reported rate is objects per second and scenes of different sizes
    // can be compared.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(objects));
    state.counters["objects"] = static_cast<double>(objects);
}

// Read, parse, expand and check alone: no world.
void MeasureParse(benchmark::State& state, const std::string& path) {
    Setup();
    size_t objects = 0;
    for (auto _ : state) {
        std::vector<vk::SceneError> errors;
        const Clock::time_point start = Clock::now();
        std::unique_ptr<vk::SceneFile> scene = vk::SceneFile::Load(path, kPrefabDir, errors);
        const bool loaded = scene != nullptr;
        // Has to be read while the scene still exists, so this call falls inside the timed span.
        if (loaded) objects = scene->GetObjectCount();
        scene.reset();
        const Clock::time_point end = Clock::now();
        if (!loaded) {
            state.SkipWithError(Describe(errors).c_str());
            break;
        }
        state.SetIterationTime(Seconds(start, end));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(objects));
    state.counters["objects"] = static_cast<double>(objects);
}

// Instantiate alone, from a scene file read once.
void MeasureInstantiate(benchmark::State& state, const std::string& path) {
    Setup();
    std::vector<vk::SceneError> errors;
    std::unique_ptr<vk::SceneFile> scene = vk::SceneFile::Load(path, kPrefabDir, errors);
    if (!scene) {
        state.SkipWithError(Describe(errors).c_str());
        // After SkipWithError the loop ends without running its body.
        for (auto _ : state) {
        }
        return;
    }
    size_t objects = 0;
    for (auto _ : state) {
        auto world = std::make_unique<vk::World>();
        const Clock::time_point start = Clock::now();
        // The same scene file is instantiated into a new world each time, so neither reading nor
        // freeing it is part of the result.
        scene->Instantiate(*world);
        const Clock::time_point end = Clock::now();
        objects = world->GetObjectCount();
        world->DestroyAll();
        world.reset();
        vk::Log::Clear();
        state.SetIterationTime(Seconds(start, end));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(objects));
    state.counters["objects"] = static_cast<double>(objects);
}

void BM_SceneLoadGenerated(benchmark::State& state) {
    // MeasureLoad calls Setup too, but that would be too late: writing the scene asks the registry
    // for the UI types, and the file is then reused for the rest of the run.
    Setup();
    const std::string& path = GeneratedScene(static_cast<int>(state.range(0)));
    // The label shows which mix was measured, as the two are not comparable.
    state.SetLabel(HasUiTypes() ? "with UI components"
                                : "rects, placeholders, prefabs, transforms");
    MeasureLoad(state, path);
}
BENCHMARK(BM_SceneLoadGenerated)
    ->Arg(300)
    ->Arg(2000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

void BM_SceneParseGenerated(benchmark::State& state) {
    // Needed before the call below, whose argument writes the scene before MeasureParse gets to
    // its own Setup.
    Setup();
    MeasureParse(state, GeneratedScene(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_SceneParseGenerated)
    ->Arg(300)
    ->Arg(2000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

void BM_SceneInstantiateGenerated(benchmark::State& state) {
    Setup();
    MeasureInstantiate(state, GeneratedScene(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_SceneInstantiateGenerated)
    ->Arg(300)
    ->Arg(2000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// One object of many keys (notes, which the loader reads past): each key is
// checked against the ones before it for repeats. That was a list search,
// 21 s for 200,000 keys; a hash set keeps it in proportion to the keys.
void BM_SceneParseManyKeys(benchmark::State& state) {
    Setup();
    const auto keys = static_cast<size_t>(state.range(0));
    std::string text = "{\"objects\": [{\"name\": \"Notes\"";
    // Only an estimate: a note with a four-digit number takes 16 characters, one with six digits
    // 18, and the string grows if it must.
    text.reserve(keys * 16);
    for (size_t n = 0; n < keys; ++n) text += ", \"_note" + std::to_string(n) + "\": 0";
    text += "}]}";
    for (auto _ : state) {
        std::vector<vk::SceneError> errors;
        std::unique_ptr<vk::SceneFile> scene =
            vk::SceneFile::Parse(text, "many-keys.json", kPrefabDir, errors);
        if (!scene) {
            state.SkipWithError(Describe(errors).c_str());
            break;
        }
    }
    // Items are keys, so the two sizes can be compared directly: similar rates mean that the time
    // grows in proportion to the keys.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(keys));
}
BENCHMARK(BM_SceneParseManyKeys)->Arg(2000)->Arg(200000)->Unit(benchmark::kMillisecond);

// The launch reads the build list once before the first scene.
void BM_SceneReadBuildList(benchmark::State& state) {
    // No Setup here: the registration below reads the same list before main, when no types are
    // registered yet.
    for (auto _ : state) {
        std::vector<vk::SceneError> errors;
        std::optional<vk::BuildList> list = vk::ReadBuildList(kBuildList, errors);
        if (!list) {
            state.SkipWithError(Describe(errors).c_str());
            break;
        }
        benchmark::DoNotOptimize(list);
    }
}
BENCHMARK(BM_SceneReadBuildList)->Unit(benchmark::kMicrosecond);

// One load and one parse benchmark per scene the build list names, so a new
// scene is measured without a change here.
const bool kShippedScenesRegistered = [] {
    std::vector<vk::SceneError> errors;
    std::optional<vk::BuildList> list = vk::ReadBuildList(kBuildList, errors);
    if (!list) {
        const std::string why = Describe(errors);
        // Registers one benchmark that fails with the reason, so that a build list that cannot be
        // read shows in the results instead of the shipped scenes just being absent. The text is
        // captured by value because the benchmark runs long after this function has returned.
        benchmark::RegisterBenchmark("BM_SceneLoadShipped", [why](benchmark::State& state) {
            state.SkipWithError(why.c_str());
            for (auto _ : state) {
            }
        });
        return false;
    }
    for (const vk::BuildListEntry& scene : list->scenes) {
        // A copy for the lambda to capture, since the list is gone by the time the benchmark runs.
        const std::string path = scene.path;
        benchmark::RegisterBenchmark(("BM_SceneLoadShipped/" + scene.name).c_str(),
                                     [path](benchmark::State& state) { MeasureLoad(state, path); })
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond);
    }
    // A second loop, so that all loads are registered before the parses and each kind is listed
    // together.
    for (const vk::BuildListEntry& scene : list->scenes) {
        const std::string path = scene.path;
        benchmark::RegisterBenchmark(("BM_SceneParseShipped/" + scene.name).c_str(),
                                     [path](benchmark::State& state) { MeasureParse(state, path); })
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond);
    }
    return true;
}();

}  // namespace
