#pragma once
// The secondary ad network's SDK as the game sees it: placement-based
// interstitial and rewarded ads behind an initialization, with listeners for
// initialization, loads and shows. A real network's adapter implements
// SecondaryAds; sdk/secondary/sim_secondary_ads.h is the simulation.
//
// Listener calls come on the main thread, never inside the call that asked
// for them. A listener that is a component is not called once it is
// destroyed; any other listener must outlive the operation.

#include <cstdint>
#include <string>

namespace sdk {

enum class SecondaryInitError : uint8_t {
    Unknown,
    InternalError,
    InvalidArgument,
    AdBlockerDetected
};
enum class SecondaryLoadError : uint8_t {
    Unknown,
    InitializeFailed,
    InternalError,
    InvalidArgument,
    NoFill,
    Timeout
};
enum class SecondaryShowError : uint8_t {
    NotInitialized,
    NotReady,
    VideoPlayerError,
    InvalidArgument,
    NoConnection,
    AlreadyShowing,
    InternalError,
};
// How a show that started ended: watched to the end, skipped, or the SDK
// could not tell.
enum class ShowCompletionState : uint8_t { Skipped, Completed, Unknown };

const char* GetName(SecondaryInitError error);
const char* GetName(SecondaryLoadError error);
const char* GetName(SecondaryShowError error);
const char* GetName(ShowCompletionState state);

class SecondaryInitializationListener {
public:
    virtual ~SecondaryInitializationListener() = default;
    virtual void OnInitializationComplete() = 0;
    virtual void OnInitializationFailed(SecondaryInitError error, const std::string& message) = 0;
};

class SecondaryLoadListener {
public:
    virtual ~SecondaryLoadListener() = default;
    virtual void OnAdLoaded(const std::string& placementId) = 0;
    virtual void OnAdFailedToLoad(const std::string& placementId, SecondaryLoadError error,
                                  const std::string& message) = 0;
};

class SecondaryShowListener {
public:
    virtual ~SecondaryShowListener() = default;
    virtual void OnShowFailure(const std::string& placementId, SecondaryShowError error,
                               const std::string& message) = 0;
    virtual void OnShowStart(const std::string& placementId) = 0;
    virtual void OnShowClick(const std::string& placementId) = 0;
    virtual void OnShowComplete(const std::string& placementId, ShowCompletionState state) = 0;
};

class SecondaryAds {
public:
    virtual ~SecondaryAds() = default;

    virtual bool IsInitialized() const = 0;
    // Whether the network serves this device at all.
    virtual bool IsSupported() const = 0;
    // Asked again while it runs, it answers every listener once it is done;
    // asked after it succeeded, it answers at once (at the next turn).
    virtual void Initialize(std::string gameId, bool testMode,
                            SecondaryInitializationListener* listener) = 0;
    // A load asked for while the initialization runs waits for it; one asked
    // for before any, or after a failed one, fails.
    virtual void Load(std::string placementId, SecondaryLoadListener* listener) = 0;
    // Shows a loaded placement once; it must be loaded again for the next show.
    virtual void Show(std::string placementId, SecondaryShowListener* listener) = 0;
};

}  // namespace sdk
