/*
 * Plays the part of the ad SDKs inside the program, with outcomes and delays taken from a config.
 * AdSimulation is the front: it owns the SimCore that the primary ads, the secondary ads and the
 * banner views work through. Requests are noted for the observer, and answers wait on the
 * dispatcher until Pump runs them; Deliver then calls the game's handler or, if its owner is gone,
 * notes it as dropped. The core has one slot, showing, for a full-screen ad; opening, rewarding,
 * closing and the status queries all go through it.
 */
#include "sdk/ad_simulation.h"

#include <algorithm>

#include "sdk/sim_core.h"

namespace sdk {

// ---- names ----

const char* GetAdPositionName(AdPosition position) {
    switch (position) {
        case AdPosition::Top:
            return "top";
        case AdPosition::Bottom:
            return "bottom";
        case AdPosition::TopLeft:
            return "top-left";
        case AdPosition::TopRight:
            return "top-right";
        case AdPosition::BottomLeft:
            return "bottom-left";
        case AdPosition::BottomRight:
            return "bottom-right";
        case AdPosition::Center:
            return "center";
    }
    return "?";
}

std::optional<AdPosition> ParseAdPosition(std::string_view name) {
    // The loop ends at Center, so Center must keep the highest value and the values must have no
    // gaps, or a position would not be found by name. The match is exact: "top-left" is found,
    // "Top-Left" is not.
    for (int n = 0; n <= static_cast<int>(AdPosition::Center); ++n)
        if (name == GetAdPositionName(static_cast<AdPosition>(n)))
            return static_cast<AdPosition>(n);
    return std::nullopt;
}

std::string ResponseInfo::ToString() const {
    return "{\"Response ID\": \"" + responseId + "\", \"Mediation Adapter Class Name\": \"" +
           adapterClassName + "\"}";
}

const char* FullScreenInfo::GetKindName() const {
    switch (kind) {
        case Kind::Interstitial:
            return "interstitial";
        case Kind::Rewarded:
            return "rewarded";
        case Kind::AppOpen:
            return "appopen";
        case Kind::Secondary:
            return "secondary";
    }
    return "?";
}

std::string FullScreenInfo::Describe() const {
    switch (kind) {
        case Kind::Interstitial:
            return "the test interstitial ad \"" + unit + "\"";
        case Kind::Rewarded:
            return "the test rewarded ad \"" + unit + "\"";
        case Kind::AppOpen:
            return "the test app-open ad \"" + unit + "\"";
        case Kind::Secondary:
            return "the test ad of the secondary placement \"" + unit + "\"";
    }
    return "a full-screen ad";
}

// ---- banner layout ----

vk::Rect GetBannerRect(AdSize size, AdPosition position, vk::Vec2 screen, float pixelsPerDp) {
    // Keeps the division for the smart banner's height away from zero.
    if (pixelsPerDp <= 0) pixelsPerDp = 1;
    float width = 0, height = 0;
    switch (size) {
        case AdSize::Banner:
            width = 320 * pixelsPerDp;
            height = 50 * pixelsPerDp;
            break;
        case AdSize::MediumRectangle:
            width = 300 * pixelsPerDp;
            height = 250 * pixelsPerDp;
            break;
        case AdSize::SmartBanner: {
            // The smart banner spans the width; its height steps with the
            // screen's height in dp.
            const float heightDp = screen.y / pixelsPerDp;
            width = screen.x;
            // The limits belong to the smaller step: 400 dp still gives 32 and 720 dp still gives
            // 50. A screen 1920 pixels high at 3 pixels per dp is 640 dp, so the banner is 50 dp,
            // or 150 pixels, high.
            height = (heightDp <= 400 ? 32 : heightDp <= 720 ? 50 : 90) * pixelsPerDp;
            break;
        }
    }
    // The origin is the top left corner with y growing downwards. A banner wider than the screen
    // is not shrunk: 320 on a width of 300 gives a centreX of -10.
    const float left = 0, centreX = (screen.x - width) / 2, right = screen.x - width;
    const float top = 0, centreY = (screen.y - height) / 2, bottom = screen.y - height;
    switch (position) {
        case AdPosition::Top:
            return {centreX, top, width, height};
        case AdPosition::Bottom:
            return {centreX, bottom, width, height};
        case AdPosition::TopLeft:
            return {left, top, width, height};
        case AdPosition::TopRight:
            return {right, top, width, height};
        case AdPosition::BottomLeft:
            return {left, bottom, width, height};
        case AdPosition::BottomRight:
            return {right, bottom, width, height};
        case AdPosition::Center:
            return {centreX, centreY, width, height};
    }
    return {centreX, top, width, height};
}

// ---- the shared core ----

void SimCore::Note(SdkNote::Kind kind, const char* sdk, std::string name, Args args) {
    if (!observer) return;
    // The thread is read here, when the note is made, so a callback's note tells which thread the
    // callback runs on.
    SdkNote note{kind, sdk, std::move(name), std::move(args), Dispatcher::IsMainThread()};
    observer(note);
}

void SimCore::Deliver(const char* sdk, std::string name, Args args, Owner owner,
                      std::function<void()> call, bool onMainThread) {
    // The core owns the dispatcher, so a queued task never outlives it.
    auto run = [this, sdk, name = std::move(name), args = std::move(args), owner = std::move(owner),
                call = std::move(call)]() mutable {
        // The owner is tested when the task runs, not when it is queued, so one that goes in
        // between is noted as Dropped and its handler is not called.
        if (owner.IsGone()) {
            Note(SdkNote::Kind::Dropped, sdk, name, args);
            return;
        }
        // Noted before the call, so that notes made inside the handler follow the one for the
        // callback itself.
        Note(SdkNote::Kind::Callback, sdk, name, args);
        call();
    };
    if (onMainThread)
        dispatcher.OnMainThread(std::move(run));
    else
        run();
}

void SimCore::DeliverLater(double delay, const char* sdk, std::string name, Args args, Owner owner,
                           std::function<void()> call, bool onMainThread) {
    // The wait happens here and Deliver does the rest, so the choice of thread and the owner test
    // come after the delay. The captures are moved on to Deliver, which makes the task good for a
    // single run.
    dispatcher.OnSdkThread(
        delay, [this, sdk, name = std::move(name), args = std::move(args), owner = std::move(owner),
                call = std::move(call), onMainThread]() mutable {
            Deliver(sdk, std::move(name), std::move(args), std::move(owner), std::move(call),
                    onMainThread);
        });
}

// Gives the reason a primary load fails, or nothing when it is filled. The first failing check
// wins: an empty ad unit ID while offline is reported as code 1, not 2.
std::optional<LoadAdError> SimCore::PrimaryLoadError(const std::string& adUnitId,
                                                     const LoadOutcome& outcome) const {
    auto make = [](int code, std::string message) {
        LoadAdError error;
        error.code = code;
        error.domain = "vessik.sim.primary-ads";
        error.message = std::move(message);
        return error;
    };
    if (adUnitId.empty()) return make(1, "Invalid request: the ad unit ID is empty.");
    if (!IsOnline()) return make(2, "Network error.");
    if (!outcome.fill) return make(3, outcome.error);
    return std::nullopt;
}

void SimCore::Open(Showing show) {
    // Each showing gets a new number, by which its closing timer can tell it from a later one.
    show.token = ++nextShowToken;
    show.openedAt = dispatcher.Now();
    if (config.autoClose) show.autoCloseAt = show.openedAt + config.autoCloseAfter;
    // Both values are taken out now because show is moved from below.
    const uint64_t token = show.token;
    const bool autoClose = show.autoCloseAt.has_value();
    showing = std::move(show);
    if (!autoClose) return;
    dispatcher.OnSdkThread(config.autoCloseAfter, [this, token] {
        // Suppose ad 5 is closed by hand and ad 6 opens before the timer of ad 5 fires: the tokens
        // differ, so ad 6 stays open for its own time.
        if (!showing || showing->token != token) return;
        // A rewarded ad that runs to its end pays before it closes.
        if (showing->paysAtItsEnd) Reward();
        CloseFullScreen();
    });
}

void SimCore::CloseFullScreen() {
    if (!showing) return;
    // The handler is moved out and the slot emptied before the call. The handler thus finds no ad
    // showing and may open the next one; emptying the slot afterwards would wipe that new ad out.
    std::function<void()> onClose = std::move(showing->onClose);
    showing.reset();
    if (onClose) onClose();
}

bool SimCore::Reward() {
    if (!showing || !showing->rewardable || showing->rewardEarned) return false;
    // Set before the handler runs, so a second Reward from inside it returns false and the reward
    // is paid once per showing.
    showing->rewardEarned = true;
    if (showing->onReward) showing->onReward();
    return true;
}

// ---- banner views ----

BannerInfo SimBannerView::GetInfo() const {
    BannerInfo info;
    info.view = this;
    info.serial = serial_;
    info.adUnitId = adUnitId_;
    info.size = size_;
    info.position = position_;
    // An ad already held outranks the rest: a view that loads again stays Loaded meanwhile, and
    // stays so if that load fails, with the failure visible in error alone.
    info.state = hasAd_            ? BannerInfo::State::Loaded
                 : loading_        ? BannerInfo::State::Loading
                 : !error_.empty() ? BannerInfo::State::Failed
                                   : BannerInfo::State::Empty;
    info.error = error_;
    info.visible = visible_;
    return info;
}

void SimBannerView::LoadAd(const AdRequest&) {
    // A view may outlive the simulation; loading then does nothing.
    std::shared_ptr<SimCore> core = core_.lock();
    if (!core) return;
    core->Note(SdkNote::Kind::Call, "primary", "BannerView.LoadAd",
               {{"view", Name()}, {"adUnitId", adUnitId_}});
    // Counted ahead of the test below, so requests on a destroyed view are in the total too.
    ++core->loads[static_cast<size_t>(AdKind::Banner)];
    // A destroyed view takes no more ads.
    if (destroyed_) return;
    loading_ = true;
    // Makes this the newest request. With two loads under way, the answer to token 1 finds
    // loadToken_ at 2 and is ignored.
    const uint64_t token = ++loadToken_;
    // A copy, so a config changed while the request is under way does not alter its delay or
    // result.
    const LoadOutcome outcome = core->config.primaryLoads[static_cast<size_t>(AdKind::Banner)];
    // The network's answer is settled when the request goes out.
    const std::optional<LoadAdError> error = core->PrimaryLoadError(adUnitId_, outcome);
    // The waiting task must not keep the view alive after the game lets go of it.
    std::weak_ptr<SimBannerView> weak = weak_from_this();
    // A plain pointer is enough, as the dispatcher holding the task belongs to the core. A shared
    // one would make the core hold itself through its own queue.
    SimCore* raw = core.get();
    raw->dispatcher.OnSdkThread(outcome.after, [raw, weak, token, error] {
        std::shared_ptr<SimBannerView> view = weak.lock();
        // A newer load or a destroy made this answer moot.
        if (!view || view->destroyed_ || view->loadToken_ != token) return;
        view->loading_ = false;
        const bool filled = !error;
        if (filled) {
            // The view's state changes before the event is delivered, so GetInfo can report Loaded
            // while the handler is still waiting for the main thread.
            view->hasAd_ = true;
            view->error_.clear();
        } else {
            view->error_ = error->message;
        }
        auto args = SimCore::Args{{"view", view->Name()}};
        if (!filled) args.push_back({"error", error->message});
        raw->Deliver(
            "primary", filled ? "BannerView.OnBannerAdLoaded" : "BannerView.OnBannerAdLoadFailed",
            std::move(args), Owner(std::weak_ptr<const void>(weak)),
            [weak, filled, error] {
                // Holds the view for the length of the call, even if a handler drops the last
                // other reference to it.
                if (auto v = weak.lock()) {
                    if (filled)
                        v->OnBannerAdLoaded.Invoke();
                    else
                        v->OnBannerAdLoadFailed.Invoke(*error);
                }
            },
            raw->eventsOnMainThread);
    });
}

void SimBannerView::Show() {
    if (std::shared_ptr<SimCore> core = core_.lock())
        core->Note(SdkNote::Kind::Call, "primary", "BannerView.Show", {{"view", Name()}});
    // The flag is kept even without a core; just the note needs one.
    visible_ = true;
}

void SimBannerView::Hide() {
    if (std::shared_ptr<SimCore> core = core_.lock())
        core->Note(SdkNote::Kind::Call, "primary", "BannerView.Hide", {{"view", Name()}});
    visible_ = false;
}

void SimBannerView::Destroy() {
    if (std::shared_ptr<SimCore> core = core_.lock())
        core->Note(SdkNote::Kind::Call, "primary", "BannerView.Destroy", {{"view", Name()}});
    // Final for the view: later loads stop early, answers under way are ignored, and GetBanners
    // leaves it out.
    destroyed_ = true;
    hasAd_ = loading_ = false;
}

// ---- the simulation ----

AdSimulation::AdSimulation(SimHost host, AdsConfig config)
    : core_(std::make_shared<SimCore>(std::move(host), std::move(config))),
      primary_(MakeSimPrimaryAds(core_)),
      secondary_(MakeSimSecondaryAds(core_)) {}

AdSimulation::~AdSimulation() = default;

void AdSimulation::OnLaunch() {
    // Without a preference store, or with a value other than 1, consent counts as not given.
    const bool stored = core_->host.prefs && core_->host.prefs->GetInt(kConsentKey, 0) == 1;
    // A value set in the config outranks the stored one, in both directions.
    core_->canRequestAds = core_->config.consentBefore.value_or(stored);
}

void AdSimulation::Pump(bool mainThreadRuns) {
    core_->dispatcher.Pump(mainThreadRuns);
}

PrimaryAds& AdSimulation::GetPrimary() {
    return *primary_;
}
SecondaryAds& AdSimulation::GetSecondary() {
    return *secondary_;
}
const AdsConfig& AdSimulation::GetConfig() const {
    return core_->config;
}
Dispatcher& AdSimulation::GetDispatcher() {
    return core_->dispatcher;
}
void AdSimulation::SetObserver(std::function<void(const SdkNote&)> observer) {
    core_->observer = std::move(observer);
}

void AdSimulation::Configure(const AdsConfig& config) {
    core_->config = config;
    // Without a value here the current consent stays as it is; the store is not read again as in
    // OnLaunch.
    if (config.consentBefore) core_->canRequestAds = *config.consentBefore;
}

bool AdSimulation::Apply(const AdsCommand& command, std::string& error) {
    // Close and Reward act on the ad on screen, can fail with a message, and leave the config
    // alone. The other verbs go on to change the config and report success.
    switch (command.verb) {
        case AdsCommand::Verb::Close:
            return Close(error);
        case AdsCommand::Verb::Reward:
            return EarnReward(error);
        case AdsCommand::Verb::ConsentBefore:
            // From now on, as if the status had been found so.
            core_->canRequestAds = command.flag;
            break;
        default:
            break;
    }
    ApplyAdsCommand(command, core_->config);
    return true;
}

std::optional<FullScreenInfo> AdSimulation::GetFullScreen() const {
    if (!core_->showing) return std::nullopt;
    const SimCore::Showing& s = *core_->showing;
    FullScreenInfo info;
    info.kind = s.kind;
    info.unit = s.unit;
    info.shownFor = core_->dispatcher.Now() - s.openedAt;
    info.rewardable = s.rewardable;
    info.rewardEarned = s.rewardEarned;
    if (s.autoCloseAt) {
        // With closing due at 30 and the clock at 12 this gives 18; once the time has passed it
        // stays at 0. For an ad that pays at its end, the reward is due at the same moment, so
        // rewardIn is 18 too, until the reward is earned.
        info.closesIn = std::max(0.0, *s.autoCloseAt - core_->dispatcher.Now());
        if (s.paysAtItsEnd && !s.rewardEarned) info.rewardIn = info.closesIn;
    }
    return info;
}

std::vector<BannerInfo> AdSimulation::GetBanners() const {
    std::vector<BannerInfo> out;
    auto& list = core_->banners;
    // Views the game has let go of are cleared from the core's list on the way, so this query does
    // change shared state although it is const.
    list.erase(
        std::remove_if(list.begin(), list.end(), [](const auto& weak) { return weak.expired(); }),
        list.end());
    for (const auto& weak : list)
        if (auto view = weak.lock(); view && !view->IsDestroyed()) out.push_back(view->GetInfo());
    return out;
}

std::optional<BannerInfo> AdSimulation::FindBanner(const BannerView* view) const {
    if (!view) return std::nullopt;
    // The pointer is compared with the live views and not followed, so asking about a view that is
    // already freed gives no result instead of reading it.
    for (const BannerInfo& info : GetBanners())
        if (info.view == view) return info;
    return std::nullopt;
}

int AdSimulation::CountLoads(AdKind kind) const {
    return core_->loads[static_cast<size_t>(kind)];
}

int AdSimulation::CountPlacementLoads(std::string_view placementId) const {
    // A lookup that adds no entry: a placement with no loads counts as 0.
    auto it = core_->placementLoads.find(placementId);
    return it == core_->placementLoads.end() ? 0 : it->second;
}

bool AdSimulation::Close(std::string& error) {
    if (!core_->showing) {
        error = "ads close: no full-screen ad is on screen";
        return false;
    }
    core_->CloseFullScreen();
    return true;
}

bool AdSimulation::EarnReward(std::string& error) {
    // Reward refuses these same three cases with a bare false; they are told apart here to give
    // each its own message.
    std::optional<FullScreenInfo> info = GetFullScreen();
    if (!info) {
        error = "ads reward: no full-screen ad is on screen";
        return false;
    }
    if (!info->rewardable) {
        error = "ads reward: " + info->Describe() + " has no reward";
        return false;
    }
    if (info->rewardEarned) {
        error = "ads reward: the reward of " + info->Describe() + " was already earned";
        return false;
    }
    return core_->Reward();
}

bool AdSimulation::Click(std::string& error) {
    if (!core_->showing) {
        error = "no full-screen ad is on screen";
        return false;
    }
    // A click leaves the ad in its slot unless the handler closes it, and it succeeds even with no
    // handler set.
    if (core_->showing->onClick) core_->showing->onClick();
    return true;
}

}  // namespace sdk
