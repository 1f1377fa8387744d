#pragma once
// The primary ad network's SDK as the game sees it: consent, initialization,
// the main-thread executor, banner views and the three full-screen kinds
// (interstitial, rewarded, app-open). A real network's adapter implements
// these classes; sdk/primary/sim_primary_ads.h is the simulation this build
// runs on.
//
// Every answer is asynchronous: a completion or an event is never delivered
// inside the call that asked for it. Events are raised on the SDK's own
// thread unless SetRaiseAdEventsOnMainThread(true) was asked; consent
// completions always come on the main thread. Callbacks whose Owner is gone,
// and events of an ad object nobody holds any more, are dropped.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/reflection.h"
#include "sdk/owner.h"
#include "sdk/signal.h"

namespace sdk {

// Banner anchors, with the numbers scene files use.
enum class AdPosition : uint8_t {
    Top = 0,
    Bottom = 1,
    TopLeft = 2,
    TopRight = 3,
    BottomLeft = 4,
    BottomRight = 5,
    Center = 6
};

enum class AdSize : uint8_t {
    Banner,           // the standard 320 x 50
    SmartBanner,      // the full width of the screen, 32, 50 or 90 high by the screen's height
    MediumRectangle,  // 300 x 250
};

// A request for an ad: no keywords, targeting or extras (the game uses the
// default one for every load).
struct AdRequest {
    std::vector<std::string> keywords;
    std::map<std::string, std::string> extras;
};

// What the network answered with: an identifier and the adapter that served it.
struct ResponseInfo {
    std::string responseId;
    std::string adapterClassName;
    std::string ToString() const;
};

// Why an ad could not be shown.
struct AdError {
    int code = 0;
    std::string domain;
    std::string message;
    // The text form: the message.
    std::string ToString() const { return message; }
};

// Why an ad could not be loaded (code 3 "No fill." when the network had none).
struct LoadAdError : AdError {
    ResponseInfo response;
};

// What an impression earned: micros of the currency.
struct AdValue {
    int64_t valueMicros = 0;
    std::string currencyCode;
};

struct Reward {
    std::string type;
    double amount = 0;
};

struct AdapterStatus {
    bool ready = false;
    std::string description;
};

struct InitializationStatus {
    std::map<std::string, AdapterStatus> adapters;
};

// ---- consent ----

class ConsentInformation {
public:
    virtual ~ConsentInformation() = default;
    // True when the consent status is obtained or not required.
    virtual bool CanRequestAds() const = 0;
    // Updates the consent status and shows the consent form where one is
    // needed. `onComplete` gets the error text, absent on success; on the main
    // thread.
    virtual void Gather(std::function<void(std::optional<std::string> error)> onComplete,
                        Owner owner = {}) = 0;
};

// ---- banners ----

class BannerView {
public:
    virtual ~BannerView() = default;
    // Loads an ad into the view; the view shows it as it arrives unless
    // hidden. Each success raises OnBannerAdLoaded.
    virtual void LoadAd(const AdRequest& request) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    // Takes the view off the screen for good; it loads and shows nothing after.
    virtual void Destroy() = 0;

    Signal<> OnBannerAdLoaded;
    Signal<const LoadAdError&> OnBannerAdLoadFailed;
};

// ---- full-screen ads ----

class FullScreenAd {
public:
    virtual ~FullScreenAd() = default;
    // False once it was shown or destroyed.
    virtual bool CanShowAd() const = 0;
    virtual void Destroy() = 0;
    virtual ResponseInfo GetResponseInfo() const = 0;

    Signal<> OnAdFullScreenContentOpened;
    Signal<> OnAdFullScreenContentClosed;
    Signal<const AdError&> OnAdFullScreenContentFailed;
    Signal<> OnAdImpressionRecorded;
    Signal<> OnAdClicked;
    Signal<const AdValue&> OnAdPaid;
};

class InterstitialAd : public FullScreenAd {
public:
    virtual void Show() = 0;
};

class RewardedAd : public FullScreenAd {
public:
    // `onUserEarnedReward` runs when the player has earned the reward, before
    // the ad closes.
    virtual void Show(std::function<void(const Reward&)> onUserEarnedReward) = 0;
};

class AppOpenAd : public FullScreenAd {
public:
    virtual void Show() = 0;
};

// A load's completion: the ad, or no ad and the error.
template <class Ad>
using LoadCallback = std::function<void(std::shared_ptr<Ad> ad, std::optional<LoadAdError> error)>;

// ---- the SDK ----

class PrimaryAds {
public:
    virtual ~PrimaryAds() = default;

    // Raise every ad event, completion and reward on the main thread.
    virtual void SetRaiseAdEventsOnMainThread(bool onMainThread) = 0;
    // Each call gets its own completion.
    virtual void Initialize(std::function<void(const InitializationStatus&)> onComplete,
                            Owner owner = {}) = 0;
    // Runs `action` on the main thread during a following frame update.
    virtual void RunOnMainThread(std::function<void()> action, Owner owner = {}) = 0;

    virtual ConsentInformation& GetConsentInformation() = 0;

    virtual std::shared_ptr<BannerView> CreateBannerView(std::string adUnitId, AdSize size,
                                                         AdPosition position) = 0;
    virtual void LoadInterstitialAd(std::string adUnitId, const AdRequest& request,
                                    LoadCallback<InterstitialAd> onLoaded, Owner owner = {}) = 0;
    virtual void LoadRewardedAd(std::string adUnitId, const AdRequest& request,
                                LoadCallback<RewardedAd> onLoaded, Owner owner = {}) = 0;
    virtual void LoadAppOpenAd(std::string adUnitId, const AdRequest& request,
                               LoadCallback<AppOpenAd> onLoaded, Owner owner = {}) = 0;
};

const char* GetAdPositionName(AdPosition position);  // "top", "top-left", ...
std::optional<AdPosition> ParseAdPosition(std::string_view name);

}  // namespace sdk

// A banner view held in a component field, so that play scripts can find it
// (`expect banner Type.field ...`). It reads as an opaque number and cannot be
// written: the SDK makes views, scenes do not.
namespace vk {
template <>
struct Codec<std::shared_ptr<sdk::BannerView>> {
    static FieldType Type() {
        return {ValueKind::Int, ValueKind::None, &typeid(sdk::BannerView), -1, 0, 0};
    }
    static Value Get(const std::shared_ptr<sdk::BannerView>& v) {
        return Value::Int(static_cast<int64_t>(reinterpret_cast<uintptr_t>(v.get())));
    }
    static bool Set(std::shared_ptr<sdk::BannerView>&, const Value&, std::string* error) {
        if (error) *error = "a banner view is made by the ad SDK, not set";
        return false;
    }
};
}  // namespace vk

namespace sdk {
// The view a banner field's value names (nullptr for none): only for looking
// it up among live views, never to be dereferenced.
inline const BannerView* BannerViewAddress(const vk::Value& value) {
    return reinterpret_cast<const BannerView*>(static_cast<uintptr_t>(value.i));
}
inline bool IsBannerViewField(const vk::FieldType& type) {
    return type.cpp && *type.cpp == typeid(BannerView);
}
}  // namespace sdk
