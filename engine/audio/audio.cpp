/*
 * Keeps the clip cache and the global pause in one state object, built on first use and shared by
 * the static methods. GetClip checks the name, builds the path, loads the file and stores the
 * outcome under the name, failures included. Changing the folder drops the whole cache, while a
 * launch reset drops just the failures.
 */
#include "engine/audio/audio.h"

#include <map>

#include "engine/core/log.h"

namespace vk {
namespace {

struct CacheEntry {
    std::shared_ptr<const AudioClip> clip;  // null: it failed, and was reported
};

struct AudioState {
    std::string assetDir;
    // The transparent comparator lets GetClip look up a string_view without building a string
    // first.
    std::map<std::string, CacheEntry, std::less<>> clips;
    bool paused = false;
    std::function<void(bool)> pauseObserver;
};

AudioState& State() {
    static AudioState state;
    return state;
}

// Clip names are plain file names: nothing that could leave the sounds folder.
bool IsPlainName(std::string_view name) {
    if (name.empty()) return false;
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (c >= '0' && c <= '9') || c == '-' || c == '_';
        if (!ok) return false;
    }
    return true;
}

}  // namespace

void Audio::SetAssetDir(std::string dir) {
    AudioState& s = State();
    if (dir == s.assetDir) return;
    s.assetDir = std::move(dir);
    // Drops only the cache's own references; a source still playing a clip holds its shared_ptr
    // and is not cut short.
    s.clips.clear();
}

const std::string& Audio::GetAssetDir() {
    return State().assetDir;
}

std::string Audio::GetClipPath(std::string_view name) {
    return State().assetDir + "/sounds/" + std::string(name) + ".wav";
}

std::shared_ptr<const AudioClip> Audio::GetClip(std::string_view name) {
    AudioState& s = State();
    if (auto it = s.clips.find(name); it != s.clips.end()) return it->second.clip;
    std::shared_ptr<AudioClip> clip;
    std::string error;
    // Checked before any path is built, so "../x" fails on its first dot and never reaches the
    // file system.
    if (!IsPlainName(name)) {
        error = "clip name \"" + std::string(name) +
                "\" is not a plain name (letters, digits, - and _)";
    } else if (s.assetDir.empty()) {
        error = "sounds/" + std::string(name) + ".wav: the assets folder is not set";
    } else {
        const std::string path = GetClipPath(name);
        clip = LoadWavFile(path, &error);
        if (clip)
            clip->name = std::string(name);
        else
            error = path + ": " + error;
    }
    if (!clip) Log::Error("audio", error);
    // A null clip is stored too: the next call finds it above and returns null without reading the
    // file or logging again.
    s.clips.emplace(std::string(name), CacheEntry{clip});
    return clip;
}

void Audio::SetPaused(bool paused) {
    AudioState& s = State();
    if (paused == s.paused) return;
    // Set before the observer runs, so IsPaused already gives the new value inside it.
    s.paused = paused;
    if (s.pauseObserver) s.pauseObserver(paused);
}

bool Audio::IsPaused() {
    return State().paused;
}

void Audio::SetPauseObserver(std::function<void(bool)> observer) {
    State().pauseObserver = std::move(observer);
}

void Audio::ResetForLaunch() {
    AudioState& s = State();
    s.paused = false;
    std::erase_if(s.clips, [](const auto& entry) { return !entry.second.clip; });
}

}  // namespace vk
