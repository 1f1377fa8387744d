/*
 * Turns game happenings into calls on the analytics service, which is looked up anew for each
 * call. A level event goes out twice: first as a progression event through LogProgression, then as
 * a design event whose identifier GetEventId builds. Ad outcomes and the session's end go to the
 * service directly.
 */
#include "game/analytics/g_analytics.h"

#include "engine/core/reflection.h"
#include "engine/platform/app.h"
#include "game/analytics/number_format.h"
#include "sdk/analytics/analytics.h"
#include "sdk/services.h"

namespace game {
namespace {

// The pointer is dereferenced unchecked, so an analytics service must be in place before any event
// is sent.
sdk::Analytics& Service() {
    return *sdk::Services::Get().analytics;
}

void LogProgression(sdk::ProgressionStatus status, int32_t levelNo) {
    Service().ProgressionEvent(status, "GamePlay", "Level", levelNo);
}

}  // namespace

void G_Analytics::initialize() {
    Service().Initialize();
}

void G_Analytics::LogScreen(std::string_view screenName) {
    Service().DesignEvent("screenName:" + std::string(screenName));
}

// Level 12 gives "GamePlay:LevelMode:12"; 12345678 has more than 7 digits and ends the identifier
// as "1.234568E+07".
std::string G_Analytics::GetEventId(std::string_view eventCategory, std::string_view eventName,
                                    float value) {
    // With a comma separator 2.5 is sent as "2,5", so one event can have different identifiers on
    // different devices.
    const std::string& separator = vk::App::Get().GetPlatform().GetDecimalSeparator();
    std::string id(eventCategory);
    id += ':';
    id += eventName;
    id += ':';
    id += FormatGeneral(value, 7, separator);
    return id;
}

void G_Analytics::LogEvent(std::string_view eventCategory, std::string_view eventName,
                           float value) {
    // The value travels only inside the identifier; the service's own numeric value is not used.
    Service().DesignEvent(GetEventId(eventCategory, eventName, value));
}

// The progression event keeps the exact integer, while the design event takes it through a float
// and 7 digits, so levels from 10000000 up read in exponent form there.
void G_Analytics::LogLevelStart(int32_t levelNo) {
    LogProgression(sdk::ProgressionStatus::Start, levelNo);
    LogEvent("GamePlay", "LevelMode", static_cast<float>(levelNo));
}

void G_Analytics::LogLevelComplete(int32_t levelNo) {
    LogProgression(sdk::ProgressionStatus::Complete, levelNo);
    LogEvent("LevelComplete", "levelNumber", static_cast<float>(levelNo));
}

void G_Analytics::LogLevelFail(int32_t levelNo) {
    LogProgression(sdk::ProgressionStatus::Fail, levelNo);
    LogEvent("LevelFail", "levelNumber", static_cast<float>(levelNo));
}

// The service takes the placement as text, so 3 is sent as "3".
void G_Analytics::rewardedVideoFailed(std::string_view scene, int32_t value) {
    Service().AdEvent(sdk::AdAction::FailedShow, sdk::AdType::RewardedVideo, scene,
                      std::to_string(value));
}

void G_Analytics::rewardGivenToUser(std::string_view scene, int32_t value) {
    Service().AdEvent(sdk::AdAction::RewardReceived, sdk::AdType::RewardedVideo, scene,
                      std::to_string(value));
}

void G_Analytics::GameOver() {
    Service().EndSession();
}

void G_Analytics::Register() {
    // Scripts find the methods by these strings: changing one breaks its callers though the C++
    // still compiles.
    vk::Registry::Get()
        .Static<G_Analytics>("G_Analytics")
        .StaticMethod("initialize", &G_Analytics::initialize)
        .StaticMethod("LogLevelStart", &G_Analytics::LogLevelStart)
        .StaticMethod("LogLevelComplete", &G_Analytics::LogLevelComplete)
        .StaticMethod("LogLevelFail", &G_Analytics::LogLevelFail)
        .StaticMethod("GameOver", &G_Analytics::GameOver);
}

}  // namespace game
