#pragma once
// Inside the ad simulation (sdk/ad_simulation.h): the state both simulated
// SDKs share. Ad objects hold it weakly, so an ad kept past its app's end
// does nothing.

#include <set>

#include "sdk/ad_simulation.h"

namespace sdk {

class SimBannerView;

struct SimCore {
    using Args = std::vector<std::pair<std::string, std::string>>;

    SimCore(SimHost h, AdsConfig c)
        : host(std::move(h)),
          config(std::move(c)),
          dispatcher([this] { return host.realtime(); }) {}

    SimHost host;
    AdsConfig config;
    Dispatcher dispatcher;
    std::function<void(const SdkNote&)> observer;

    // ---- the screen ----
    struct Showing {
        FullScreenInfo::Kind kind;
        std::string unit;
        uint64_t token = 0;
        double openedAt = 0;
        bool rewardable = false;
        bool rewardEarned = false;
        // Under `ads auto`, whether running to its end pays (a primary
        // rewarded ad); a secondary show ends as configured instead.
        bool paysAtItsEnd = false;
        std::optional<double> autoCloseAt;
        // What the SDK that showed it does when it is closed, pays or is touched.
        std::function<void()> onClose, onReward, onClick;
    };
    std::optional<Showing> showing;
    uint64_t nextShowToken = 0;

    // Takes the screen; with `ads auto on` it pays (when it can) and closes
    // itself after the configured time.
    void Open(Showing show);
    void CloseFullScreen();
    // False when there is nothing to earn.
    bool Reward();

    // ---- counts ----
    std::array<int, kAdKindCount> loads{};
    std::map<std::string, int, std::less<>> placementLoads;
    int nextResponse = 0;
    int nextBanner = 0;
    std::vector<std::weak_ptr<SimBannerView>> banners;

    // ---- primary ----
    bool eventsOnMainThread = false;
    bool canRequestAds = false;
    bool primaryInitialized = false;

    // ---- secondary ----
    struct Waiting {
        SecondaryInitializationListener* listener;
        Owner owner;
    };
    struct QueuedLoad {
        std::string placement;
        SecondaryLoadListener* listener;
        Owner owner;
    };
    bool secondaryInitialized = false;
    bool secondaryInitializing = false;
    std::vector<Waiting> initWaiting;
    std::vector<QueuedLoad> queuedLoads;
    std::set<std::string, std::less<>> loadedPlacements;

    bool IsOnline() const { return !host.online || host.online(); }
    // Why a primary load will fail (no unit, no network, no fill), or nothing.
    std::optional<LoadAdError> PrimaryLoadError(const std::string& adUnitId,
                                                const LoadOutcome& outcome) const;

    void Note(SdkNote::Kind kind, const char* sdk, std::string name, Args args = {});
    // A callback, from a task of the SDK's thread: run there, or queued for
    // the main thread when `onMainThread`; dropped (and noted) when the owner
    // is gone by the time it would run.
    void Deliver(const char* sdk, std::string name, Args args, Owner owner,
                 std::function<void()> call, bool onMainThread);
    // Deliver from a task of the SDK's thread `delay` seconds from now.
    void DeliverLater(double delay, const char* sdk, std::string name, Args args, Owner owner,
                      std::function<void()> call, bool onMainThread);
};

// A banner view of the simulated primary network.
class SimBannerView final : public BannerView, public std::enable_shared_from_this<SimBannerView> {
public:
    SimBannerView(std::weak_ptr<SimCore> core, int serial, std::string adUnitId, AdSize size,
                  AdPosition position)
        : core_(std::move(core)),
          serial_(serial),
          adUnitId_(std::move(adUnitId)),
          size_(size),
          position_(position) {}

    void LoadAd(const AdRequest& request) override;
    void Show() override;
    void Hide() override;
    void Destroy() override;

    bool IsDestroyed() const { return destroyed_; }
    BannerInfo GetInfo() const;

private:
    std::string Name() const { return "banner#" + std::to_string(serial_); }

    std::weak_ptr<SimCore> core_;
    int serial_;
    std::string adUnitId_;
    AdSize size_;
    AdPosition position_;
    bool hasAd_ = false, loading_ = false, visible_ = true, destroyed_ = false;
    std::string error_;
    uint64_t loadToken_ = 0;
};

std::unique_ptr<PrimaryAds> MakeSimPrimaryAds(std::shared_ptr<SimCore> core);
std::unique_ptr<SecondaryAds> MakeSimSecondaryAds(std::shared_ptr<SimCore> core);

}  // namespace sdk
