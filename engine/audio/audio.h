#pragma once
// The audio service's process-wide state, used from the main thread only:
// the assets folder and its clip cache, and the global audio pause (a
// listener pause: every source that does not ignore it is held).

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/audio/audio_clip.h"

namespace vk {

class Audio {
public:
    // The assets folder; clip "click" is <dir>/sounds/click.wav. Changing it
    // empties the clip cache.
    static void SetAssetDir(std::string dir);
    static const std::string& GetAssetDir();
    // "<dir>/sounds/<name>.wav".
    static std::string GetClipPath(std::string_view name);

    // The cached clip of that name, loaded on first use. A missing or bad
    // file gives one E/audio line naming the file and what is wrong (once
    // per name and launch) and null.
    static std::shared_ptr<const AudioClip> GetClip(std::string_view name);

    // Held sources keep their position and still report IsPlaying(), but
    // are not heard. The observer hears every change (not repeats).
    static void SetPaused(bool paused);
    static bool IsPaused();
    static void SetPauseObserver(std::function<void(bool paused)> observer);

    // A launch is a fresh process: the pause is off and failed clips are
    // tried (and reported) again. The observer and loaded clips stay.
    static void ResetForLaunch();
};

}  // namespace vk
