/*
 * Turns the build list's JSON into scene entries that load their files only when asked.
 * ReadBuildList resolves each scene file against the list's own folder and gives up the whole list
 * if one entry is wrong. MakeSceneEntries then gives each scene two closures, validate and build,
 * which share one loaded SceneFile, so a build creates something only after a validation that
 * succeeded. CheckAssets takes a separate path: it loads the scenes and prefabs just to gather
 * their errors and drops the results.
 */
#include "engine/scene/build_list.h"

#include <simdjson.h>

#include <algorithm>
#include <filesystem>

#include "engine/core/log.h"

namespace vk {
namespace {

std::string Folder(const std::string& path) {
    size_t slash = path.rfind('/');
    // "assets/scenes/build.json" gives "assets/scenes"; a bare "build.json" gives ".", so the
    // paths joined to it stay relative to the working directory.
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// A scene file is named plainly inside the scenes folder: nothing in the
// build list can point the game at a file elsewhere.
bool IsPlainFileName(std::string_view name) {
    // Refusing a leading dot rules out "." and ".."; a '/' is already missing from the characters
    // allowed below.
    if (name.empty() || name.size() > 128 || name.front() == '.') return false;
    return std::all_of(name.begin(), name.end(), [](char ch) {
        // The cast matters: isalnum is undefined for the negative values a signed char can hold.
        return std::isalnum(static_cast<unsigned char>(ch)) || ch == '-' || ch == '_' || ch == '.';
    });
}

}  // namespace

std::optional<BuildList> ReadBuildList(const std::string& path, std::vector<SceneError>& errors) {
    // The caller's vector may already hold errors, so success is judged by whether it grew, not by
    // whether it is empty.
    const size_t before = errors.size();
    auto fail = [&](std::string where, std::string message) {
        errors.push_back({path, std::move(where), std::move(message)});
    };
    simdjson::padded_string text;
    if (auto err = simdjson::padded_string::load(path).get(text)) {
        fail("", std::string("cannot read the file: ") + simdjson::error_message(err));
        return std::nullopt;
    }
    simdjson::dom::parser parser;
    simdjson::dom::element root;
    if (auto err = parser.parse(text).get(root)) {
        fail("", std::string("not valid JSON: ") + simdjson::error_message(err));
        return std::nullopt;
    }
    simdjson::dom::array scenes;
    if (root["scenes"].get_array().get(scenes)) {
        fail("", "a build list is {\"scenes\": [{\"name\": ..., \"file\": ...}, ...]}");
        return std::nullopt;
    }
    BuildList list;
    const std::string folder = Folder(path);
    // From "assets/scenes" this makes "assets/scenes/../prefabs", normalized to "assets/prefabs".
    list.prefabDir = (std::filesystem::path(folder) / ".." / "prefabs").lexically_normal().string();
    size_t n = 0;
    for (simdjson::dom::element scene : scenes) {
        // Skipped entries are counted too, so the pointer matches the entry's index in the JSON.
        std::string where = "/scenes/" + std::to_string(n++);
        std::string_view name, file;
        if (scene["name"].get_string().get(name) || scene["file"].get_string().get(file)) {
            fail(where, "a scene needs a \"name\" and a \"file\"");
            continue;
        }
        if (!IsPlainFileName(file)) {
            // Appended piece by piece: gcc 12 misreads `"literal" + std::string&&` (-Wrestrict).
            std::string message = "\"";
            message.append(file).append("\" is not a plain file name in ").append(folder);
            fail(where + "/file", message);
            continue;
        }
        // Compared with the accepted entries only. Two names may share one file.
        auto same = std::find_if(list.scenes.begin(), list.scenes.end(),
                                 [&](const BuildListEntry& e) { return e.name == name; });
        if (same != list.scenes.end()) {
            fail(where + "/name", "two scenes are named \"" + std::string(name) + "\"");
            continue;
        }
        list.scenes.push_back({std::string(name), folder + "/" + std::string(file)});
    }
    // Reported only when nothing else was, so a list whose entries all failed is not called empty
    // as well.
    if (list.scenes.empty() && errors.size() == before)
        fail("/scenes", "the build list names no scene");
    if (errors.size() != before) return std::nullopt;
    return list;
}

SceneEntry MakeSceneEntry(std::string name, std::string path, std::string prefabDir) {
    // Validation reads the file; the build that follows uses what it read.
    auto checked = std::make_shared<std::unique_ptr<SceneFile>>();
    // Both closures hold the same outer pointer, so what validate stores is what build finds.
    SceneEntry entry;
    entry.name = std::move(name);
    entry.validate = [checked, path, prefabDir](std::string& error) {
        std::vector<SceneError> errors;
        *checked = SceneFile::Load(path, prefabDir, errors);
        if (*checked) return true;
        for (const SceneError& e : errors) Log::Error("scene", e.ToString());
        error = std::to_string(errors.size()) +
                (errors.size() == 1 ? " error in " : " errors in ") + path;
        return false;
    };
    entry.build = [checked](World& world) {
        if (*checked) (*checked)->Instantiate(world);
        // Frees the definitions once used: a second build without a new validation creates
        // nothing.
        checked->reset();
    };
    return entry;
}

std::vector<SceneEntry> MakeSceneEntries(const BuildList& list) {
    std::vector<SceneEntry> entries;
    for (const BuildListEntry& scene : list.scenes)
        entries.push_back(MakeSceneEntry(scene.name, scene.path, list.prefabDir));
    return entries;
}

std::vector<SceneError> CheckAssets(const BuildList& list) {
    std::vector<SceneError> errors;
    for (const BuildListEntry& scene : list.scenes)
        SceneFile::Load(scene.path, list.prefabDir, errors);
    // With an error code, a missing prefab folder gives an empty walk instead of an exception.
    std::error_code ec;
    std::vector<std::string> prefabs;
    // Prefabs in folders ("world/house") are checked too.
    for (const auto& file : std::filesystem::recursive_directory_iterator(list.prefabDir, ec)) {
        if (!file.is_regular_file(ec) || file.path().extension() != ".json") continue;
        // "prefabs/world/house.json" becomes "world/house", the form in which LoadPrefab takes a
        // name.
        std::filesystem::path relative = file.path().lexically_relative(list.prefabDir);
        prefabs.push_back(relative.replace_extension().generic_string());
    }
    // The walk's order is unspecified; sorting keeps the errors in the same order from run to run.
    std::sort(prefabs.begin(), prefabs.end());
    for (const std::string& prefab : prefabs) SceneFile::LoadPrefab(prefab, list.prefabDir, errors);
    return errors;
}

}  // namespace vk
