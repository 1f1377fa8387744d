// The simulated secondary ad network: initialization, placement loads and
// shows (sdk/ad_simulation.h). Its listeners are called on the main thread.

#include "sdk/sim_core.h"

namespace sdk {

// The name becomes the "error" argument of the noted callback. Leaving out a default case lets the
// compiler warn when a new enumerator has no name; "?" is reached only by a value outside the
// enum.
const char* GetName(SecondaryInitError error) {
    switch (error) {
        case SecondaryInitError::Unknown:
            return "unknown";
        case SecondaryInitError::InternalError:
            return "internal-error";
        case SecondaryInitError::InvalidArgument:
            return "invalid-argument";
        case SecondaryInitError::AdBlockerDetected:
            return "ad-blocker-detected";
    }
    return "?";
}

const char* GetName(SecondaryLoadError error) {
    switch (error) {
        case SecondaryLoadError::Unknown:
            return "unknown";
        case SecondaryLoadError::InitializeFailed:
            return "initialize-failed";
        case SecondaryLoadError::InternalError:
            return "internal-error";
        case SecondaryLoadError::InvalidArgument:
            return "invalid-argument";
        case SecondaryLoadError::NoFill:
            return "no-fill";
        case SecondaryLoadError::Timeout:
            return "timeout";
    }
    return "?";
}

const char* GetName(SecondaryShowError error) {
    switch (error) {
        case SecondaryShowError::NotInitialized:
            return "not-initialized";
        case SecondaryShowError::NotReady:
            return "not-ready";
        case SecondaryShowError::VideoPlayerError:
            return "video-player-error";
        case SecondaryShowError::InvalidArgument:
            return "invalid-argument";
        case SecondaryShowError::NoConnection:
            return "no-connection";
        case SecondaryShowError::AlreadyShowing:
            return "already-showing";
        case SecondaryShowError::InternalError:
            return "internal-error";
    }
    return "?";
}

const char* GetName(ShowCompletionState state) {
    switch (state) {
        case ShowCompletionState::Skipped:
            return "skipped";
        case ShowCompletionState::Completed:
            return "completed";
        case ShowCompletionState::Unknown:
            return "unknown";
    }
    return "?";
}

namespace {

constexpr const char* kSdk = "secondary";

// Keeps its state in the shared SimCore rather than in itself. Each request is noted first, then
// the listener's owner is taken, and the answer goes out through the core's delivery, so a
// listener is not called from inside the request.
class SimSecondaryAds final : public SecondaryAds {
public:
    explicit SimSecondaryAds(std::shared_ptr<SimCore> core) : core_(std::move(core)) {}

    bool IsInitialized() const override { return core_->secondaryInitialized; }
    // Only the Unsupported outcome means no support. Any other configured failure leaves this true
    // and shows up when the initialization task ends.
    bool IsSupported() const override {
        return core_->config.secondaryInit != SecondaryInitOutcome::Unsupported;
    }

    void Initialize(std::string gameId, bool testMode,
                    SecondaryInitializationListener* listener) override {
        core_->Note(SdkNote::Kind::Call, kSdk, "Initialize",
                    {{"gameId", gameId}, {"testMode", testMode ? "true" : "false"}});
        // Taken now, while the listener is known to the caller; by the time the answer is due, the
        // listener may be gone and could no longer be asked.
        const Owner owner = OwnerOfListener(listener);
        // Comes before the other checks, so once initialized even a call with an empty game
        // identifier is answered with success.
        if (core_->secondaryInitialized) return Complete(0, listener, owner);
        if (!IsSupported())
            return InitFailed(0, listener, owner, SecondaryInitError::InternalError,
                              "This device is not supported.");
        if (gameId.empty())
            return InitFailed(0, listener, owner, SecondaryInitError::InvalidArgument,
                              "The game identifier is empty.");
        // Joins the queue before the check for a running initialization, so a second caller is
        // answered by the task already pending. A null listener may be queued too; Complete and
        // InitFailed skip it.
        core_->initWaiting.push_back({listener, owner});
        if (core_->secondaryInitializing) return;
        core_->secondaryInitializing = true;
        // Fixed when the initialization starts: changing the configured outcome while the task is
        // pending does not affect it.
        const bool ok = core_->config.secondaryInit == SecondaryInitOutcome::Ok;
        SimSecondaryAds* self = this;
        SimCore* raw = core_.get();
        // The SDK object lives as long as the core that runs this task.
        raw->dispatcher.OnSdkThread(core_->config.secondaryInitAfter, [self, raw, ok] {
            // Both flags are settled before the queues are drained, so a Load from here on no
            // longer queues. After a failure both are false, which lets a later Initialize start
            // afresh.
            raw->secondaryInitializing = false;
            raw->secondaryInitialized = ok;
            // The swap empties the shared queue, so each waiting listener is answered once and a
            // retry after a failure begins with an empty list.
            std::vector<SimCore::Waiting> waiting;
            waiting.swap(raw->initWaiting);
            for (const SimCore::Waiting& w : waiting) {
                if (ok)
                    self->Complete(0, w.listener, w.owner);
                else
                    self->InitFailed(0, w.listener, w.owner, SecondaryInitError::InternalError,
                                     "The ads service could not be initialized.");
            }
            // Queued loads start only now, so their own delay is added to the initialization's:
            // with 2 seconds to initialize and 1 second for the placement, the ad is ready about 3
            // seconds after Initialize.
            std::vector<SimCore::QueuedLoad> loads;
            loads.swap(raw->queuedLoads);
            for (const SimCore::QueuedLoad& l : loads) {
                if (ok)
                    self->StartLoad(l.placement, l.listener, l.owner);
                else
                    self->LoadFailed(0, l.placement, l.listener, l.owner,
                                     SecondaryLoadError::InitializeFailed,
                                     "The ads service could not be initialized.");
            }
        });
    }

