// The simulated primary ad network: consent, initialization, the main-thread
// executor, banner views and the full-screen kinds (sdk/ad_simulation.h).

#include <cstdio>

#include "sdk/sim_core.h"

namespace sdk {
namespace {

constexpr const char* kSdk = "primary";
constexpr const char* kDomain = "vessik.sim.primary-ads";  // of show errors

// What an impression of each kind earns in the simulation.
AdValue ValueOf(AdKind kind) {
    // Amounts are in micros, millionths of the currency, so 2500 is 0.0025 USD. Banner leaves the
    // switch for the value below it.
    switch (kind) {
        case AdKind::Interstitial:
            return {2500, "USD"};
        case AdKind::Rewarded:
            return {8000, "USD"};
        case AdKind::AppOpen:
            return {1200, "USD"};
        case AdKind::Banner:
            break;
    }
    return {400, "USD"};
}

// The default takes Interstitial and would take Banner as well, but the ads made in Load have one
// of the other three kinds.
FullScreenInfo::Kind ScreenKindOf(AdKind kind) {
    switch (kind) {
        case AdKind::Rewarded:
            return FullScreenInfo::Kind::Rewarded;
        case AdKind::AppOpen:
            return FullScreenInfo::Kind::AppOpen;
        default:
            return FullScreenInfo::Kind::Interstitial;
    }
}

// %g drops trailing zeros, so 10.0 is noted as "10" and 2.5 as "2.5".
std::string FormatAmount(double amount) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", amount);
    return buf;
}

// The parts of the three full-screen kinds that are the same: showing once,
// the screen, the events.
template <class Base>
class SimFullScreenAd : public Base, public std::enable_shared_from_this<SimFullScreenAd<Base>> {
public:
    SimFullScreenAd(std::weak_ptr<SimCore> core, AdKind kind, const char* typeName,
                    std::string adUnitId, ResponseInfo response)
        : core_(std::move(core)),
          kind_(kind),
          typeName_(typeName),
          adUnitId_(std::move(adUnitId)),
          response_(std::move(response)) {}

    // Another ad on the screen does not matter here: this can be true while Show still fails
    // because core->showing is set.
    bool CanShowAd() const override { return !shown_ && !destroyed_ && !core_.expired(); }

    void Destroy() override {
        if (auto core = core_.lock())
            core->Note(SdkNote::Kind::Call, kSdk, Name("Destroy"), {{"adUnitId", adUnitId_}});
        // The flag is set even when the core is gone and no note can be made. It makes a later
        // Show fail but does not call back events already queued, whose closures test only whether
        // the object lives.
        destroyed_ = true;
    }

    ResponseInfo GetResponseInfo() const override { return response_; }

protected:
    std::string Name(const char* what) const { return std::string(typeName_) + "." + what; }

