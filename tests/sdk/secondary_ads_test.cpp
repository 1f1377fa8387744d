// The simulated secondary ad network: initialization, placement loads and
// shows, and their listeners.

#include <gtest/gtest.h>

#include <string>

#include "sdk/secondary/secondary_ads.h"
#include "tests/sdk/sim_world.h"

namespace {

using sdk::SecondaryInitOutcome;
using sdk::SecondaryShowOutcome;
using sdktest::SimWorld;

// Listens to everything and writes it into the world's journal.
class Listener : public sdk::SecondaryInitializationListener,
                 public sdk::SecondaryLoadListener,
                 public sdk::SecondaryShowListener {
public:
    explicit Listener(SimWorld& w) : w_(w) {}
    void OnInitializationComplete() override { w_.Saw("initialized"); }
    void OnInitializationFailed(sdk::SecondaryInitError error,
                                const std::string& message) override {
        // The first piece is made a std::string so that + joins text from there on, whatever
        // GetName returns. A failure reads "init failed internal-error: This device is not
        // supported.", and the tests compare such lines exactly.
        w_.Saw(std::string("init failed ") + sdk::GetName(error) + ": " + message);
    }
    void OnAdLoaded(const std::string& placement) override { w_.Saw("loaded " + placement); }
    void OnAdFailedToLoad(const std::string& placement, sdk::SecondaryLoadError error,
                          const std::string& message) override {
        w_.Saw("load failed " + placement + " " + sdk::GetName(error) + ": " + message);
    }
    void OnShowFailure(const std::string& placement, sdk::SecondaryShowError error,
                       const std::string& message) override {
        w_.Saw("show failed " + placement + " " + sdk::GetName(error) + ": " + message);
    }
    void OnShowStart(const std::string& placement) override { w_.Saw("started " + placement); }
    void OnShowClick(const std::string& placement) override { w_.Saw("clicked " + placement); }
    void OnShowComplete(const std::string& placement, sdk::ShowCompletionState state) override {
        w_.Saw("complete " + placement + " " + sdk::GetName(state));
    }

private:
    // A reference, so the world must outlive the listener; the tests declare the world first and
    // the listener after it.
    SimWorld& w_;
};

// A listener that is a component, to be destroyed while it waits.
class ListeningAsker : public vk::Component, public sdk::SecondaryInitializationListener {
public:
    // Static because the component is destroyed before its answer is due: the test still needs a
    // count to read afterwards, and an instance field would be gone with the object.
    static int calls;
    void OnInitializationComplete() override { ++calls; }
    // A failure counts as well, so a total of 0 proves that neither answer was delivered.
    void OnInitializationFailed(sdk::SecondaryInitError, const std::string&) override { ++calls; }
};
int ListeningAsker::calls = 0;

// Pins the answer to its exact frame. For a latency of 0.2 s, Run steps 11 frames and the journal
// must still be empty; the 12th frame must bring the answer. Rows with a latency of 0 skip the
// early check and are answered in the turn after the first frame.
TEST(SdkSecondary, InitializationSucceedsFailsOrIsNotSupported) {
    struct Case {
        SecondaryInitOutcome outcome;
        const char* gameId;
        double after;
        bool supported;
        const char* journal;
        bool initialized;
    };
    const Case cases[] = {
        {SecondaryInitOutcome::Ok, "game-1", 0.2, true, "initialized", true},
        {SecondaryInitOutcome::Ok, "game-1", 1.0, true, "initialized", true},
        {SecondaryInitOutcome::Fail, "game-1", 0.2, true,
         "init failed internal-error: The ads service could not be initialized.", false},
        // asked anyway on a device it does not serve
        {SecondaryInitOutcome::Unsupported, "game-1", 0, false,
         "init failed internal-error: This device is not supported.", false},
        // the game identifier is required
        {SecondaryInitOutcome::Ok, "", 0, true,
         "init failed invalid-argument: The game identifier is empty.", false},
    };
    for (const Case& c : cases) {
        sdk::AdsConfig config;
        config.secondaryInit = c.outcome;
        config.secondaryInitAfter = c.after;
        SimWorld w(config);
        Listener listener(w);
        sdk::SecondaryAds& ads = w.sim.GetSecondary();
        // Asked before Initialize, so support has to be known from the device alone, without
        // waiting for an answer.
        EXPECT_EQ(ads.IsSupported(), c.supported) << c.journal;
        // Call sets a mark while Initialize runs. A listener called from inside it would add "
        // [inside the call]" to its line, and the exact comparison below would fail.
        w.Call([&] { ads.Initialize(c.gameId, true, &listener); });
        if (c.after > 0) {
            w.Run(c.after - SimWorld::kFrame);
            EXPECT_EQ(w.Journal(), "") << c.journal << ": answered early";
            EXPECT_FALSE(ads.IsInitialized());
        }
        w.Frame();
        EXPECT_EQ(w.Journal(), c.journal);
        EXPECT_EQ(ads.IsInitialized(), c.initialized) << c.journal;
    }
}

// The second call comes 6 frames into the first initialization and is answered with it, 6 frames
// later, rather than after a full latency of its own. The third finds the service ready and is
// answered after one frame. Answers go by call: the same listener passed three times hears three.
TEST(SdkSecondary, ARepeatedInitializationAnswersEveryListenerOnce) {
    SimWorld w;
    Listener listener(w);
    sdk::SecondaryAds& ads = w.sim.GetSecondary();
    ads.Initialize("game-1", false, &listener);
    w.Run(0.1);
    ads.Initialize("game-1", false, &listener);
    w.Run(0.1);
    EXPECT_EQ(w.Journal(), "initialized; initialized");
    ads.Initialize("game-1", false, &listener);
    w.Frame();
    EXPECT_EQ(w.Journal(), "initialized; initialized; initialized");
}

TEST(SdkSecondary, PlacementsLoadAfterTheInitialization) {
    // How far the initialization has come when the load is asked for. Running means that it was
    // started but no frame has passed since.
    enum class Init { None, Running, Done, Failed };
    struct Case {
        Init init;
        bool fill;
        bool online;
        const char* journal;  // the load's answer, 1 s after the load was asked for
    };
    // The offline row keeps fill on, so its timeout can only come from the network and not from a
    // missing ad.
    const Case cases[] = {
        {Init::Done, true, true, "loaded Rewarded_Android"},
        {Init::Done, false, true,
         "load failed Rewarded_Android no-fill: No fill for placement \"Rewarded_Android\"."},
        {Init::Done, true, false,
         "load failed Rewarded_Android timeout: The load timed out: no network connection."},
        // asked for while the initialization runs: it waits for it
        {Init::Running, true, true, "initialized; loaded Rewarded_Android"},
        // asked for before any initialization, or after a failed one
        {Init::None, true, true,
         "load failed Rewarded_Android initialize-failed: The ads service is not initialized."},
        {Init::Failed, true, true,
         "load failed Rewarded_Android initialize-failed: The ads service is not initialized."},
    };
    for (const Case& c : cases) {
        sdk::AdsConfig config;
        config.secondaryInit =
            c.init == Init::Failed ? SecondaryInitOutcome::Fail : SecondaryInitOutcome::Ok;
        config.placements["Rewarded_Android"] = {c.fill, "", 0.5};
        SimWorld w(config);
        w.online = c.online;
        Listener listener(w);
        sdk::SecondaryAds& ads = w.sim.GetSecondary();
        if (c.init != Init::None) ads.Initialize("game-1", true, &listener);
        if (c.init == Init::Done || c.init == Init::Failed) w.Run(0.2);
        // Drops the initialization's own line for Done and Failed. For Running nothing has been
        // written yet, which is why "initialized" appears in that row's expected journal.
        w.journal.clear();
        w.Call([&] { ads.Load("Rewarded_Android", &listener); });
        // For Done this is 27 frames, just short of the 30 that the 0.5 s load takes; the 33
        // frames further down complete one second. Running gets more time, since its load has to
        // wait for the initialization first.
        w.Run(c.init == Init::Running ? 0.6 : 0.45);
        // Running is left out because its journal already holds "initialized" by now. For None and
        // Failed only the final text is checked, not its moment.
        if (c.init == Init::Done) {
            EXPECT_EQ(w.Journal(), "") << "answered before its 0.5 s";
        }
        w.Run(0.55);
        EXPECT_EQ(w.Journal(), c.journal);
        // Refused loads count too: the rows that fail with initialize-failed also expect 1.
        EXPECT_EQ(w.sim.CountPlacementLoads("Rewarded_Android"), 1);
    }
}

TEST(SdkSecondary, ShowsStartAndEndInTheirCompletionState) {
    enum class Hands { Auto, Close, RewardThenClose };
    struct Case {
        SecondaryShowOutcome outcome;
        bool loaded;
        Hands hands;
        const char* journal;
    };
    const Case cases[] = {
        // ads auto: it ends by itself 2 s after it started, as configured
        {SecondaryShowOutcome::Completed, true, Hands::Auto, "started P; complete P completed"},
        {SecondaryShowOutcome::Skipped, true, Hands::Auto, "started P; complete P skipped"},
        {SecondaryShowOutcome::Unknown, true, Hands::Auto, "started P; complete P unknown"},
        {SecondaryShowOutcome::Fail, true, Hands::Auto,
         "show failed P video-player-error: The video player could not play the ad."},
        // the player closes it: as configured, or completed once the reward was earned
        {SecondaryShowOutcome::Skipped, true, Hands::Close, "started P; complete P skipped"},
        {SecondaryShowOutcome::Skipped, true, Hands::RewardThenClose,
         "started P; complete P completed"},
        // a placement that is not loaded fails at once
        {SecondaryShowOutcome::Completed, false, Hands::Auto,
         "show failed P not-ready: Placement \"P\" is not ready."},
    };
    for (const Case& c : cases) {
        sdk::AdsConfig config;
        config.secondaryShow = c.outcome;
        // With the player acting, the automatic end is off, so the completion can only come from
        // Close.
        config.autoClose = c.hands == Hands::Auto;
        SimWorld w(config);
        Listener listener(w);
        sdk::SecondaryAds& ads = w.sim.GetSecondary();
        ads.Initialize("game-1", true, &listener);
        w.Run(0.2);
        // "P" has no entry in the config, so the default fill and latency apply, and the ad must
        // arrive within the next 18 frames.
        if (c.loaded) ads.Load("P", &listener);
        w.Run(0.3);
        w.journal.clear();
        w.Call([&] { ads.Show("P", &listener); });
        w.Frame();
        std::string error;
        // The reward has to come before Close, because the completion state is settled when the ad
        // ends: a show configured as skipped then reports completed.
        if (c.hands == Hands::RewardThenClose) {
            EXPECT_TRUE(w.sim.EarnReward(error)) << error;
        }
        if (c.hands != Hands::Auto) {
            EXPECT_TRUE(w.sim.Close(error)) << error;
        }
        w.Run(2);
        EXPECT_EQ(w.Journal(), c.journal);
        EXPECT_FALSE(w.sim.GetFullScreen());
        // The next show is back to the default, and needs a new load.
        w.journal.clear();
        // The row with the player error expects not-ready here as well, so a failed show also uses
        // up the loaded ad.
        ads.Show("P", &listener);
        w.Frame();
        EXPECT_EQ(w.Journal(), "show failed P not-ready: Placement \"P\" is not ready.")
            << c.journal;
    }
}

// The reasons have an order. The first row has loaded nothing either, yet it must hear
// not-initialized rather than not-ready. In the second row "P" is loaded, so the occupied screen
// is the one obstacle left.
TEST(SdkSecondary, ShowsNeedTheInitializationAndAFreeScreen) {
    struct Case {
        bool initialized;
        bool primaryOnScreen;
        const char* journal;
    };
    const Case cases[] = {
        {false, false, "show failed P not-initialized: The ads service is not initialized."},
        {true, true, "show failed P already-showing: Another ad is already showing."},
        {true, false, "started P"},
    };
    for (const Case& c : cases) {
        SimWorld w;
        Listener listener(w);
        sdk::SecondaryAds& ads = w.sim.GetSecondary();
        std::shared_ptr<sdk::InterstitialAd> primary;
        w.sim.GetPrimary().LoadInterstitialAd("unit", {}, [&](auto ad, auto) { primary = ad; });
        if (c.initialized) {
            ads.Initialize("game-1", true, &listener);
            w.Run(0.2);
            ads.Load("P", &listener);
        }
        w.Run(0.3);
        // No frame runs between the two shows, so the primary ad must hold the screen from the
        // moment Show is called, before its opened event is delivered.
        if (c.primaryOnScreen) primary->Show();
        w.journal.clear();
        ads.Show("P", &listener);
        w.Frame();
        EXPECT_EQ(w.Journal(), c.journal);
    }
}

TEST(SdkSecondary, AListenerComponentThatIsGoneHearsNothing) {
    SimWorld w;
    // The counter outlives a test run, so it is reset in case the test is repeated in the same
    // process.
    ListeningAsker::calls = 0;
    vk::Registry::Get().Register<ListeningAsker>("SdkTestListeningAsker");
    vk::GameObject& object = w.world.CreateObject("listener");
    ListeningAsker& asker = object.AddComponent<ListeningAsker>();
    w.sim.GetSecondary().Initialize("game-1", true, &asker);
    w.world.Destroy(object);
    w.Run(1);
    EXPECT_EQ(ListeningAsker::calls, 0);
    // Losing the listener drops only the callback: the initialization itself still completes, and
    // the drop leaves exactly one note.
    EXPECT_TRUE(w.sim.GetSecondary().IsInitialized());
    EXPECT_EQ(w.CountNotes(sdk::SdkNote::Kind::Dropped, "OnInitializationComplete"), 1);
}

}  // namespace