    void Load(std::string placementId, SecondaryLoadListener* listener) override {
        core_->Note(SdkNote::Kind::Call, kSdk, "Load", {{"placementId", placementId}});
        // Counts requests, not successes: an empty identifier or a load that fails at once is
        // counted as well.
        ++core_->placementLoads[placementId];
        const Owner owner = OwnerOfListener(listener);
        if (placementId.empty())
            return LoadFailed(0, placementId, listener, owner, SecondaryLoadError::InvalidArgument,
                              "The placement identifier is empty.");
        if (core_->secondaryInitialized) return StartLoad(placementId, listener, owner);
        if (core_->secondaryInitializing) {
            core_->queuedLoads.push_back({placementId, listener, owner});
            return;
        }
        LoadFailed(0, placementId, listener, owner, SecondaryLoadError::InitializeFailed,
                   "The ads service is not initialized.");
    }

    // The checks run in a fixed order and the first obstacle is the one reported: a placement that
    // is not loaded, asked for while another ad is on screen, gives NotReady and not
    // AlreadyShowing.
    void Show(std::string placementId, SecondaryShowListener* listener) override {
        core_->Note(SdkNote::Kind::Call, kSdk, "Show", {{"placementId", placementId}});
        const Owner owner = OwnerOfListener(listener);
        // From here on the listener is not null, so the closures below can call it without a
        // check.
        if (!listener) listener = &silent_;
        if (!core_->secondaryInitialized)
            return ShowFailed(placementId, listener, owner, SecondaryShowError::NotInitialized,
                              "The ads service is not initialized.");
        if (!core_->loadedPlacements.count(placementId))
            return ShowFailed(placementId, listener, owner, SecondaryShowError::NotReady,
                              "Placement \"" + placementId + "\" is not ready.");
        // The screen belongs to the core that both networks share, so a primary full-screen ad
        // blocks this one too. A refusal here leaves the placement loaded for another try.
        if (core_->showing)
            return ShowFailed(placementId, listener, owner, SecondaryShowError::AlreadyShowing,
                              "Another ad is already showing.");
        // A loaded placement is used up by its show, whatever comes of it.
        core_->loadedPlacements.erase(placementId);
        // The configured outcome serves one show and then falls back to Completed. The refusals
        // above return before this line, so they do not use it up.
        const SecondaryShowOutcome outcome = core_->config.secondaryShow;
        core_->config.secondaryShow = SecondaryShowOutcome::Completed;
        // The placement is already spent, but the screen has not been taken, so no start or
        // completion follows this failure.
        if (outcome == SecondaryShowOutcome::Fail)
            return ShowFailed(placementId, listener, owner, SecondaryShowError::VideoPlayerError,
                              "The video player could not play the ad.");
        // A plain pointer, because the closures below are handed to the core itself; a shared_ptr
        // inside them would make the core keep itself alive.
        SimCore* raw = core_.get();
        SimCore::Showing show;
        show.kind = FullScreenInfo::Kind::Secondary;
        show.unit = placementId;
        // Set whatever the configured outcome, so a show due to end as Skipped can still be
        // earned.
        show.rewardable = true;
        const ShowCompletionState configured =
            outcome == SecondaryShowOutcome::Skipped   ? ShowCompletionState::Skipped
            : outcome == SecondaryShowOutcome::Unknown ? ShowCompletionState::Unknown
                                                       : ShowCompletionState::Completed;
        // Closing reads whether the player earned the reward by then.
        auto earned = std::make_shared<bool>(false);
        // Earning only sets the flag; the listener hears of it through the state given at the
        // close. The flag is shared because two separate closures need to see the same value.
        show.onReward = [earned] { *earned = true; };
        show.onClose = [raw, placementId, listener, owner, configured, earned] {
            // Earning wins over the configured end: with Skipped configured, closing straight away
            // reports Skipped, while earning the reward and then closing reports Completed.
            const ShowCompletionState state = *earned ? ShowCompletionState::Completed : configured;
            raw->DeliverLater(
                0, kSdk, "OnShowComplete",
                {{"placementId", placementId}, {"state", GetName(state)}}, owner,
                [listener, placementId, state] { listener->OnShowComplete(placementId, state); },
                true);
        };
        show.onClick = [raw, placementId, listener, owner] {
            raw->DeliverLater(
                0, kSdk, "OnShowClick", {{"placementId", placementId}}, owner,
                [listener, placementId] { listener->OnShowClick(placementId); }, true);
        };
        // Takes the screen before OnShowStart is queued, so another Show made before that callback
        // arrives is already refused. The closures move along with it, so the local show must not
        // be used afterwards.
        raw->Open(std::move(show));
        raw->DeliverLater(
            0, kSdk, "OnShowStart", {{"placementId", placementId}}, owner,
            [listener, placementId] { listener->OnShowStart(placementId); }, true);
    }

private:
    void Complete(double delay, SecondaryInitializationListener* listener, const Owner& owner) {
        if (!listener) return;
        core_->DeliverLater(
            delay, kSdk, "OnInitializationComplete", {}, owner,
            [listener] { listener->OnInitializationComplete(); }, true);
    }

