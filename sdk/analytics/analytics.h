#pragma once
// The analytics service as the game sees it. A real service's adapter
// implements Analytics; sdk/analytics/local_analytics.h keeps the events in a
// durable queue in the data folder.
//
// Calls are synchronous and never block on a network. Before Initialize the
// service refuses every event and writes its own error line.

#include <cstdint>
#include <optional>
#include <string_view>

namespace sdk {

enum class ProgressionStatus : uint8_t { Start, Complete, Fail };
enum class AdAction : uint8_t { Clicked, Show, FailedShow, RewardReceived, Request, Loaded };
enum class AdType : uint8_t { Video, RewardedVideo, Playable, Interstitial, OfferWall, Banner };

// The names the queue and the trace use: "start", "failed-show", "rewarded-video", ...
const char* GetName(ProgressionStatus status);
const char* GetName(AdAction action);
const char* GetName(AdType type);
std::optional<ProgressionStatus> ParseProgressionStatus(std::string_view name);
std::optional<AdAction> ParseAdAction(std::string_view name);
std::optional<AdType> ParseAdType(std::string_view name);

class Analytics {
public:
    virtual ~Analytics() = default;

    // Starts a session; asked again while one runs, it keeps that one.
    virtual void Initialize() = 0;
    // One identifier text, e.g. "MainMenu:UserInMainMenu:0".
    virtual void DesignEvent(std::string_view id) = 0;
    virtual void ProgressionEvent(ProgressionStatus status, std::string_view level1,
                                  std::string_view level2, int32_t score) = 0;
    virtual void AdEvent(AdAction action, AdType type, std::string_view sdkName,
                         std::string_view placement) = 0;
    // Ends the current session; the next event starts a new one.
    virtual void EndSession() = 0;
};

}  // namespace sdk
