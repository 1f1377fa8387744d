/*
 * Sends each failed VK_ASSERT to one process-wide handler, which logs and aborts unless
 * SetAssertHandler has installed another.
 */
#include "engine/core/assert.h"

#include <cstdlib>
#include <string>

#include "engine/core/log.h"

namespace vk {
namespace {

void LogAndAbort(const char* condition, const char* message, const char* file, int line) {
    Log::Error("assert",
               std::string(file) + ":" + std::to_string(line) + ": " + condition + ": " + message);
    std::abort();
}

AssertHandler handler = LogAndAbort;

}  // namespace

AssertHandler SetAssertHandler(AssertHandler replacement) {
    AssertHandler previous = handler;
    // Null maps to the default, so `handler` is never null and AssertFailed can call it unchecked.
    // Passing the returned handler back later undoes the replacement.
    handler = replacement ? replacement : LogAndAbort;
    return previous;
}

namespace detail {
[[noreturn]] void AssertFailed(const char* condition, const char* message, const char* file,
                               int line) {
    handler(condition, message, file, line);
    // A handler that returns would let the broken state run on.
    std::abort();
}
}  // namespace detail

}  // namespace vk