    // Ends in one of two ways: a single failed event, or an opened screen with three events queued
    // at once and the close, click and reward events left to hooks that the core calls. Nothing
    // reaches the game's handlers inside this call.
    void DoShow(std::function<void(const Reward&)> onReward) {
        std::shared_ptr<SimCore> core = core_.lock();
        // Without the core there is nothing to deliver an event through, so the call ends
        // silently.
        if (!core) return;
        core->Note(SdkNote::Kind::Call, kSdk, Name("Show"), {{"adUnitId", adUnitId_}});
        std::optional<std::string> failure;
        // A reference, not a copy, so that the reset below clears the configured failure itself
        // and it strikes only one show. It is tested last: a show refused for another reason
        // leaves it in place for the next.
        std::optional<std::string>& showFail =
            core->config.primaryShowFail[static_cast<size_t>(kind_)];
        if (destroyed_)
            failure = "The ad has been destroyed.";
        else if (shown_)
            failure = "The ad has already been shown.";
        else if (core->showing)
            failure = "Another full-screen ad is already showing.";
        else if (showFail) {
            failure = *showFail;
            showFail.reset();
        }
        // The closures below take a raw pointer so that a queued event has no share in the core's
        // lifetime.
        SimCore* raw = core.get();
        std::weak_ptr<SimFullScreenAd> weak = this->weak_from_this();
        // The ad is the owner of its own events, through a weak reference: pending events do not
        // keep it alive, and delivery can tell that it was released.
        const Owner owner{std::weak_ptr<const void>(weak)};
        const bool onMain = raw->eventsOnMainThread;
        if (failure) {
            AdError error{1, kDomain, *failure};
            raw->DeliverLater(
                0, kSdk, Name("OnAdFullScreenContentFailed"), {{"error", *failure}}, owner,
                [weak, error] {
                    if (auto ad = weak.lock()) ad->OnAdFullScreenContentFailed.Invoke(error);
                },
                onMain);
            // Leaves shown_ false, so an ad refused by a configured failure or by another ad's
            // screen can be shown again later.
            return;
        }
        // From here the ad is used up, even while its screen is still open: a second Show reports
        // that it has already been shown.
        shown_ = true;
        SimCore::Showing show;
        show.kind = ScreenKindOf(kind_);
        show.unit = adUnitId_;
        show.rewardable = show.paysAtItsEnd = kind_ == AdKind::Rewarded;
        // Events go as the game asked at the time they are raised.
        show.onClose = [raw, weak, owner, event = Name("OnAdFullScreenContentClosed")] {
            raw->DeliverLater(
                0, kSdk, event, {}, owner,
                [weak] {
                    if (auto ad = weak.lock()) ad->OnAdFullScreenContentClosed.Invoke();
                },
                raw->eventsOnMainThread);
        };
        if (show.rewardable) {
            // The reward has the ad as its owner too, so the game must hold the ad until the
            // reward arrives. The inner closure takes its own copy of onReward, which stays valid
            // whatever happens to this hook.
            show.onReward = [raw, owner, onReward = std::move(onReward)] {
                const Reward reward{"Reward", 10};
                raw->DeliverLater(
                    0, kSdk, "RewardedAd.OnUserEarnedReward",
                    {{"type", reward.type}, {"amount", FormatAmount(reward.amount)}}, owner,
                    [onReward, reward] {
                        if (onReward) onReward(reward);
                    },
                    raw->eventsOnMainThread);
            };
        }
        show.onClick = [raw, weak, owner, event = Name("OnAdClicked")] {
            raw->DeliverLater(
                0, kSdk, event, {}, owner,
                [weak] {
                    if (auto ad = weak.lock()) ad->OnAdClicked.Invoke();
                },
                raw->eventsOnMainThread);
        };
        // The screen and its hooks are moved away here, so each field of show must be set before
        // this line.
        raw->Open(std::move(show));
        const AdValue value = ValueOf(kind_);
        // Opened, impression and paid are queued in this order with the same zero delay, and the
        // dispatcher runs ties in the order of queueing. Moving one of these calls can change the
        // order the game sees.
        raw->DeliverLater(
            0, kSdk, Name("OnAdFullScreenContentOpened"), {}, owner,
            [weak] {
                if (auto ad = weak.lock()) ad->OnAdFullScreenContentOpened.Invoke();
            },
            onMain);
        raw->DeliverLater(
            0, kSdk, Name("OnAdImpressionRecorded"), {}, owner,
            [weak] {
                if (auto ad = weak.lock()) ad->OnAdImpressionRecorded.Invoke();
            },
            onMain);
        raw->DeliverLater(
            0, kSdk, Name("OnAdPaid"),
            {{"valueMicros", std::to_string(value.valueMicros)}, {"currency", value.currencyCode}},
            owner,
            [weak, value] {
                if (auto ad = weak.lock()) ad->OnAdPaid.Invoke(value);
            },
            onMain);
    }

private:
    // Weak, because the game may hold an ad longer than the simulation lives; CanShowAd is then
    // false and Show does nothing.
    std::weak_ptr<SimCore> core_;
    AdKind kind_;
    // Not owned: the text must outlive the ad. Load is given string literals, which do.
    const char* typeName_;
    std::string adUnitId_;
    ResponseInfo response_;
    bool shown_ = false;
    bool destroyed_ = false;
};

class SimInterstitialAd final : public SimFullScreenAd<InterstitialAd> {
public:
    using SimFullScreenAd::SimFullScreenAd;
    // The empty reward callback is never reached, as DoShow sets a reward hook only for
    // AdKind::Rewarded.
    void Show() override { DoShow({}); }
};

class SimRewardedAd final : public SimFullScreenAd<RewardedAd> {
public:
    using SimFullScreenAd::SimFullScreenAd;
    void Show(std::function<void(const Reward&)> onUserEarnedReward) override {
        DoShow(std::move(onUserEarnedReward));
    }
};

class SimAppOpenAd final : public SimFullScreenAd<AppOpenAd> {
public:
    using SimFullScreenAd::SimFullScreenAd;
    void Show() override { DoShow({}); }
};

class SimConsent final : public ConsentInformation {
public:
    explicit SimConsent(std::shared_ptr<SimCore> core) : core_(std::move(core)) {}

    bool CanRequestAds() const override { return core_->canRequestAds; }

