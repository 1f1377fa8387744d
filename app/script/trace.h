#pragma once
// The play-script trace: one JSON object a line for every observable effect
// (scene loads, log lines, preference writes and commits, URLs opened,
// time-scale and audio-pause changes, ad SDK calls and the callbacks they
// deliver, analytics events accepted, launches and quits), each with the
// frame number and the clock's times.

#include <cstdio>
#include <string>
#include <string_view>

namespace vk {
class App;
}
namespace sdk {
struct SdkNote;
struct AnalyticsEvent;
}  // namespace sdk

namespace app::script {

class Trace {
public:
    Trace() = default;
    Trace(const Trace&) = delete;
    Trace& operator=(const Trace&) = delete;
    ~Trace();

    // False when the file cannot be created.
    bool Open(const std::string& path);
    bool IsOpen() const { return file_ != nullptr; }
    // Writes out what is buffered and closes the file: false when a line
    // could not be written (a full disk).
    bool Close();

    // Connects to a launching app's world, store, platform and SDKs.
    void Attach(vk::App& app);
    void Detach();
    // Takes the clock's reading now for the lines written once the app's
    // world is gone (a quit or a kill destroys it, and the "quit" line
    // follows): they carry the last frame and its times, not zeros.
    void Hold();

    // {"frame":..,"time":..,"realtime":..,"kind":"<kind>",<fields>}; `fields`
    // is a JSON fragment that starts with a comma, or empty.
    void Write(std::string_view kind, const std::string& fields);

    static std::string Quote(std::string_view text);

private:
    void WriteSdkNote(const sdk::SdkNote& note);
    void WriteEvent(const sdk::AnalyticsEvent& event);

    std::FILE* file_ = nullptr;
    vk::App* app_ = nullptr;
    bool failed_ = false;
    long long heldFrame_ = 0;
    double heldTime_ = 0, heldRealtime_ = 0;
};

}  // namespace app::script
