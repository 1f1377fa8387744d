#pragma once
// The platform log: information and error lines, written to stderr as
// "I/<tag>: <text>" and "E/<tag>: <text>", and kept in memory so that play
// scripts and tests can check what the game said.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vk {

enum class LogLevel : uint8_t { Info, Error };

struct LogLine {
    LogLevel level;
    std::string tag;
    std::string text;
};

class Log {
public:
    using Sink = std::function<void(const LogLine&)>;

    static void Info(std::string_view tag, std::string_view text);
    static void Error(std::string_view tag, std::string_view text);
    static void Write(LogLevel level, std::string_view tag, std::string_view text);

    // Lines since the last Clear (a play script clears at each launch); past
    // 200,000 lines the oldest half is dropped.
    static const std::vector<LogLine>& GetLines();
    static void Clear();

    // stderr echo is on by default; tests and benchmarks turn it off.
    static void SetEcho(bool echo);
    // One extra observer (the play-script trace). Empty to remove.
    static void SetSink(Sink sink);
};

}  // namespace vk