    // The closure copies the message, because the caller's string may be gone when the delivery
    // runs.
    void InitFailed(double delay, SecondaryInitializationListener* listener, const Owner& owner,
                    SecondaryInitError error, const std::string& message) {
        if (!listener) return;
        core_->DeliverLater(
            delay, kSdk, "OnInitializationFailed",
            {{"error", GetName(error)}, {"message", message}}, owner,
            [listener, error, message] { listener->OnInitializationFailed(error, message); }, true);
    }

    // Reads the configured outcome and the network once, as the load starts, so a connection lost
    // during the delay does not fail it. Being offline is checked first: an offline placement set
    // to no fill reports Timeout.
    void StartLoad(const std::string& placementId, SecondaryLoadListener* listener,
                   const Owner& owner) {
        const LoadOutcome outcome = core_->config.GetPlacement(placementId);
        if (!core_->IsOnline())
            return LoadFailed(outcome.after, placementId, listener, owner,
                              SecondaryLoadError::Timeout,
                              "The load timed out: no network connection.");
        if (!outcome.fill)
            return LoadFailed(outcome.after, placementId, listener, owner,
                              SecondaryLoadError::NoFill,
                              "No fill for placement \"" + placementId + "\".");
        SimCore* raw = core_.get();
        raw->dispatcher.OnSdkThread(outcome.after, [raw, placementId, listener, owner] {
            // Marked as loaded before the callback goes out, so a Show made from OnAdLoaded finds
            // it. As this is a set, two loads of one placement before a show still allow a single
            // show.
            raw->loadedPlacements.insert(placementId);
            // Checked only after the insert, so a load without a listener still makes the
            // placement ready.
            if (!listener) return;
            // The delay has already passed in this task, so the callback is delivered directly
            // instead of being scheduled again.
            raw->Deliver(
                kSdk, "OnAdLoaded", {{"placementId", placementId}}, owner,
                [listener, placementId] { listener->OnAdLoaded(placementId); }, true);
        });
    }

    // Leaves loadedPlacements alone: a placement loaded earlier stays ready when a further load of
    // it fails.
    void LoadFailed(double delay, const std::string& placementId, SecondaryLoadListener* listener,
                    const Owner& owner, SecondaryLoadError error, const std::string& message) {
        if (!listener) return;
        core_->DeliverLater(
            delay, kSdk, "OnAdFailedToLoad",
            {{"placementId", placementId}, {"error", GetName(error)}, {"message", message}}, owner,
            [listener, placementId, error, message] {
                listener->OnAdFailedToLoad(placementId, error, message);
            },
            true);
    }

    // Has no delay of its own, unlike the other failures, as a show is refused or fails at once.
    // It does not release the screen or restore a placement; Show calls it only before Open.
    void ShowFailed(const std::string& placementId, SecondaryShowListener* listener,
                    const Owner& owner, SecondaryShowError error, const std::string& message) {
        if (!listener) return;
        core_->DeliverLater(
            0, kSdk, "OnShowFailure",
            {{"placementId", placementId}, {"error", GetName(error)}, {"message", message}}, owner,
            [listener, placementId, error, message] {
                listener->OnShowFailure(placementId, error, message);
            },
            true);
    }

    // Stands in for a missing show listener: the show goes on, nobody hears it.
    struct Silent final : SecondaryShowListener {
        void OnShowFailure(const std::string&, SecondaryShowError, const std::string&) override {}
        void OnShowStart(const std::string&) override {}
        void OnShowClick(const std::string&) override {}
        void OnShowComplete(const std::string&, ShowCompletionState) override {}
    };

    std::shared_ptr<SimCore> core_;
    // Closures and queued deliveries of a show without a listener point at this member, so it has
    // to outlive them.
    Silent silent_;
};

}  // namespace

// The result shares ownership of the core, while the core's tasks hold plain pointers back to it.
// Keep it for as long as the core can run them.
std::unique_ptr<SecondaryAds> MakeSimSecondaryAds(std::shared_ptr<SimCore> core) {
    return std::make_unique<SimSecondaryAds>(std::move(core));
}

}  // namespace sdk
