#pragma once
// Where the game finds the platform's SDKs: the primary and secondary ad
// networks and the analytics service of the running app. The app layer makes
// them for each app launch and installs them here; game code asks
//
//   sdk::Services::Get().primary->LoadInterstitialAd(...)
//
// The pointers behind an installed set are never null; the simulations behind
// them are reachable too (null with real SDKs), for play scripts and tests.

namespace sdk {

class PrimaryAds;
class SecondaryAds;
class Analytics;
class AdSimulation;
class LocalAnalytics;

struct Services {
    PrimaryAds* primary = nullptr;
    SecondaryAds* secondary = nullptr;
    Analytics* analytics = nullptr;
    AdSimulation* adSimulation = nullptr;
    LocalAnalytics* localAnalytics = nullptr;

    // The running app's; an error line and an abort when none are installed.
    static Services& Get();
    static Services* GetCurrent();
    // The app layer's: installed at launch, removed (nullptr) when they go.
    static void Install(Services* services);
};

}  // namespace sdk
