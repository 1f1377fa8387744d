// SceneFile: a scene file read and checked as a whole, then made as often as
// asked. The parts it ties together: scene_loader.h.

#include "engine/scene/scene_file.h"

#include "engine/scene/scene_loader.h"

namespace vk {

using namespace scene_detail;

std::string SceneError::ToString() const {
    std::string out = file;
    // A file that could not be opened has no place in it, so the middle part is left out rather
    // than printed as an empty ": ".
    if (!where.empty()) out += ": " + where;
    return out + ": " + message;
}

namespace {

// Counts the whole tree: two roots, one of them with three children, make 5.
size_t Count(const std::vector<ObjectDef>& list) {
    size_t n = list.size();
    for (const ObjectDef& def : list) n += Count(def.children);
    return n;
}

// Checks the fields of what was read; nullptr when anything was wrong.
std::unique_ptr<SceneFile> Finish(Reader& reader, std::unique_ptr<SceneFile::Impl> impl) {
    // Only now that reading is done do the vectors stop growing; a parent pointer set earlier
    // could be left dangling when its definition moved.
    Link(impl->roots, nullptr);
    // Past a limit, what was read is cut short: its fields would only add noise.
    if (!reader.IsStopped()) {
        Converter converter(impl->roots, &reader, nullptr);
        CheckFields(impl->roots, converter, reader);
    }
    // The field values are views into the parsed documents, so the sources have to move into the
    // Impl before the reader goes away.
    impl->sources = reader.TakeSources();
    impl->objectCount = Count(impl->roots);
    // Counts only what this reader added, so errors already in the caller's vector do not fail
    // this file.
    if (reader.GetErrorCount() > 0) return nullptr;
    return std::make_unique<SceneFile>(std::move(impl));
}

}  // namespace

SceneFile::SceneFile(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defined here, where Impl is complete, because unique_ptr needs the full type to delete it.
SceneFile::~SceneFile() = default;

std::unique_ptr<SceneFile> SceneFile::Parse(std::string_view text, const std::string& name,
                                            const std::string& prefabDir,
                                            std::vector<SceneError>& errors) {
    Reader reader(prefabDir, errors);
    auto impl = std::make_unique<Impl>();
    impl->name = name;
    Source* source = reader.Open(name, simdjson::padded_string(text));
    if (!source) return nullptr;
    reader.ReadScene(*source, impl->roots);
    return Finish(reader, std::move(impl));
}

std::unique_ptr<SceneFile> SceneFile::Load(const std::string& path, const std::string& prefabDir,
                                           std::vector<SceneError>& errors) {
    Reader reader(prefabDir, errors);
    auto impl = std::make_unique<Impl>();
    impl->name = path;
    Source* source = reader.OpenFile(path);
    // OpenFile has already listed the reason.
    if (!source) return nullptr;
    reader.ReadScene(*source, impl->roots);
    return Finish(reader, std::move(impl));
}

std::unique_ptr<SceneFile> SceneFile::LoadPrefab(const std::string& prefabName,
                                                 const std::string& prefabDir,
                                                 std::vector<SceneError>& errors) {
    // Wrapping the prefab in a scene of one object sends it down the same path as any scene:
    // "world/house" becomes {"objects": [{"prefab": "world/house"}]}.
    std::string text = "{\"objects\": [{\"prefab\": \"" + prefabName + "\"}]}";
    // The name is checked before the text is parsed, so a quote in it cannot change the JSON
    // around it.
    if (!IsPrefabName(prefabName)) {
        errors.push_back({prefabName, "", "not a prefab name"});
        return nullptr;
    }
    Reader reader(prefabDir, errors);
    reader.SetCheckRequired(false);
    auto impl = std::make_unique<Impl>();
    impl->name = "prefab " + prefabName;
    Source* source = reader.Open(impl->name, simdjson::padded_string(text));
    if (!source) return nullptr;
    reader.ReadScene(*source, impl->roots);
    return Finish(reader, std::move(impl));
}

size_t SceneFile::GetObjectCount() const {
    return impl_->objectCount;
}
const std::string& SceneFile::GetName() const {
    return impl_->name;
}

}  // namespace vk
