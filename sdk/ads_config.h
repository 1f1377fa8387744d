#pragma once
// How the simulated ad networks behave: latencies, fills, errors and show
// outcomes. The defaults are the studio's (docs/play-scripts.md, "The
// simulated ad networks"); play scripts and `vessik --ads` change them with
// the same `ads ...` lines.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sdk {

// The primary network's kinds of ad, in the order of AdsConfig::primaryLoads.
enum class AdKind : uint8_t { Banner, Interstitial, Rewarded, AppOpen };
constexpr size_t kAdKindCount = 4;
const char* GetName(AdKind kind);  // "banner", "interstitial", "rewarded", "appopen"
std::optional<AdKind> ParseAdKind(std::string_view name);

struct LoadOutcome {
    bool fill = true;
    std::string error = "No fill.";  // the no-fill text
    double after = 0.3;              // real seconds from the request
};

enum class SecondaryInitOutcome : uint8_t { Ok, Fail, Unsupported };
enum class SecondaryShowOutcome : uint8_t { Completed, Skipped, Unknown, Fail };

struct AdsConfig {
    // "Ads may be requested" before gathering; unset: as the consent given in
    // an earlier launch left it (none on a fresh data folder).
    std::optional<bool> consentBefore;
    bool consentResult = true;
    std::optional<std::string> consentError;
    double consentAfter = 0.5;

    // Unset: the primary network never reports its initialization.
    std::optional<double> primaryInitAfter = 0.2;
    std::array<LoadOutcome, kAdKindCount> primaryLoads{};
    // The next show of that kind fails with this text (then it is cleared).
    std::array<std::optional<std::string>, kAdKindCount> primaryShowFail{};

    SecondaryInitOutcome secondaryInit = SecondaryInitOutcome::Ok;
    double secondaryInitAfter = 0.2;
    // By placement identifier; others fill after 0.3.
    std::map<std::string, LoadOutcome, std::less<>> placements;
    // How the next secondary show ends (then back to completed).
    SecondaryShowOutcome secondaryShow = SecondaryShowOutcome::Completed;

    // On: a full-screen ad closes itself this long after it opens, and a
    // rewarded one pays first. Off: the player (a script's `ads close` and
    // `ads reward`) does it.
    bool autoClose = true;
    double autoCloseAfter = 2.0;

    const LoadOutcome& GetPlacement(std::string_view placementId) const;
};

// One `ads ...` line, read.
struct AdsCommand {
    enum class Verb : uint8_t {
        ConsentBefore,    // flag
        ConsentResult,    // flag, error, after
        PrimaryInit,      // after (unset: never)
        PrimaryLoad,      // kind, flag (fill), error, after
        PrimaryShowFail,  // kind, error
        SecondaryInit,    // secondaryInit, after
        SecondaryLoad,    // placement, flag (fill), after
        SecondaryShow,    // secondaryShow
        Auto,             // flag
        Close,            // the player closes the full-screen ad
        Reward,           // the player earns the reward of the one on screen
    };
    Verb verb = Verb::Auto;
    bool flag = false;
    AdKind kind = AdKind::Banner;
    std::string placement;
    std::optional<std::string> error;
    std::optional<double> after;
    SecondaryInitOutcome secondaryInit = SecondaryInitOutcome::Ok;
    SecondaryShowOutcome secondaryShow = SecondaryShowOutcome::Completed;

    // Close and Reward act on a running game; the others configure.
    bool NeedsRunningGame() const { return verb == Verb::Close || verb == Verb::Reward; }
};

struct AdsWord {
    std::string text;
    bool quoted = false;
};

// The words after "ads". False with a message that gives the usage.
bool ParseAdsCommand(const std::vector<AdsWord>& words, AdsCommand& out, std::string& error);
// Close and Reward change nothing here.
void ApplyAdsCommand(const AdsCommand& command, AdsConfig& config);

}  // namespace sdk
