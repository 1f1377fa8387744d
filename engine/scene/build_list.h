#pragma once
// The build list: the file that names the game's scenes in order,
//   {"scenes": [{"name": "Splash", "file": "splash.json"}, ...]}
// with scene files beside it and prefabs in ../prefabs.

#include <optional>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/scene/scene_file.h"

namespace vk {

struct BuildListEntry {
    std::string name;
    std::string path;  // the scene file, resolved against the build list's folder
};

struct BuildList {
    std::vector<BuildListEntry> scenes;
    std::string prefabDir;
};

// nullopt with every error appended when the file is not a valid build list.
// Scene file names are plain relative names: no "..", no absolute paths.
std::optional<BuildList> ReadBuildList(const std::string& path, std::vector<SceneError>& errors);

// A scene of the build list backed by its file: validation reads and checks
// the file (each error becomes an E/scene line) and keeps it for the build
// that follows.
SceneEntry MakeSceneEntry(std::string name, std::string path, std::string prefabDir);
std::vector<SceneEntry> MakeSceneEntries(const BuildList& list);

// Checks every scene of the list and every prefab in its prefab folder.
// Returns the errors (empty: all good).
std::vector<SceneError> CheckAssets(const BuildList& list);

}  // namespace vk
