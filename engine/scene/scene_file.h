#pragma once
// Scene files: JSON documents of scene objects and their components' field
// values (the format: docs/scene-format.md). A file is read, its prefab
// instances expanded and the whole of it checked against the reflection
// registry before anything is created; every mistake is listed with the file
// and the JSON pointer of its place.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vk {

class GameObject;
class World;

struct SceneError {
    std::string file;
    std::string where;  // a JSON pointer ("/objects/3/components/1/fields/mainMenuPanel"), or "line
                        // L, column C"
    std::string message;
    // "file: where: message"
    std::string ToString() const;
};

class SceneFile {
public:
    ~SceneFile();
    SceneFile(const SceneFile&) = delete;
    SceneFile& operator=(const SceneFile&) = delete;

    // Reads and checks a scene file; prefabs come from `prefabDir`. nullptr
    // when anything is wrong, with every error appended to `errors`.
    static std::unique_ptr<SceneFile> Load(const std::string& path, const std::string& prefabDir,
                                           std::vector<SceneError>& errors);
    // The same for text in memory; `name` stands for the file in messages.
    static std::unique_ptr<SceneFile> Parse(std::string_view text, const std::string& name,
                                            const std::string& prefabDir,
                                            std::vector<SceneError>& errors);
    // A prefab file read as a scene holding one instance of it; its required
    // fields are left to the scenes that place it.
    static std::unique_ptr<SceneFile> LoadPrefab(const std::string& prefabName,
                                                 const std::string& prefabDir,
                                                 std::vector<SceneError>& errors);

    // Creates the objects with their fields filled in; their creation steps
    // run once all of them exist. Returns the new root objects.
    std::vector<GameObject*> Instantiate(World& world, GameObject* parent = nullptr) const;

    size_t GetObjectCount() const;
    const std::string& GetName() const;

    // What was read, kept for instantiation (defined in scene_loader.h).
    struct Impl;
    explicit SceneFile(std::unique_ptr<Impl> impl);

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace vk