    // The answer takes two hops: a timed task on the SDK's thread, then the main thread's queue.
    // Pump runs timed tasks first, so both happen in one turn while the main thread runs; in the
    // background the second hop waits, and the status stays as it was until then.
    void Gather(std::function<void(std::optional<std::string>)> onComplete, Owner owner) override {
        core_->Note(SdkNote::Kind::Call, kSdk, "ConsentInformation.Gather");
        // The answer is the one configured when gathering began.
        const bool result = core_->config.consentResult;
        // Independent of the result: a configuration can give an error and still allow ad
        // requests.
        const std::optional<std::string> error = core_->config.consentError;
        SimCore* raw = core_.get();
        raw->dispatcher.OnSdkThread(core_->config.consentAfter, [raw, result, error, onComplete,
                                                                 owner] {
            // The status and its record change on the main thread, as the store is the main
            // thread's.
            raw->dispatcher.OnMainThread([raw, result, error, onComplete, owner] {
                // The status is changed and stored before the owner is checked, so an asker that
                // is gone loses only its callback, not the consent.
                raw->canRequestAds = result;
                if (raw->host.prefs) raw->host.prefs->SetInt(kConsentKey, result ? 1 : 0);
                SimCore::Args args{{"canRequestAds", result ? "true" : "false"}};
                if (error) args.push_back({"error", *error});
                if (owner.IsGone()) {
                    raw->Note(SdkNote::Kind::Dropped, kSdk, "ConsentInformation.OnGathered", args);
                    return;
                }
                raw->Note(SdkNote::Kind::Callback, kSdk, "ConsentInformation.OnGathered", args);
                if (onComplete) onComplete(error);
            });
        });
    }

private:
    std::shared_ptr<SimCore> core_;
};

class SimPrimaryAds final : public PrimaryAds {
public:
    explicit SimPrimaryAds(std::shared_ptr<SimCore> core)
        : core_(std::move(core)), consent_(core_) {}

    void SetRaiseAdEventsOnMainThread(bool onMainThread) override {
        core_->Note(SdkNote::Kind::Call, kSdk, "MobileAds.SetRaiseAdEventsOnMainThread",
                    {{"onMainThread", onMainThread ? "true" : "false"}});
        // Hooks and answers read this flag when they raise their event, so a change also applies
        // to ads already loaded. Events already queued keep the thread chosen for them.
        core_->eventsOnMainThread = onMainThread;
    }

    void Initialize(std::function<void(const InitializationStatus&)> onComplete,
                    Owner owner) override {
        core_->Note(SdkNote::Kind::Call, kSdk, "MobileAds.Initialize");
        // `ads primary init never`: the answer never comes.
        if (!core_->config.primaryInitAfter) return;
        SimCore* raw = core_.get();
        raw->dispatcher.OnSdkThread(*core_->config.primaryInitAfter, [raw, onComplete, owner] {
            // Set before the completion is delivered and whether or not the owner still lives, so
            // initialization counts even if nobody hears of it.
            raw->primaryInitialized = true;
            InitializationStatus status;
            status.adapters["vessik.sim.PrimaryAdapter"] = {true, "Ready"};
            // The configured wait is already over at this point, so this takes Deliver, without a
            // delay, where shows use DeliverLater.
            raw->Deliver(
                kSdk, "MobileAds.OnInitializationComplete", {}, owner,
                [onComplete, status] {
                    if (onComplete) onComplete(status);
                },
                raw->eventsOnMainThread);
        });
    }

    void RunOnMainThread(std::function<void()> action, Owner owner) override {
        core_->Note(SdkNote::Kind::Call, kSdk, "MobileAds.RunOnMainThread");
        SimCore* raw = core_.get();
        // Goes straight to the main queue, whatever SetRaiseAdEventsOnMainThread asked. The owner
        // is checked when the action runs, not when it is queued, and an action queued from a
        // main-thread callback waits for the next turn.
        raw->dispatcher.OnMainThread([raw, action, owner] {
            if (owner.IsGone()) {
                raw->Note(SdkNote::Kind::Dropped, kSdk, "MobileAds.MainThreadAction");
                return;
            }
            raw->Note(SdkNote::Kind::Callback, kSdk, "MobileAds.MainThreadAction");
            if (action) action();
        });
    }

    ConsentInformation& GetConsentInformation() override { return consent_; }

