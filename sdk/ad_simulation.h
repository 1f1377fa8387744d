#pragma once
// The simulated ad networks of this build: the primary SDK with its consent,
// the secondary SDK, and the device's screen they share (one full-screen ad
// at a time, any number of banners). They behave like the real ones as far
// as the game can tell: answers come after configured real-time latencies,
// loads fill or fail, shows open, fail or close, and every answer arrives in
// the turn after a frame (sdk/dispatcher.h), never inside a call.
//
// Beyond the SDK interfaces, the simulation answers what a window, a play
// script or a test needs: what is on screen, where banners go, how many loads
// were asked for, and the player's hands (close, reward, click).

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/store/pref_store.h"
#include "engine/ui/rect_transform.h"
#include "sdk/ads_config.h"
#include "sdk/dispatcher.h"
#include "sdk/primary/primary_ads.h"
#include "sdk/secondary/secondary_ads.h"

namespace sdk {

// What a simulated SDK did, one note each: a call the game made, a callback
// delivered, or a callback dropped because its asker was gone.
struct SdkNote {
    enum class Kind : uint8_t { Call, Callback, Dropped };
    Kind kind = Kind::Call;
    const char* sdk = "";  // "primary", "secondary"
    std::string name;      // "InterstitialAd.Load", "InterstitialAd.OnAdFullScreenContentOpened"
    std::vector<std::pair<std::string, std::string>> args;
    bool mainThread = true;
};

// What the simulation needs of the device.
struct SimHost {
    // The clock's real time in seconds.
    std::function<double()> realtime;
    // Network reachability; empty: always online.
    std::function<bool()> online;
    // Where the primary SDK keeps the consent it gathered; null: nowhere.
    vk::PrefStore* prefs = nullptr;
};

// The key under which the primary SDK keeps its consent status (1 obtained, 0 not).
inline constexpr const char* kConsentKey = "sdk.primary.consent";

// The full-screen ad on screen.
struct FullScreenInfo {
    enum class Kind : uint8_t { Interstitial, Rewarded, AppOpen, Secondary };
    Kind kind = Kind::Interstitial;
    std::string unit;         // the ad-unit identifier, or the secondary placement
    double shownFor = 0;      // real seconds since it opened
    bool rewardable = false;  // a reward can be earned (rewarded, secondary)
    bool rewardEarned = false;
    // Under `ads auto on`: real seconds until it pays (rewardable ones) and
    // until it closes itself.
    std::optional<double> rewardIn;
    std::optional<double> closesIn;

    // "interstitial", "rewarded", "appopen", "secondary"
    const char* GetKindName() const;
    // As a player would name it: "the test interstitial ad \"ca-app-...\"".
    std::string Describe() const;
};

struct BannerInfo {
    enum class State : uint8_t { Empty, Loading, Loaded, Failed };
    const BannerView* view = nullptr;  // identity only
    int serial = 0;                    // banner#N in the trace
    std::string adUnitId;
    AdSize size = AdSize::Banner;
    AdPosition position = AdPosition::Top;
    // Loaded: it holds an ad (a reload keeps the old one on screen until
    // the new one arrives).
    State state = State::Empty;
    std::string error;    // the last load's error, for Failed
    bool visible = true;  // not hidden
    bool OnScreen() const { return state == State::Loaded && visible; }
};

// Where a banner goes on a screen of `screen` pixels, y down from the top-left
// corner: its size in dp times `pixelsPerDp`, at its anchor.
vk::Rect GetBannerRect(AdSize size, AdPosition position, vk::Vec2 screen, float pixelsPerDp = 1);
inline vk::Rect GetBannerRect(const BannerInfo& banner, vk::Vec2 screen, float pixelsPerDp = 1) {
    return GetBannerRect(banner.size, banner.position, screen, pixelsPerDp);
}

struct SimCore;

class AdSimulation {
public:
    explicit AdSimulation(SimHost host, AdsConfig config = {});
    ~AdSimulation();
    AdSimulation(const AdSimulation&) = delete;
    AdSimulation& operator=(const AdSimulation&) = delete;

    // A launch: the store was read; "ads may be requested" starts as the
    // consent of an earlier launch left it, unless the configuration says.
    void OnLaunch();
    // One turn after a frame (sdk/dispatcher.h).
    void Pump(bool mainThreadRuns);

    PrimaryAds& GetPrimary();
    SecondaryAds& GetSecondary();
    const AdsConfig& GetConfig() const;
    Dispatcher& GetDispatcher();

    // Replaces the configuration: what a play script set carries to its next launch.
    void Configure(const AdsConfig& config);
    // An `ads ...` line: configuration from now on, or the player's hand.
    // False with the reason when the hand has nothing to act on.
    bool Apply(const AdsCommand& command, std::string& error);

    std::optional<FullScreenInfo> GetFullScreen() const;
    // Banners made and not destroyed, in the order they were made.
    std::vector<BannerInfo> GetBanners() const;
    std::optional<BannerInfo> FindBanner(const BannerView* view) const;

    // Load requests received since launch.
    int CountLoads(AdKind kind) const;
    int CountPlacementLoads(std::string_view placementId) const;

    // The player's hands on the full-screen ad. False with the reason when
    // there is none, or no reward to earn.
    bool Close(std::string& error);
    bool EarnReward(std::string& error);
    bool Click(std::string& error);

    void SetObserver(std::function<void(const SdkNote&)> observer);

private:
    std::shared_ptr<SimCore> core_;
    std::unique_ptr<PrimaryAds> primary_;
    std::unique_ptr<SecondaryAds> secondary_;
};

}  // namespace sdk
