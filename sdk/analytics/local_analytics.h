#pragma once
// The analytics service of this build: it accepts the game's events after
// Initialize, gives each a session id, a sequence number and a timestamp, and
// keeps them in a durable queue in the data folder (sdk/analytics/event_queue.h)
// where `vessik analytics` reads them. Nothing is sent anywhere.
//
// Accepted events stay in memory until a flush; the app flushes when it goes
// to the background and when it quits, and ending a session flushes too. A
// killed process loses exactly the events accepted since the last flush.
// Main thread only; a flush is the only call that touches the disk.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "sdk/analytics/analytics.h"
#include "sdk/analytics/event_queue.h"

namespace sdk {

struct AnalyticsEvent {
    enum class Type : uint8_t { SessionStart, Design, Progression, Ad, SessionEnd };
    Type type = Type::Design;
    std::string session;
    int64_t seq = 0;   // within the session, from 1
    std::string time;  // UTC, ISO 8601 with milliseconds
    std::string id;    // design
    ProgressionStatus status = ProgressionStatus::Start;
    std::string level1, level2;
    int32_t score = 0;
    AdAction action = AdAction::Show;
    AdType adType = AdType::Interstitial;
    std::string sdkName, placement;

    // "session-start", "design", "progression", "ad", "session-end"
    const char* GetTypeName() const;
    // One line of the queue, without its newline.
    std::string ToJson() const;
    static std::optional<AnalyticsEvent> FromJson(std::string_view line);
};

// <data dir>/analytics-queue.jsonl
std::string GetQueuePath(const std::string& dataDir);

class LocalAnalytics final : public Analytics {
public:
    // `wallClock`: seconds since 1970 for the timestamps; empty: the system clock.
    explicit LocalAnalytics(std::string queuePath, std::function<double()> wallClock = {});

    void Initialize() override;
    void DesignEvent(std::string_view id) override;
    void ProgressionEvent(ProgressionStatus status, std::string_view level1,
                          std::string_view level2, int32_t score) override;
    void AdEvent(AdAction action, AdType type, std::string_view sdkName,
                 std::string_view placement) override;
    void EndSession() override;

    // Appends the events accepted since the last flush. False (with an
    // E/analytics line) when the queue could not be written; they stay
    // pending for the next flush.
    bool Flush();

    // A long session in the foreground writes as it goes: every this many
    // events; and when the queue cannot be written, no more than this many
    // bytes wait in memory (later events are dropped, with one error line).
    static constexpr size_t kFlushEvents = 64;
    static constexpr size_t kMaxPendingBytes = 1 << 20;

    bool IsInitialized() const { return initialized_; }
    // Design events accepted with this identifier since this service was made.
    int CountDesignEvents(std::string_view id) const;
    size_t GetPendingCount() const { return pendingCount_; }
    // The running session's id; empty when none runs.
    const std::string& GetSessionId() const { return session_; }
    const std::string& GetQueuePath() const { return file_.GetPath(); }
    // Each accepted event (the play-script trace).
    void SetObserver(std::function<void(const AnalyticsEvent&)> observer) {
        observer_ = std::move(observer);
    }

private:
    // False (with the service's error line) before Initialize.
    bool Admit(const std::string& what);
    void StartSession();
    void Accept(AnalyticsEvent event);

    EventQueueFile file_;
    std::function<double()> wallClock_;
    std::function<void(const AnalyticsEvent&)> observer_;
    bool initialized_ = false;
    std::string session_;
    int64_t seq_ = 0;
    std::string pending_;
    size_t pendingCount_ = 0;
    size_t nextFlushAt_ = kFlushEvents;
    bool droppedReported_ = false;
    std::map<std::string, int, std::less<>> designCounts_;
};

}  // namespace sdk