    std::shared_ptr<BannerView> CreateBannerView(std::string adUnitId, AdSize size,
                                                 AdPosition position) override {
        const int serial = ++core_->nextBanner;
        const char* sizeName = size == AdSize::Banner        ? "banner"
                               : size == AdSize::SmartBanner ? "smart"
                                                             : "medium-rectangle";
        // This note copies adUnitId, so it has to come before the move into the view below. Serial
        // 2 appears in it as "banner#2".
        core_->Note(SdkNote::Kind::Call, kSdk, "BannerView.Create",
                    {{"view", "banner#" + std::to_string(serial)},
                     {"adUnitId", adUnitId},
                     {"size", sizeName},
                     {"position", GetAdPositionName(position)}});
        auto view =
            std::make_shared<SimBannerView>(core_, serial, std::move(adUnitId), size, position);
        core_->banners.push_back(view);
        return view;
    }

    void LoadInterstitialAd(std::string adUnitId, const AdRequest&,
                            LoadCallback<InterstitialAd> onLoaded, Owner owner) override {
        // The request is ignored: keywords and extras do not change the simulated answer.
        Load<SimInterstitialAd, InterstitialAd>(AdKind::Interstitial, "InterstitialAd",
                                                std::move(adUnitId), std::move(onLoaded),
                                                std::move(owner));
    }

    void LoadRewardedAd(std::string adUnitId, const AdRequest&, LoadCallback<RewardedAd> onLoaded,
                        Owner owner) override {
        Load<SimRewardedAd, RewardedAd>(AdKind::Rewarded, "RewardedAd", std::move(adUnitId),
                                        std::move(onLoaded), std::move(owner));
    }

    void LoadAppOpenAd(std::string adUnitId, const AdRequest&, LoadCallback<AppOpenAd> onLoaded,
                       Owner owner) override {
        Load<SimAppOpenAd, AppOpenAd>(AdKind::AppOpen, "AppOpenAd", std::move(adUnitId),
                                      std::move(onLoaded), std::move(owner));
    }

private:
    // Shared by the three kinds: Sim is the class that gets built, Ad the interface the callback
    // receives. The answer is fixed now and delivered after outcome.after seconds.
    template <class Sim, class Ad>
    void Load(AdKind kind, const char* typeName, std::string adUnitId, LoadCallback<Ad> onLoaded,
              Owner owner) {
        core_->Note(SdkNote::Kind::Call, kSdk, std::string(typeName) + ".Load",
                    {{"adUnitId", adUnitId}});
        // Counts requests, not successes: a load that will fail is included.
        ++core_->loads[static_cast<size_t>(kind)];
        // What the network will answer is settled when the request goes out.
        const LoadOutcome outcome = core_->config.primaryLoads[static_cast<size_t>(kind)];
        std::optional<LoadAdError> error = core_->PrimaryLoadError(adUnitId, outcome);
        // A failed load uses up a response number too: if it gets "sim-4", the next load gets
        // "sim-5".
        ResponseInfo response{"sim-" + std::to_string(++core_->nextResponse),
                              "vessik.sim.PrimaryAdapter"};
        if (error) error->response = response;
        SimCore* raw = core_.get();
        // The ad outlives this task in the game's hands, so it is given a weak reference rather
        // than the raw pointer the task uses.
        std::weak_ptr<SimCore> weakCore = core_;
        raw->dispatcher.OnSdkThread(
            outcome.after, [raw, weakCore, kind, typeName, adUnitId, response, error,
                            onLoaded = std::move(onLoaded), owner = std::move(owner)] {
                // The callback gets either an ad or an error, never both: ad stays null when error
                // is set.
                std::shared_ptr<Ad> ad;
                if (!error)
                    ad = std::make_shared<Sim>(weakCore, kind, typeName, adUnitId, response);
                SimCore::Args args{{"adUnitId", adUnitId}};
                if (error) args.push_back({"error", error->message});
                // Once this task ends, the delivery closure alone holds the ad. If the callback
                // does not keep a copy, or is dropped because its owner is gone, the ad is
                // destroyed with the closure.
                raw->Deliver(
                    kSdk, std::string(typeName) + ".OnLoaded", std::move(args), owner,
                    [onLoaded, ad, error] {
                        if (onLoaded) onLoaded(ad, error);
                    },
                    raw->eventsOnMainThread);
            });
    }

    // Must stay declared before consent_, which is built from it: members are initialized in the
    // order of declaration.
    std::shared_ptr<SimCore> core_;
    SimConsent consent_;
};

}  // namespace

// The classes above are local to this unit, so callers reach them only through the interface
// returned here.
std::unique_ptr<PrimaryAds> MakeSimPrimaryAds(std::shared_ptr<SimCore> core) {
    return std::make_unique<SimPrimaryAds>(std::move(core));
}

}  // namespace sdk
