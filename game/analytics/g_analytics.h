#pragma once
// The game's happenings as events of the analytics service. No state: each
// operation builds its event and hands it to the service at once. Whether
// the service accepts it (it refuses everything before its initialization,
// with its own error line) is the service's affair.

#include <cstdint>
#include <string>
#include <string_view>

namespace game {

class G_Analytics {
public:
    G_Analytics() = delete;

    static void initialize();
    // The design event "screenName:" + screenName.
    static void LogScreen(std::string_view screenName);
    // The design event "<eventCategory>:<eventName>:<value>", the value in the
    // general format with 7 significant digits and the platform's decimal
    // separator: LogEvent("MainMenu", "UserInMainMenu", 0) sends "MainMenu:UserInMainMenu:0".
    static void LogEvent(std::string_view eventCategory, std::string_view eventName, float value);
    // A progression event ("GamePlay", "Level", score levelNo), then a design event:
    // "GamePlay:LevelMode:<n>", "LevelComplete:levelNumber:<n>", "LevelFail:levelNumber:<n>".
    static void LogLevelStart(int32_t levelNo);
    static void LogLevelComplete(int32_t levelNo);
    static void LogLevelFail(int32_t levelNo);
    // Rewarded-video ad events: `scene` as the ad SDK's name, `value` as the placement.
    static void rewardedVideoFailed(std::string_view scene, int32_t value);
    static void rewardGivenToUser(std::string_view scene, int32_t value);
    // Ends the analytics session.
    static void GameOver();

    // The identifier LogEvent sends.
    static std::string GetEventId(std::string_view eventCategory, std::string_view eventName,
                                  float value);
    // Puts the operations without text arguments into the reflection registry (scripts' `call`).
    static void Register();
};

}  // namespace game
