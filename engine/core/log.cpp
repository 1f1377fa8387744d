/*
 * Sends each line through Write, which stores it, echoes it to stderr if echo is on, then passes
 * it to the sink. All functions share one state, created on first use.
 */
#include "engine/core/log.h"

#include <cstdio>

namespace vk {
namespace {

// Lines are kept for play scripts and tests; a long session in a window
// keeps the newest ones only.
constexpr size_t kMaxLines = 200000;

struct LogState {
    std::vector<LogLine> lines;
    bool echo = true;
    Log::Sink sink;
};

LogState& State() {
    static LogState state;
    return state;
}

}  // namespace

void Log::Info(std::string_view tag, std::string_view text) {
    Write(LogLevel::Info, tag, text);
}
void Log::Error(std::string_view tag, std::string_view text) {
    Write(LogLevel::Error, tag, text);
}

void Log::Write(LogLevel level, std::string_view tag, std::string_view text) {
    LogState& s = State();
    // At 200,000 lines the oldest 100,000 go in one erase, so the remaining lines are shifted once
    // per 100,000 writes, not on each.
    if (s.lines.size() >= kMaxLines)
        s.lines.erase(s.lines.begin(), s.lines.begin() + kMaxLines / 2);
    LogLine& line = s.lines.emplace_back(LogLine{level, std::string(tag), std::string(text)});
    if (s.echo) {
        std::fprintf(stderr, "%c/%s: %s\n", level == LogLevel::Info ? 'I' : 'E', line.tag.c_str(),
                     line.text.c_str());
    }
    if (s.sink) s.sink(line);
}

// This is the live vector, not a copy: later writes and Clear change what the caller sees.
const std::vector<LogLine>& Log::GetLines() {
    return State().lines;
}
void Log::Clear() {
    State().lines.clear();
}
void Log::SetEcho(bool echo) {
    State().echo = echo;
}
void Log::SetSink(Sink sink) {
    State().sink = std::move(sink);
}

}  // namespace vk
