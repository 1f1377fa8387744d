#pragma once
// The ad manager's lines in the platform log, and the catch-all of its show
// operations: an error raised inside one is written as a line, never passed
// on to the screen that asked for an ad.

#include <exception>
#include <string_view>

#include "engine/core/log.h"

namespace game::adlog {

inline void Info(std::string_view text) {
    vk::Log::Info("ads", text);
}
inline void Error(std::string_view text) {
    vk::Log::Error("ads", text);
}

// Runs `body`; an error it raises is written as an information line.
template <class Body>
void CatchAll(Body&& body) {
    try {
        body();
    } catch (const std::exception& e) {
        Info(e.what());
    } catch (...) {
        Info("an unknown error was raised");
    }
}

}  // namespace game::adlog
