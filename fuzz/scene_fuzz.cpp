// Scene files from untrusted bytes: the input is the text of a scene file.
// What parses is instantiated in a fresh world and run for a few frames, so
// the loader's checks are held to what creation and the frame rely on.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/host_app.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/engine_types.h"
#include "engine/platform/app.h"
#include "engine/scene/scene_file.h"
#include "game/game.h"

namespace {

// The shipped prefabs, so that inputs can name real ones.
const std::string& PrefabDir() {
    static const std::string dir = std::string(VESSIK_ASSET_DIR) + "/prefabs";
    return dir;
}

// A libFuzzer dictionary entry for a JSON text: "\"name\"".
std::string Entry(std::string_view text) {
    std::string out = "\"\\\"";
    for (unsigned char ch : text) {
        if (ch == '"' || ch == '\\') {
            out += "\\\\\\";
            out += static_cast<char>(ch);
        } else if (ch < 0x20 || ch >= 0x7f) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", ch);
            out += hex;
        } else {
            out += static_cast<char>(ch);
        }
    }
    return out + "\\\"\"";
}

// Every registered type, field, method binding and enum name, one entry a line.
void WriteRegistryDictionary(const char* path) {
    std::set<std::string> entries;
    const vk::Registry& registry = vk::Registry::Get();
    for (const vk::TypeInfo* type : registry.GetTypes()) {
        entries.insert(Entry(type->name));
        for (const vk::FieldInfo& field : type->fields) {
            entries.insert(Entry(field.name));
            if (field.type.cpp)
                if (const vk::EnumInfo* e = registry.FindEnum(*field.type.cpp))
                    for (const auto& item : e->items) entries.insert(Entry(item.first));
        }
        for (const vk::MethodInfo& method : type->methods)
            entries.insert(Entry(type->name + "." + method.name));
    }
    if (FILE* file = std::fopen(path, "w")) {
        for (const std::string& entry : entries) std::fprintf(file, "%s\n", entry.c_str());
        std::fclose(file);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    vk::Log::SetEcho(false);
    vk::RegisterEngineTypes();
    game::RegisterTypes();
    // tools/fuzz.sh adds these names to scene.dict, so the dictionary keeps
    // up with new component types and fields.
    if (const char* path = std::getenv("VESSIK_FUZZ_DICT_OUT")) WriteRegistryDictionary(path);
    // Game components in the fuzzed scenes reach the store and services through it.
    static app::HostApp host("scene-fuzz");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The log keeps every line; cleared per input so memory does not grow.
    vk::Log::Clear();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<vk::SceneError> errors;
    std::unique_ptr<vk::SceneFile> scene =
        vk::SceneFile::Parse(text, "fuzz-input", PrefabDir(), errors);
    for (const vk::SceneError& error : errors) (void)error.ToString();
    if (!scene) return 0;

    vk::World world;
    scene->Instantiate(world);
    world.RunStartPhase();
    for (int frame = 0; frame < 3; ++frame) world.Step(1.0 / 60);
    world.DestroyAll();
    vk::Log::Clear();
    return 0;
}
