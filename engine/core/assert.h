#pragma once
// VK_ASSERT(cond, message): a check of one of the engine's own invariants, a
// fault in the code and never in the data (bad data gets an error line). On in
// the dev and sanitizer builds (VESSIK_ASSERTS), gone from release builds: the
// condition is then not evaluated, so it must have no side effects.

namespace vk {

// What a failed check does. The default writes `E/assert: <file>:<line>:
// <condition>: <message>` and aborts; a test installs one that throws.
using AssertHandler = void (*)(const char* condition, const char* message, const char* file,
                               int line);

// Returns the handler it replaces; nullptr restores the default.
AssertHandler SetAssertHandler(AssertHandler handler);

namespace detail {
[[noreturn]] void AssertFailed(const char* condition, const char* message, const char* file,
                               int line);
}  // namespace detail

}  // namespace vk

#ifdef VESSIK_ASSERTS
#define VK_ASSERT(cond, message)                                                     \
    do {                                                                             \
        if (!(cond)) ::vk::detail::AssertFailed(#cond, message, __FILE__, __LINE__); \
    } while (false)
#else
// Still parsed, so a check cannot rot in the builds that skip it.
#define VK_ASSERT(cond, message) \
    do {                         \
        if (false) {             \
            (void)(cond);        \
            (void)(message);     \
        }                        \
    } while (false)
#endif
