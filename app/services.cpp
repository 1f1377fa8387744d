/*
 * Ties the simulated ads and the local analytics to one app's life. The app's hooks drive both,
 * and a table of pointers to them is published at launch and withdrawn on destruction.
 */
#include "app/services.h"

#include "sdk/ad_simulation.h"
#include "sdk/analytics/local_analytics.h"

namespace app {
namespace {

class GameServices final : public vk::AppService {
public:
    // The table points into this object, so it must stay at one address; the app holds it through
    // a unique_ptr.
    GameServices(vk::App& app, const sdk::AdsConfig& ads)
        : ads_(Host(app), ads), analytics_(sdk::GetQueuePath(app.GetOptions().dataDir)) {
        services_.primary = &ads_.GetPrimary();
        services_.secondary = &ads_.GetSecondary();
        services_.analytics = &analytics_;
        services_.adSimulation = &ads_;
        services_.localAnalytics = &analytics_;
    }

    ~GameServices() override {
        // Withdraws only its own table, so a newer app's services stay installed if they have
        // already replaced it.
        if (sdk::Services::GetCurrent() == &services_) sdk::Services::Install(nullptr);
    }

    void OnLaunch(vk::App&) override {
        // The ads hear of the launch before game code can reach them.
        ads_.OnLaunch();
        sdk::Services::Install(&services_);
    }

    // While the app is away its main thread runs nothing, but the networks
    // keep answering: their callbacks wait for its return.
    void AfterFrame(vk::App& app) override { ads_.Pump(!app.IsInBackground()); }

    void OnBackground(vk::App&, bool background) override {
        if (background) analytics_.Flush();
    }

    // A failed flush is reported to the app as the result of quitting.
    bool OnQuit(vk::App&) override { return analytics_.Flush(); }

    std::string GetScreenCover() const override {
        // Empty means no ad is up; script touches test for that.
        std::optional<sdk::FullScreenInfo> ad = ads_.GetFullScreen();
        return ad ? ad->Describe() : std::string();
    }

private:
    static sdk::SimHost Host(vk::App& app) {
        sdk::SimHost host;
        // After the app ended there is no clock, and nothing waits for one.
        host.realtime = [&app] {
            return app.HasWorld() ? app.GetWorld().GetClock().GetRealtime() : 0.0;
        };
        host.online = [&app] {
            return app.GetPlatform().GetReachability() != vk::NetworkReachability::NotReachable;
        };
        host.prefs = &app.GetPrefs();
        return host;
    }

    sdk::AdSimulation ads_;
    sdk::LocalAnalytics analytics_;
    sdk::Services services_;
};

}  // namespace

void InstallServices(vk::App& app, const sdk::AdsConfig& ads) {
    app.AddService(std::make_unique<GameServices>(app, ads));
}

}  // namespace app
