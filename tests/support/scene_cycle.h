#pragma once
// Scene cycles for soaks: every scene of the build list loaded in turn through
// the world's LoadScene, as the game's screens load them, and a census of what
// is alive after each cycle. Used by the soak test and by the long soak under
// bench/, so it needs no gtest.

#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <string>

#include "engine/core/log.h"
#include "engine/core/slots.h"
#include "engine/core/world.h"
#include "engine/platform/app.h"

#if defined(__SANITIZE_ADDRESS__)
// From the address sanitizer's runtime (sanitizer/allocator_interface.h, which
// not every compiler install ships).
extern "C" void __sanitizer_purge_allocator();
#endif

namespace vktest {

struct Census {
    size_t objects = 0;      // in the world
    size_t liveObjects = 0;  // handle slots in use, in every world
    size_t liveComponents = 0;
    size_t delayedCalls = 0;
    size_t routines = 0;
    size_t logLines = 0;
    long residentBytes = 0;  // of the whole process

    // What must come back to its baseline at the end of every cycle. The log
    // and the memory are not counted here: the log keeps lines up to its cap.
    bool SameLiveSet(const Census& o) const {
        return objects == o.objects && liveObjects == o.liveObjects &&
               liveComponents == o.liveComponents && delayedCalls == o.delayedCalls &&
               routines == o.routines;
    }
    std::string ToString() const {
        char text[200];
        std::snprintf(text, sizeof text,
                      "objects %zu, slots %zu objects %zu components, %zu calls, %zu routines, "
                      "%zu log lines, %.1f MiB resident",
                      objects, liveObjects, liveComponents, delayedCalls, routines, logLines,
                      static_cast<double>(residentBytes) / (1024.0 * 1024.0));
        return text;
    }
};

// Resident set of this process from /proc/self/statm (its second field, in pages).
inline long ReadResidentBytes() {
#if defined(__SANITIZE_ADDRESS__)
    // The address sanitizer holds freed blocks back (its quarantine, 256 MiB);
    // without this, churn would read as growth.
    __sanitizer_purge_allocator();
#endif
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return resident * ::sysconf(_SC_PAGESIZE);
}

inline Census TakeCensus(vk::World& world) {
    Census c;
    c.objects = world.GetObjectCount();
    c.liveObjects = vk::detail::CountLiveObjects();
    c.liveComponents = vk::detail::CountLiveComponents();
    c.delayedCalls = world.GetScheduler().GetPendingCallCount();
    c.routines = world.GetScheduler().GetRoutineCount();
    c.logLines = vk::Log::GetLines().size();
    c.residentBytes = ReadResidentBytes();
    return c;
}

// One cycle: each scene of the build list loaded in turn and run for
// `framesPerScene` frames. False with the reason when a load did not happen.
inline bool CycleScenes(vk::App& app, int framesPerScene, std::string& error) {
    vk::World& world = app.GetWorld();
    for (int index = 0; index < world.GetSceneCount(); ++index) {
        const int loads = world.GetLoadCount();
        if (!world.LoadScene(index)) {
            error = "scene " + std::to_string(index) + " would not load";
            return false;
        }
        for (int n = 0; n < framesPerScene; ++n) app.Frame();
        if (world.GetLoadCount() == loads) {
            error = "scene " + std::to_string(index) + " was never loaded";
            return false;
        }
    }
    return true;
}

}  // namespace vktest
