/*
 * Plays short scripts, written as strings, against a small made-up game on a headless platform and
 * checks the status and message of each run. The fixture writes two scene files into a fresh
 * folder and gives the runner a function that builds the app, so a script can go through several
 * launches on one data folder. Its Run method reads the text, answers 2 at a reading error and
 * otherwise hands the script to the runner. Most tests are tables of scripts with the expected
 * outcome, and the data folder is removed before each row. The rest look at the reader alone, the
 * trace file, or the table of commands and its help.
 */
#include "app/script/runner.h"

#include "app/script/command.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "app/services.h"
#include "engine/audio/audio.h"
#include "engine/engine_types.h"
#include "engine/input/input_system.h"
#include "engine/scene/build_list.h"
#include "sdk/analytics/local_analytics.h"
#include "sdk/primary/primary_ads.h"
#include "sdk/sdk_types.h"
#include "sdk/secondary/secondary_ads.h"
#include "sdk/services.h"
#include "tests/run_command.h"
#include "tests/support/fresh_folder.h"
#include "tests/support/world_context.h"

namespace {

namespace fs = std::filesystem;
using app::script::ReadScript;
using app::script::ScriptError;

// The fixture registers these names with the numbers 0 and 1 by hand, so a change of order here
// must be made there too.
enum class Mood { Calm, Angry };

// The fixture's controller: buttons call it, the script reads it.
class Counter : public vk::Component {
public:
    // Starts at 0 with each new instance, while the copy that Add puts in the store can outlive
    // it.
    int count = 0;
    // -1 means that no level button has been tapped; the scene's buttons pass 1 and 2.
    int lastLevel = -1;
    // 1.5 has an exact binary form, and a row below expects a failure to print it as "found 1.5".
    float speed = 1.5f;
    Mood mood = Mood::Calm;
    // Filled by the scene with /Canvas/Title. Scripts can name an object through such a field
    // instead of by its path, and can point the field at another object with "set".
    vk::ObjectRef title;
    // The scene leaves this one out on purpose, so that a script has an empty reference to expect
    // as missing.
    vk::ObjectRef nothing;
    // The scene lists two objects here. Indexes start at 0, so levels[1] is /Canvas/Level2, and
    // levels[5] must fail with the size of the array.
    std::vector<vk::ObjectRef> levels;
    // Static, so it would outlive an app within the test process. Its reset, given in Reflect, is
    // what makes a script find 1 again after "restart" instead of 2.
    static int launches;

    // Scripts and scene files know the class by the strings given here, not by its C++ names. A
    // member left out cannot be reached: "tap Counter.nope" is refused while the script is being
    // read. The reset puts launches back to 0, which lets a script check that static state starts
    // anew with a launch.
    static void Reflect(vk::TypeBuilder<Counter>& t) {
        t.Field("count", &Counter::count)
            .Field("lastLevel", &Counter::lastLevel)
            .Field("speed", &Counter::speed)
            .Field("mood", &Counter::mood)
            .Field("title", &Counter::title)
            .Field("nothing", &Counter::nothing)
            .Field("levels", &Counter::levels)
            .StaticField("launches", &Counter::launches)
            .ResetStatics([] { launches = 0; })
            .Method("Add", &Counter::Add)
            .Method("Level", &Counter::Level)
            .Method("Go", &Counter::Go)
            .Method("Freeze", &Counter::Freeze)
            .Method("Open", &Counter::Open)
            .Method("Save", &Counter::Save)
            .Method("PauseAudio", &Counter::PauseAudio);
    }
    // One Counter stands in the first scene, so a launch adds one.
    void Awake() override { ++launches; }
    // Writes the store but does not commit it. That gap is what the kill rows test: after a tap
    // and a kill "Count" is absent, while after tap, Save, tap and kill it is 1, because the
    // second value was never committed.
    void Add() {
        ++count;
        vk::App::Get().GetPrefs().SetInt("Count", count);
        // Several rows search the log for this wording. Two taps give "added 1" and "added 2",
        // hence a count of 2 for "Vessik: added" and no line with "added 3".
        vk::Log::Info("game", "Vessik: added " + std::to_string(count));
    }
    // Keeps the argument of the button that was tapped, which shows that "tap Counter.Level(2)"
    // picked the second button and not the first one with the same handler.
    void Level(int n) { lastLevel = n; }
    // The number is the place in the fixture's scene list, where 1 is "Next". The change is not
    // immediate: a script still finds scene 0 right after the call and "Next" one frame later.
    void Go() { GetWorld().LoadScene(1); }
    // With the time scale at 0 a script's "wait 1" must still come to an end, so the wait cannot
    // depend on scaled game time.
    void Freeze() { GetWorld().GetClock().SetTimeScale(0); }
    // Goes through the platform, which is headless here; a script then looks for a part of the
    // address with "expect url".
    void Open() { vk::App::Get().GetPlatform().OpenURL("https://vessik.example/privacy"); }
    // Commits what Add has stored so far; later changes need another commit or a trip to the
    // background to survive a kill.
    void Save() { vk::App::Get().GetPrefs().Commit(); }
    // Pauses all audio rather than one source, so afterwards the script expects /Music not to be
    // playing although nothing stopped that source itself.
    void PauseAudio() { vk::Audio::SetPaused(true); }
};
int Counter::launches = 0;

// The fixture's ad caller: asks the SDKs as the game's ad manager does, and
// counts what comes back.
class AdCaller : public vk::Component,
                 public sdk::SecondaryInitializationListener,
                 public sdk::SecondaryLoadListener,
                 public sdk::SecondaryShowListener {
public:
    // Each pointer keeps its ad between the load and the show, which are separate calls from the
    // script. A pointer stays null until something has been loaded or requested.
    std::shared_ptr<sdk::BannerView> banner;
    std::shared_ptr<sdk::InterstitialAd> interstitial;
    std::shared_ptr<sdk::RewardedAd> rewarded;
    // The primary network's load callbacks and the secondary network's listener both add to loaded
    // and failed, so a script that uses both networks sees the sum. The counters belong to the
    // instance and start at 0 after a restart.
    int loaded = 0, failed = 0, opened = 0, closed = 0, rewards = 0, consentDone = 0,
        initialized = 0;
    int secondaryReady = 0, started = 0;
    // Set when an ad closes, from the rewards counted up to then. It tells the order of the two
    // callbacks, which the counters alone cannot.
    bool rewardBeforeClose = false;
    // lastError takes the text of whatever failed last, be it a load, a show, the consent or an
    // initialization; a later success does not clear it.
    std::string lastError, lastState;

    // The two properties are read through getters, so a script sees their present value: "ads
    // secondary init unsupported" shows at the next read of secondarySupported. The banner is an
    // object, not a plain value, and is checked with "expect banner" instead of "expect field".
    static void Reflect(vk::TypeBuilder<AdCaller>& t) {
        t.Property("banner", &AdCaller::GetBanner)
            .Property("secondarySupported", &AdCaller::IsSecondarySupported)
            .Field("loaded", &AdCaller::loaded)
            .Field("failed", &AdCaller::failed)
            .Field("opened", &AdCaller::opened)
            .Field("closed", &AdCaller::closed)
            .Field("rewards", &AdCaller::rewards)
            .Field("consentDone", &AdCaller::consentDone)
            .Field("initialized", &AdCaller::initialized)
            .Field("secondaryReady", &AdCaller::secondaryReady)
            .Field("started", &AdCaller::started)
            .Field("rewardBeforeClose", &AdCaller::rewardBeforeClose)
            .Field("lastError", &AdCaller::lastError)
            .Field("lastState", &AdCaller::lastState)
            .Method("RequestBanner", &AdCaller::RequestBanner)
            .Method("HideBanner", &AdCaller::HideBanner)
            .Method("LoadInterstitial", &AdCaller::LoadInterstitial)
            .Method("ShowInterstitial", &AdCaller::ShowInterstitial)
            .Method("LoadRewarded", &AdCaller::LoadRewarded)
            .Method("ShowRewarded", &AdCaller::ShowRewarded)
            .Method("Gather", &AdCaller::Gather)
            .Method("InitPrimary", &AdCaller::InitPrimary)
            .Method("InitSecondary", &AdCaller::InitSecondary)
            .Method("LoadPlacement", &AdCaller::LoadPlacement)
            .Method("ShowPlacement", &AdCaller::ShowPlacement)
            .Method("InitAnalytics", &AdCaller::InitAnalytics)
            .Method("Event", &AdCaller::Event);
    }
    std::shared_ptr<sdk::BannerView> GetBanner() const { return banner; }
    bool IsSecondarySupported() const { return Secondary().IsSupported(); }
    // Both accessors need the services that the fixture's app factory installs. A scene with this
    // component therefore cannot run in an app made without them.
    static sdk::PrimaryAds& Primary() { return *sdk::Services::Get().primary; }
    static sdk::SecondaryAds& Secondary() { return *sdk::Services::Get().secondary; }

    // Asked for before the script makes a request, so the callbacks come on the main thread. The
    // trace test looks for this call once and for "thread":"main" on the callbacks.
    void Awake() override { Primary().SetRaiseAdEventsOnMainThread(true); }
    // Replaces the banner: the old one is destroyed before its pointer is overwritten. The new one
    // is loading at first and shown after 0.3 s by default, with its position known from the
    // start.
    void RequestBanner() {
        if (banner) banner->Destroy();
        banner = Primary().CreateBannerView("banner-unit", sdk::AdSize::Banner,
                                            sdk::AdPosition::TopRight);
        banner->LoadAd(sdk::AdRequest{});
    }
    // A banner must have been requested first; hiding it keeps its position, which a row checks as
    // "hidden top-right".
    void HideBanner() { banner->Hide(); }
    // Shared by the interstitial and rewarded loads. On an error it counts, keeps the text and
    // returns, leaving the slot with the ad it had. On success the slot takes the new ad, and the
    // handlers for opening, closing and a failed show are added to that ad before a script can
    // show it.
    template <class Ad>
    void Loaded(std::shared_ptr<Ad>& slot, std::shared_ptr<Ad> ad,
                const std::optional<sdk::LoadAdError>& error) {
        if (error) {
            ++failed;
            lastError = error->ToString();
            return;
        }
        ++loaded;
        slot = ad;
        ad->OnAdFullScreenContentOpened.Add([this] { ++opened; }, this);
        // The comparison runs at the moment of closing, so it is true only when the reward came
        // first. With "ads auto on" the rewarded ad pays and then closes, giving true; closed
        // without a reward, rewards is still 0 and the result is false. Since rewards is not set
        // back, the answer says most about the first rewarded ad of a launch.
        ad->OnAdFullScreenContentClosed.Add(
            [this] {
                ++closed;
                rewardBeforeClose = rewards > 0;
            },
            this);
        // A failed show leaves the ad in its slot. The row with "Ad expired" relies on that: the
        // first show fails with the text and a second show of the same ad opens it.
        ad->OnAdFullScreenContentFailed.Add(
            [this](const sdk::AdError& e) { lastError = e.ToString(); }, this);
    }
    // Only starts the load. The answer comes later, by default after 0.3 s, so scripts wait before
    // they show the ad. One row leaves the scene while the load is still under way and expects the
    // run to go on undisturbed.
    void LoadInterstitial() {
        Primary().LoadInterstitialAd(
            "interstitial-unit", {},
            [this](std::shared_ptr<sdk::InterstitialAd> ad, std::optional<sdk::LoadAdError> e) {
                Loaded(interstitial, ad, e);
            },
            this);
    }
    // Needs an interstitial that has finished loading.
    void ShowInterstitial() { interstitial->Show(); }
    void LoadRewarded() {
        Primary().LoadRewardedAd(
            "rewarded-unit", {},
            [this](std::shared_ptr<sdk::RewardedAd> ad, std::optional<sdk::LoadAdError> e) {
                Loaded(rewarded, ad, e);
            },
            this);
    }
    // Needs a loaded rewarded ad. The callback counts the reward alone; opening and closing are
    // counted by the handlers that were added at loading.
    void ShowRewarded() {
        rewarded->Show([this](const sdk::Reward&) { ++rewards; });
    }
    // Counts the answer whether or not it carries an error, so a script tells the two apart by
    // lastError. By default the answer takes 0.5 s: consentDone is still 0 after 0.45 s and 1
    // after another 0.05 s.
    void Gather() {
        Primary().GetConsentInformation().Gather(
            [this](std::optional<std::string> error) {
                ++consentDone;
                if (error) lastError = *error;
            },
            this);
    }
    // The count rises when the network answers, not at the call, so "ads primary init never"
    // leaves it at 0 even after ten seconds.
    void InitPrimary() {
        Primary().Initialize([this](const sdk::InitializationStatus&) { ++initialized; }, this);
    }
    // Passes this component as the listener, so the result arrives in OnInitializationComplete or
    // OnInitializationFailed below.
    void InitSecondary() { Secondary().Initialize("game-1", true, this); }
    // The placement's name must be the one the scripts use in quotes, since settings and load
    // counts are kept by that name.
    void LoadPlacement() { Secondary().Load("Rewarded_Android", this); }
    void ShowPlacement() { Secondary().Show("Rewarded_Android", this); }
    void InitAnalytics() { sdk::Services::Get().analytics->Initialize(); }
    // Before InitAnalytics this event is refused with a log line and not counted; afterwards each
    // call counts once.
    void Event() { sdk::Services::Get().analytics->DesignEvent("Menu:Open:0"); }

    void OnInitializationComplete() override { ++secondaryReady; }
    // Stores the message and leaves secondaryReady alone, so a failed start shows as 0 together
    // with a text.
    void OnInitializationFailed(sdk::SecondaryInitError, const std::string& message) override {
        lastError = message;
    }
    // Uses the same counter as the primary ads, whichever placement was loaded.
    void OnAdLoaded(const std::string&) override { ++loaded; }
    void OnAdFailedToLoad(const std::string&, sdk::SecondaryLoadError,
                          const std::string& message) override {
        ++failed;
        lastError = message;
    }
    // A show that cannot play ends here with its text. No ad is left on screen, as the row with
    // "ads secondary show fail" checks.
    void OnShowFailure(const std::string&, sdk::SecondaryShowError,
                       const std::string& message) override {
        lastError = message;
    }
    void OnShowStart(const std::string&) override { ++started; }
    void OnShowClick(const std::string&) override {}
    // Keeps the state as a name, because a script compares text: "skipped" after "ads secondary
    // show skipped".
    void OnShowComplete(const std::string&, sdk::ShowCompletionState state) override {
        lastState = sdk::GetName(state);
    }
};

// Positions and order matter in this scene. The buttons stand apart so that a tap on one does not
// land on another. Cover is inactive at first and stretches over the whole canvas, with anchors
// from 0 to 1 and no extra size; once ShowCover activates it, a tap meant for Play lands on it.
// Title has no button and Locked has one that is not interactable, which gives two different
// refusals. The two level buttons share a handler and differ in the argument.
constexpr const char* kMenu = R"({"objects": [
  {"name": "Music", "components": [{"type": "AudioSource", "fields": {"clip": "menu-music", "loop": true}}]},
  {"name": "Ads", "components": [{"type": "AdCaller"}, {"type": "ConsentController"}]},
  {"name": "Game", "components": [{"type": "Counter", "fields": {
    "title": "/Canvas/Title", "levels": ["/Canvas/Level1", "/Canvas/Level2"]}}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Title", "rect": {"anchoredPosition": [0, 300], "sizeDelta": [400, 60]},
     "components": [{"type": "Text", "fields": {"text": "Menu"}}]},
    {"name": "Play", "rect": {"sizeDelta": [200, 80]}, "components": [{"type": "Image"},
      {"type": "Button", "fields": {"onClick": [{"target": "/Game", "call": "Counter.Add"}]}}]},
    {"name": "Level1", "rect": {"anchoredPosition": [-300, -200], "sizeDelta": [120, 80]}, "components": [{"type": "Image"},
      {"type": "Button", "fields": {"onClick": [{"target": "/Game", "call": "Counter.Level", "argument": 1}]}}]},
    {"name": "Level2", "rect": {"anchoredPosition": [300, -200], "sizeDelta": [120, 80]}, "components": [{"type": "Image"},
      {"type": "Button", "fields": {"onClick": [{"target": "/Game", "call": "Counter.Level", "argument": 2}]}}]},
    {"name": "Locked", "rect": {"anchoredPosition": [0, -300], "sizeDelta": [120, 60]}, "components": [{"type": "Image"},
      {"type": "Button", "fields": {"interactable": false}}]},
    {"name": "Cover", "active": false, "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
     "components": [{"type": "Image"}]},
    {"name": "ShowCover", "rect": {"anchoredPosition": [500, 300], "sizeDelta": [100, 60]}, "components": [{"type": "Image"},
      {"type": "Button", "fields": {"onClick": [{"target": "/Canvas/Cover", "setActive": true}]}}]}
  ]}
]})";

// Has neither of the fixture's components. After the change to this scene "call Counter.Add" must
// fail for want of a live Counter, and late ad answers find their component gone.
constexpr const char* kNext = R"({"objects": [{"name": "Next"}]})";

class Script : public ::testing::Test {
protected:
    // Runs before each test of the fixture. The types are registered before an app exists, because
    // the scene files and the script reader both look them up by name.
    void SetUp() override {
        vk::Log::SetEcho(false);
        vk::RegisterEngineTypes();
        sdk::RegisterSdkTypes();
        vk::Registry::Get().Register<AdCaller>("AdCaller");
        // The path starts at the source folder, so the clip named in the menu scene is looked up
        // there whatever folder the tests are started from.
        vk::Audio::SetAssetDir(VESSIK_SOURCE_DIR "/assets");
        // The names of Mood go in ahead of Counter, which has a field of that type. They are what
        // scripts write and read: "Angry" rather than 1.
        vk::Registry::Get().Enum<Mood>("Mood", {{"Calm", 0}, {"Angry", 1}});
        vk::Registry::Get().Register<Counter>("Counter");
        // The saves get a folder of their own below the fresh one, so the tables can delete it
        // between rows without losing the scene files beside it.
        fs::create_directories(folder.Make() / "data");
        std::ofstream(dir / "menu.json") << kMenu;
        std::ofstream(dir / "next.json") << kNext;
        // The order gives the scenes their numbers: 0 is Menu, where a launch starts, and 1 is
        // Next, which Counter loads by number.
        scenes = {
            vk::MakeSceneEntry("Menu", (dir / "menu.json").string(), (dir / "prefabs").string()),
            vk::MakeSceneEntry("Next", (dir / "next.json").string(), (dir / "prefabs").string())};
        options.dataDir = (dir / "data").string();
        // Builds one launch of the game. It reads the data folder and the scene list when it is
        // called, not when it is set, so a test may replace the scenes after SetUp and still get
        // them. Each app made for one script uses the same folder, which is how saved values pass
        // from one launch to the next.
        options.makeApp = [this] {
            vk::AppOptions o;
            o.dataDir = options.dataDir;
            auto app =
                std::make_unique<vk::App>(o, std::make_unique<vk::HeadlessPlatform>(), scenes);
            // Must come before the app is handed over, since AdCaller reaches for the services as
            // soon as it awakes.
            app::InstallServices(*app);
            return app;
        };
        // Looks the analytics service up at each call, so the count comes from the services in
        // place at that moment. A row checks that it is back at 0 after a restart.
        options.countEvents = [](const std::string& id) {
            return sdk::Services::Get().localAnalytics->CountDesignEvents(id);
        };
    }

    // The statuses are those of the game itself: 0 passed, 1 a step failed, 2 the script cannot be
    // run. At a reading error nothing is played, and only the first message is returned, without
    // the file and line that a failed step carries.
    app::script::RunResult Run(const std::string& text) {
        std::vector<ScriptError> errors;
        app::script::Script script = ReadScript(text, "test.play", errors);
        if (!errors.empty()) return {2, errors[0].message};
        return app::script::RunScript(script, options);
    }

    // Must stay above dir, which is a reference to its path: members are initialized in the order
    // they are declared.
    vktest::FreshFolder folder{"script"};
    const fs::path& dir = folder.path;
    std::vector<vk::SceneEntry> scenes;
    // Tests change this between SetUp and Run, for instance to add a trace file or to take the
    // event counter away.
    app::script::RunnerOptions options;
};

TEST_F(Script, CommandsAndExpectations) {
    struct Case {
        const char* script;
        int status;
        const char* message;  // a fragment of the failure (or of the summary)
    };
    // Some rows fix how values compare. A float matches within a small margin: 2.25 passes for
    // 2.25004, but 1.5 does not pass for 1.6. A stored whole number is stricter, since 7 is not
    // accepted as 7.0. Rows with status 1 show the wording of a failure, which gives what was
    // expected and what was found. Rows with "restart", "kill" and "background" differ in what the
    // store has saved by then.
    const Case cases[] = {
        // tap by path and by handler, with the argument picking the button
        {"tap /Canvas/Play\ntap Counter.Level(2)\nexpect field Counter.count 1\nexpect field "
         "Counter.lastLevel 2",
         0, "passed"},
        {"tap Counter.Add\nexpect field Counter.count 1", 0, "passed"},
        {"tap /Canvas/Locked", 1, "/Canvas/Locked is not interactable"},
        {"tap /Canvas/Title", 1, "/Canvas/Title is not a button"},
        {"tap Counter.Level(7)", 1, "no button calls Counter.Level(7)"},
        // a covering panel takes the touch
        {"tap /Canvas/ShowCover\ntap /Canvas/Play", 1, "lands on /Canvas/Cover"},
        {"tap /Canvas/Cover", 1, "/Canvas/Cover is not a button"},
        // targets through fields
        {"expect text Counter.title \"Menu\"\nexpect active Counter.levels[1]", 0, "passed"},
        {"expect text /Canvas/Title \"Main\"", 1,
         "expected the text of /Canvas/Title to be \"Main\", found \"Menu\""},
        {"expect active Counter.levels[5]", 1, "the array has 2 elements"},
        {"expect missing Counter.nothing\nexpect missing /Canvas/Nope", 0, "passed"},
        {"expect missing Counter.title", 1,
         "expected Counter.title to be missing, found /Canvas/Title"},
        {"expect inactive /Canvas/Cover\nexpect active /Canvas/Play", 0, "passed"},
        {"expect active /Canvas/Cover", 1,
         "expected /Canvas/Cover to be active, found it inactive"},
        {"expect interactable /Canvas/Play\nexpect not-interactable /Canvas/Locked", 0, "passed"},
        {"expect interactable /Canvas/Locked", 1, "to be interactable, found it not interactable"},
        // fields, written and read as a scene editor would
        {"set Counter.speed 2.25\nset Counter.mood Angry\nexpect field Counter.speed "
         "2.25004\nexpect field Counter.mood Angry",
         0, "passed"},
        {"expect field Counter.speed 1.6", 1, "expected Counter.speed to be 1.6, found 1.5"},
        {"set Counter.title /Canvas/Play\nexpect field Counter.title /Canvas/Play", 0, "passed"},
        {"set Counter.title /Canvas/Gone", 1, "no object /Canvas/Gone"},
        {"set Counter.launches 5\nexpect field Counter.launches 5", 0, "passed"},
        // the store
        {"pref set Coins 7\npref set Name \"Ana\"\nexpect pref Coins 7\nexpect pref Name "
         "\"Ana\"\nexpect pref Gems absent",
         0, "passed"},
        {"expect pref Coins 7", 1, "expected pref \"Coins\" to be 7, found absent"},
        {"pref set Coins 7\nexpect pref Coins 7.0", 1, "found 7"},
        // time, scenes, log, addresses
        {"call Counter.Freeze\nexpect timescale 0\nwait 1\nexpect timescale 0", 0, "passed"},
        {"expect timescale 0", 1, "expected the time scale to be 0, found 1"},
        {"call Counter.Go\nexpect scene 0\nframes 1\nexpect scene \"Next\"\nexpect count loads 2",
         0, "passed"},
        {"expect scene 1", 1, "expected scene 1, found scene 0 \"Menu\""},
        {"tap /Canvas/Play\ntap /Canvas/Play\nexpect log \"added 2\"\nexpect count log \"Vessik: "
         "added\" 2\nexpect no-log \"added 3\"",
         0, "passed"},
        {"expect log \"nothing like it\"", 1,
         "expected a log line containing \"nothing like it\", found none"},
        {"tap /Canvas/Play\nexpect no-log \"added\"", 1, "found \"Vessik: added 1\""},
        {"call Counter.Open\nexpect url \"vessik.example/privacy\"", 0, "passed"},
        {"expect url \"privacy\"", 1, "found none"},
        // what a player hears
        {"wait 0.5\nexpect playing /Music\nexpect audiopause off", 0, "passed"},
        {"call Counter.PauseAudio\nexpect audiopause on\nexpect not-playing /Music", 0, "passed"},
        {"expect not-playing /Music", 1, "expected /Music not to be playing, found it playing"},
        {"expect playing /Game", 1, "/Game has no audio source"},
        // a type with no live instance
        {"call Counter.Go\nframes 1\ncall Counter.Add", 1, "there is no live Counter"},
        // the app's life: a restart keeps the flushed store and resets static state
        {"expect field Counter.launches 1\ntap /Canvas/Play\nrestart\nexpect pref Count 1\nexpect "
         "field Counter.launches 1",
         0, "passed"},
        // a kill loses what was not flushed, but not what a commit or the background saved
        {"tap /Canvas/Play\nkill\nexpect pref Count absent", 0, "passed"},
        {"tap /Canvas/Play\ncall Counter.Save\ntap /Canvas/Play\nkill\nexpect pref Count 1", 0,
         "passed"},
        {"tap /Canvas/Play\nbackground\nkill\nexpect pref Count 1", 0, "passed"},
        // frames stop in the background while real time goes on
        {"background\nwait 2\nforeground\nexpect field Counter.count 0", 0, "passed"},
    };
    for (const Case& c : cases) {
        // Without this the store would carry over. One row sets Coins to 7, and the later row
        // "expect pref Coins 7" must find it absent.
        fs::remove_all(dir / "data");
        app::script::RunResult result = Run(c.script);
        EXPECT_EQ(result.status, c.status) << c.script << "\n" << result.message;
        // For passing rows the fragment is part of the summary, so a run that ends with 0 for
        // another reason is still noticed.
        EXPECT_NE(result.message.find(c.message), std::string::npos) << c.script << "\n"
                                                                     << result.message;
    }
}

TEST_F(Script, FailureNamesTheFileAndLine) {
    app::script::RunResult result =
        Run("wait 0.5\n# a comment\n\nexpect scene \"Next\"\nexpect scene 0");
    EXPECT_EQ(result.status, 1);
    // rfind with position 0 can match only at the start, so the message has to begin with the file
    // and line.
    EXPECT_EQ(result.message.rfind("test.play:4: expected scene \"Next\"", 0), 0u)
        << result.message;
}

TEST_F(Script, MalformedLinesAreAllListedBeforeAnythingRuns) {
    struct Case {
        const char* line;
        const char* message;
    };
    // These lines go to the reader alone; no app is made. The reader checks names and kinds
    // against the registered types, so "set Counter.count many" is refused because count is a
    // whole number, and "expect banner Counter.title shown" because that field holds an object.
    // The test uses the fixture for those registrations.
    const Case cases[] = {
        {"jump", "unknown command \"jump\""},
        {"wait soon", "wait: \"soon\" is not a number"},
        {"wait -1", "is not a number of seconds"},
        {"frames 2.5", "is not a whole number of frames"},
        {"screenshot", "usage: screenshot FILE"},
        {"screenshot \"\"", "screenshot: the file name is empty"},
        {"tap Nobody.field", "unknown component type \"Nobody\""},
        {"tap Counter.nope", "Counter has no field or method \"nope\""},
        {"tap Counter.Level", "takes an int: tap Counter.Level(n)"},
        {"tap Counter.Add(3)", "takes no argument"},
        {"expect active Counter.count", "Counter.count does not refer to an object"},
        {"expect active Counter.title[0]", "is not an array of objects"},
        {"call Counter.Level", "takes an int argument"},
        {"call Counter.Add 2", "takes no argument"},
        {"call Counter.Fly", "Counter has no method \"Fly\""},
        {"set Counter.count many", "Counter.count is a whole number"},
        {"set Counter.mood Sad", "\"Sad\" is not a name of Mood"},
        {"set Counter.speed \"fast\"", "Counter.speed is a number"},
        {"expect text /Canvas/Title Menu", "the text goes in quotes"},
        {"expect scene \"Menu", "the quoted text is not closed"},
        {"expect pref Coins lots", "is not 42 (int), 4.5 (float), \"text\" or absent"},
        {"expect colour /x", "unknown expectation \"colour\""},
        {"network wifi", "is not online, carrier or offline"},
        {"expect audiopause maybe", "on or off"},
        {"ads consent before maybe", "usage: ads consent before yes|no"},
        {"ads consent result yes error Oops", "the error text goes in quotes"},
        {"ads primary popup fill",
         "\"popup\" is not init, banner, interstitial, rewarded or appopen"},
        {"ads primary init soon", "usage: ads primary init after S, ads primary init never"},
        {"ads primary banner showfail \"x\"", "a banner has no show that could fail"},
        {"ads primary rewarded showfail", "usage: ads primary KIND showfail \"error\""},
        {"ads primary interstitial fill \"x\"", "only nofill takes an error text"},
        {"ads primary interstitial nofill after soon", "\"soon\" is not a number of seconds"},
        {"ads secondary init maybe", "usage: ads secondary init ok|fail|unsupported [after S]"},
        {"ads secondary Rewarded_Android fill", "a placement goes in quotes"},
        {"ads secondary show later", "usage: ads secondary show completed|skipped|unknown|fail"},
        {"ads auto maybe", "usage: ads auto on|off"},
        {"ads close now", "usage: ads close"},
        {"ads dance", "\"dance\" is not consent, primary, secondary, auto, close or reward"},
        {"expect banner Counter.title shown", "Counter.title does not hold a banner view"},
        {"expect banner AdCaller.banner visible", "\"visible\" is not shown, hidden or absent"},
        {"expect banner AdCaller.banner shown middle", "\"middle\" is not top, bottom"},
        {"expect banner AdCaller.banner absent top", "an absent banner has no position"},
        {"expect fullscreen popup",
         "\"popup\" is not none, interstitial, rewarded, appopen or a \"placement\""},
        {"expect count ad-load popup 1",
         "\"popup\" is not banner, interstitial, rewarded, appopen"},
        {"expect count ad-load banner", "usage: expect count ad-load"},
        {"expect field AdCaller.banner 3", "holds a banner view: check it with expect banner"},
    };
    for (const Case& c : cases) {
        std::vector<ScriptError> errors;
        ReadScript(c.line, "t.play", errors);
        // One bad line gives one message, not a chain of them. The assertion also makes sure that
        // errors[0] exists.
        ASSERT_EQ(errors.size(), 1u) << c.line;
        EXPECT_NE(errors[0].message.find(c.message), std::string::npos)
            << c.line << ": " << errors[0].message;
    }

    std::vector<ScriptError> errors;
    ReadScript("wait 1\njump\ntap /Canvas/Play\nwait x\ncall Counter.Fly\n", "t.play", errors);
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_EQ(errors[0].line, 2);
    EXPECT_EQ(errors[1].line, 4);
    EXPECT_EQ(errors[2].line, 5);
}

TEST_F(Script, AdsCommandsAndExpectations) {
    struct Case {
        const char* script;
        int status;
        const char* message;  // a fragment of the failure (or of the summary)
    };
    // Waits that come in pairs check a delay from both sides: a load filled after 0.3 s is not
    // there at 0.25 s and is there 0.05 s later. For the ad that closes itself after 2 s, one
    // frame and 1.9 s make about 1.92 s at 60 frames a second, so it is still open; another 0.1 s
    // passes the limit. Settings made by "ads" lines last through a restart, while the counts of
    // load requests begin again at 0.
    const Case cases[] = {
        // loads fill after 0.3 s of real time by default
        {"call AdCaller.LoadInterstitial\nwait 0.25\nexpect field AdCaller.loaded 0\nwait "
         "0.05\nexpect field AdCaller.loaded 1",
         0, "passed"},
        // a preparation line sets the fill and the latency
        {"ads primary interstitial fill after 0.5\ncall AdCaller.LoadInterstitial\nwait "
         "0.45\nexpect field AdCaller.loaded 0\n"
         "wait 0.05\nexpect field AdCaller.loaded 1",
         0, "passed"},
        // no fill, with the configured text and with the network's own
        {"ads primary interstitial nofill \"No ad today\"\ncall AdCaller.LoadInterstitial\nwait "
         "0.3\n"
         "expect field AdCaller.lastError \"No ad today\"\nexpect field AdCaller.failed 1",
         0, "passed"},
        {"ads primary rewarded nofill\ncall AdCaller.LoadRewarded\nwait 0.3\nexpect field "
         "AdCaller.lastError \"No fill.\"",
         0, "passed"},
        // a later line changes the loads that start after it, not the one under way
        {"call AdCaller.LoadInterstitial\nads primary interstitial nofill\nwait 0.3\nexpect field "
         "AdCaller.loaded 1\n"
         "call AdCaller.LoadInterstitial\nwait 0.3\nexpect field AdCaller.failed 1",
         0, "passed"},
        // offline, loads fail on the network
        {"network offline\ncall AdCaller.LoadInterstitial\nwait 0.3\nexpect field "
         "AdCaller.lastError \"Network error.\"",
         0, "passed"},
        // the next show fails once with the text; the ad can be shown after
        {"call AdCaller.LoadInterstitial\nwait 0.3\nads primary interstitial showfail \"Ad "
         "expired\"\n"
         "call AdCaller.ShowInterstitial\nexpect fullscreen none\nframes 1\nexpect field "
         "AdCaller.lastError \"Ad expired\"\n"
         "call AdCaller.ShowInterstitial\nexpect fullscreen interstitial",
         0, "passed"},
        // ads auto on: the ad closes itself 2 s after it opens
        {"call AdCaller.LoadInterstitial\nwait 0.3\ncall AdCaller.ShowInterstitial\nexpect "
         "fullscreen interstitial\nframes 1\n"
         "expect field AdCaller.opened 1\nwait 1.9\nexpect fullscreen interstitial\nwait "
         "0.1\nexpect fullscreen none\n"
         "expect field AdCaller.closed 1",
         0, "passed"},
        // ads auto off: the player closes it
        {"ads auto off\ncall AdCaller.LoadInterstitial\nwait 0.3\ncall "
         "AdCaller.ShowInterstitial\nwait 5\n"
         "expect fullscreen interstitial\nads close\nexpect fullscreen none\nframes 1\nexpect "
         "field AdCaller.closed 1",
         0, "passed"},
        // the ad covers the game: a tap touches the ad, which is named
        {"call AdCaller.LoadInterstitial\nwait 0.3\ncall AdCaller.ShowInterstitial\ntap "
         "/Canvas/Play",
         1, "lands on the test interstitial ad \"interstitial-unit\""},
        // and the back key goes to the ad as well
        {"call AdCaller.LoadInterstitial\nwait 0.3\ncall AdCaller.ShowInterstitial\nback", 1,
         "back: the key goes to the test interstitial ad \"interstitial-unit\""},
        {"call AdCaller.LoadInterstitial\nwait 0.3\ncall AdCaller.ShowInterstitial\nwait 2\ntap "
         "/Canvas/Play\n"
         "expect field Counter.count 1",
         0, "passed"},
        {"ads close", 1, "ads close: no full-screen ad is on screen"},
        {"expect fullscreen rewarded", 1,
         "expected the full-screen ad on screen to be rewarded, found none"},
        // a rewarded ad under ads auto pays first, then closes
        {"call AdCaller.LoadRewarded\nwait 0.3\ncall AdCaller.ShowRewarded\nexpect fullscreen "
         "rewarded\nwait 2\n"
         "expect field AdCaller.rewards 1\nexpect field AdCaller.closed 1\nexpect field "
         "AdCaller.rewardBeforeClose true",
         0, "passed"},
        // the player earns the reward and the ad stays until closed
        {"ads auto off\ncall AdCaller.LoadRewarded\nwait 0.3\ncall AdCaller.ShowRewarded\nads "
         "reward\nframes 1\n"
         "expect field AdCaller.rewards 1\nexpect fullscreen rewarded\nads close\nframes 1\nexpect "
         "field AdCaller.closed 1",
         0, "passed"},
        // closed without earning it: no reward
        {"ads auto off\ncall AdCaller.LoadRewarded\nwait 0.3\ncall AdCaller.ShowRewarded\nads "
         "close\nframes 1\n"
         "expect field AdCaller.rewards 0\nexpect field AdCaller.closed 1",
         0, "passed"},
        {"ads auto off\ncall AdCaller.LoadInterstitial\nwait 0.3\ncall "
         "AdCaller.ShowInterstitial\nads reward",
         1, "the test interstitial ad \"interstitial-unit\" has no reward"},
        // consent: none on a fresh data folder, as configured, and the gathered one kept for the
        // next launch
        {"expect field ConsentController.canRequestAds false", 0, "passed"},
        {"ads consent before yes\nexpect field ConsentController.canRequestAds true", 0, "passed"},
        {"call AdCaller.Gather\nwait 0.45\nexpect field AdCaller.consentDone 0\nwait 0.05\nexpect "
         "field AdCaller.consentDone 1\n"
         "expect field ConsentController.canRequestAds true\nexpect pref sdk.primary.consent 1",
         0, "passed"},
        {"ads consent result no error \"Form unavailable\" after 1\ncall AdCaller.Gather\nwait "
         "0.95\n"
         "expect field AdCaller.consentDone 0\nwait 0.05\nexpect field AdCaller.lastError \"Form "
         "unavailable\"\n"
         "expect field ConsentController.canRequestAds false",
         0, "passed"},
        {"call AdCaller.Gather\nwait 0.5\nrestart\nexpect field ConsentController.canRequestAds "
         "true",
         0, "passed"},
        // a configured status holds in the next launch too, as every ads setting does
        {"ads consent before yes\nrestart\nexpect field ConsentController.canRequestAds true", 0,
         "passed"},
        // the primary network's initialization
        {"call AdCaller.InitPrimary\nwait 0.2\nexpect field AdCaller.initialized 1", 0, "passed"},
        {"ads primary init after 1\ncall AdCaller.InitPrimary\nwait 0.95\nexpect field "
         "AdCaller.initialized 0\nwait 0.05\n"
         "expect field AdCaller.initialized 1",
         0, "passed"},
        {"ads primary init never\ncall AdCaller.InitPrimary\nwait 10\nexpect field "
         "AdCaller.initialized 0",
         0, "passed"},
        // the secondary network: initialization, placements, shows
        {"call AdCaller.InitSecondary\nwait 0.2\nexpect field AdCaller.secondaryReady 1", 0,
         "passed"},
        {"ads secondary init fail after 0.4\ncall AdCaller.InitSecondary\nwait 0.4\nexpect field "
         "AdCaller.secondaryReady 0\n"
         "expect field AdCaller.lastError \"The ads service could not be initialized.\"",
         0, "passed"},
        {"ads secondary init unsupported\nexpect field AdCaller.secondarySupported false", 0,
         "passed"},
        {"ads secondary \"Rewarded_Android\" nofill after 0.5\ncall AdCaller.InitSecondary\nwait "
         "0.2\ncall AdCaller.LoadPlacement\n"
         "wait 0.45\nexpect field AdCaller.failed 0\nwait 0.05\nexpect field AdCaller.failed 1\n"
         "expect count ad-load \"Rewarded_Android\" 1",
         0, "passed"},
        {"ads secondary show skipped\ncall AdCaller.InitSecondary\nwait 0.2\ncall "
         "AdCaller.LoadPlacement\nwait 0.3\n"
         "call AdCaller.ShowPlacement\nexpect fullscreen \"Rewarded_Android\"\nwait 2\nexpect "
         "fullscreen none\n"
         "expect field AdCaller.lastState \"skipped\"",
         0, "passed"},
        {"ads secondary show fail\ncall AdCaller.InitSecondary\nwait 0.2\ncall "
         "AdCaller.LoadPlacement\nwait 0.3\n"
         "call AdCaller.ShowPlacement\nframes 1\nexpect fullscreen none\n"
         "expect field AdCaller.lastError \"The video player could not play the ad.\"",
         0, "passed"},
        {"call AdCaller.InitSecondary\nwait 0.2\ncall AdCaller.LoadPlacement\nwait 0.3\ncall "
         "AdCaller.ShowPlacement\n"
         "expect fullscreen interstitial",
         1, "found the test ad of the secondary placement \"Rewarded_Android\""},
        // banners: none, loading, shown at their anchor, hidden, failed
        {"expect banner AdCaller.banner absent\ncall AdCaller.RequestBanner\nwait 0.3\nexpect "
         "banner AdCaller.banner shown top-right\n"
         "call AdCaller.HideBanner\nexpect banner AdCaller.banner hidden top-right",
         0, "passed"},
        {"call AdCaller.RequestBanner\nexpect banner AdCaller.banner shown", 1,
         "expected the banner in AdCaller.banner shown, found it still loading at top-right"},
        {"call AdCaller.RequestBanner\nwait 0.3\nexpect banner AdCaller.banner shown bottom", 1,
         "found it shown at top-right"},
        {"call AdCaller.RequestBanner\nwait 0.3\nexpect banner AdCaller.banner absent", 1,
         "found it shown at top-right"},
        {"ads primary banner nofill\ncall AdCaller.RequestBanner\nwait 0.3\nexpect banner "
         "AdCaller.banner hidden",
         1, "found it failed to load (No fill.) at top-right"},
        {"expect banner AdCaller.banner shown", 1,
         "expected the banner in AdCaller.banner shown, found none"},
        // load requests received since launch
        {"call AdCaller.LoadInterstitial\ncall AdCaller.LoadInterstitial\ncall "
         "AdCaller.RequestBanner\n"
         "expect count ad-load interstitial 2\nexpect count ad-load banner 1\nexpect count ad-load "
         "appopen 0",
         0, "passed"},
        {"call AdCaller.LoadRewarded\nexpect count ad-load rewarded 2", 1,
         "expected 2 load requests for rewarded ads, found 1"},
        {"call AdCaller.LoadRewarded\nrestart\nexpect count ad-load rewarded 0", 0, "passed"},
        // settings carry to the next launch of the script
        {"ads primary interstitial nofill\nrestart\ncall AdCaller.LoadInterstitial\nwait "
         "0.3\nexpect field AdCaller.failed 1",
         0, "passed"},
        // an answer to a component that is gone is dropped
        {"call AdCaller.LoadInterstitial\ncall AdCaller.Gather\ncall Counter.Go\nwait 1\nexpect "
         "scene \"Next\"",
         0, "passed"},
        // analytics: refused before initialization with the service's own line, then accepted and
        // counted
        {"call AdCaller.Event\nexpect count event \"Menu:Open:0\" 0\nexpect log \"not "
         "initialized\"\ncall AdCaller.InitAnalytics\n"
         "call AdCaller.Event\ncall AdCaller.Event\nexpect event \"Menu:Open:0\"\nexpect count "
         "event \"Menu:Open:0\" 2",
         0, "passed"},
        {"call AdCaller.InitAnalytics\nexpect event \"Menu:Open:0\"", 1,
         "expected a design event \"Menu:Open:0\", found 0"},
        {"call AdCaller.InitAnalytics\ncall AdCaller.Event\nrestart\nexpect count event "
         "\"Menu:Open:0\" 0",
         0, "passed"},
    };
    for (const Case& c : cases) {
        // A gathered consent is kept in the store. Without a fresh folder the row that answers
        // "no" to the consent form would start with the "yes" of an earlier row.
        fs::remove_all(dir / "data");
        app::script::RunResult result = Run(c.script);
        EXPECT_EQ(result.status, c.status) << c.script << "\n" << result.message;
        // The fragment matters most in the rows with status 1, where it shows that the intended
        // line failed and not an earlier one.
        EXPECT_NE(result.message.find(c.message), std::string::npos) << c.script << "\n"
                                                                     << result.message;
    }
}

TEST_F(Script, AdLinesNeedTheSimulatedNetworks) {
    // Replaces the fixture's factory with one that builds the app but installs no services.
    options.makeApp = [this] {
        vk::AppOptions o;
        o.dataDir = options.dataDir;
        return std::make_unique<vk::App>(o, std::make_unique<vk::HeadlessPlatform>(), scenes);
    };
    // The fixture's ad caller needs the SDKs too; a scene without it.
    scenes = {vk::MakeSceneEntry("Next", (dir / "next.json").string(), (dir / "prefabs").string())};
    // The wait cannot fail, so the result comes from the "ads" line. Its status is 2, not 1: the
    // script does not fit this app, which is different from an expectation that failed.
    app::script::RunResult result = Run("ads auto off\nwait 1");
    EXPECT_EQ(result.status, 2);
    // Run also answers 2 for a script that cannot be read, so the message is needed to tell the
    // two apart.
    EXPECT_NE(result.message.find("made without them"), std::string::npos) << result.message;
}

// One trace line per SDK call and per callback delivered, and one per event accepted.
TEST_F(Script, TheTraceHasEveryAdCallCallbackAndEvent) {
    // Must be set before Run, which passes the options to the runner. The file stands beside the
    // data folder, not in it.
    options.tracePath = (dir / "trace.jsonl").string();
    // The script gives each callback one chance to happen: one load, one show, and a wait long
    // enough for the ad to close itself. Event is called twice, before and after the analytics
    // start, so that one is refused and one accepted.
    app::script::RunResult result =
        Run("call AdCaller.LoadInterstitial\nwait 0.3\ncall AdCaller.ShowInterstitial\nwait 2\n"
            "call AdCaller.Event\ncall AdCaller.InitAnalytics\ncall AdCaller.Event");
    ASSERT_EQ(result.status, 0) << result.message;
    std::ifstream in(options.tracePath);
    std::stringstream text;
    text << in.rdbuf();
    const std::string trace = text.str();
    // Counts how often a fragment occurs in the whole trace. Each search starts one character
    // after the last hit, so it cannot find the same place twice.
    auto count = [&](const std::string& fragment) {
        int n = 0;
        for (size_t at = trace.find(fragment); at != std::string::npos;
             at = trace.find(fragment, at + 1))
            ++n;
        return n;
    };
    struct Case {
        const char* fragment;
        int count;
    };
    // Counts are exact, so a callback delivered twice fails as surely as one that is lost. The
    // fragments follow the order of the fields in a trace line and break when that order changes.
    // The design event must appear once although the script sent it twice.
    const Case cases[] = {
        // the calls, as the game made them
        {"\"kind\":\"ad-call\",\"sdk\":\"primary\",\"name\":\"MobileAds."
         "SetRaiseAdEventsOnMainThread\"",
         1},
        {"\"kind\":\"ad-call\",\"sdk\":\"primary\",\"name\":\"InterstitialAd.Load\",\"adUnitId\":"
         "\"interstitial-unit\"",
         1},
        {"\"kind\":\"ad-call\",\"sdk\":\"primary\",\"name\":\"InterstitialAd.Show\"", 1},
        // the callbacks, each once, on the main thread as asked
        {"\"kind\":\"ad-callback\",\"sdk\":\"primary\",\"name\":\"InterstitialAd.OnLoaded\","
         "\"thread\":\"main\"",
         1},
        {"\"name\":\"InterstitialAd.OnAdFullScreenContentOpened\",\"thread\":\"main\"", 1},
        {"\"name\":\"InterstitialAd.OnAdImpressionRecorded\"", 1},
        {"\"name\":\"InterstitialAd.OnAdPaid\",\"thread\":\"main\",\"valueMicros\":\"2500\","
         "\"currency\":\"USD\"",
         1},
        {"\"name\":\"InterstitialAd.OnAdFullScreenContentClosed\",\"thread\":\"main\"", 1},
        // the refused event is a log line only; the accepted one is an event
        {"\"kind\":\"event\",\"type\":\"session-start\"", 1},
        {"\"kind\":\"event\",\"type\":\"design\",\"id\":\"Menu:Open:0\"", 1},
        {"\"kind\":\"log\",\"level\":\"E\",\"tag\":\"analytics\"", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(count(c.fragment), c.count) << c.fragment << "\n" << trace;
}

// The quit comes after the app's world is gone: its line still carries the
// last frame and its times (it said frame 0, time 0), as the kill's does.
TEST_F(Script, TheTracesQuitLineHasTheLastFrameAndTime) {
    options.tracePath = (dir / "trace.jsonl").string();
    // Two launches in one script: the first runs half a second and is killed, the second runs a
    // quarter of a second and quits at the script's end. Both write to the same trace.
    app::script::RunResult result = Run("wait 0.5\nkill\nwait 0.25");
    ASSERT_EQ(result.status, 0) << result.message;
    std::ifstream in(options.tracePath);
    struct Stamp {
        long long frame;
        double time;
    };
    // Groups the lines by kind, so that the kill and the quit can be picked out from everything
    // else in the trace.
    std::map<std::string, std::vector<Stamp>> stamps;
    for (std::string line; std::getline(in, line);) {
        Stamp s{};
        char kind[32] = {};
        // Three values are stored: frame, time and kind. The real time is read with %*f, which
        // skips it and does not count, so a full match gives 3. The width of 31 leaves room for
        // the closing zero in the 32 characters of kind. Lines of another shape are passed over.
        if (std::sscanf(line.c_str(),
                        "{\"frame\":%lld,\"time\":%lf,\"realtime\":%*f,\"kind\":\"%31[^\"]",
                        &s.frame, &s.time, kind) == 3)
            stamps[kind].push_back(s);
    }
    // The table below takes element 0 of each list, so both must hold a line by then; exactly one
    // each, since the script has one kill and one normal end.
    ASSERT_EQ(stamps["kill"].size(), 1u);
    ASSERT_EQ(stamps["quit"].size(), 1u);
    struct Case {
        const char* kind;
        Stamp stamp;
        double seconds;  // the clock's time the script had waited for
    };
    const Case cases[] = {
        // Half a second, then a kill: its line, as before.
        {"kill", stamps["kill"][0], 0.5},
        // The second launch waits a quarter of a second, then the script's end quits.
        {"quit", stamps["quit"][0], 0.25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // The time is a sum of many frames, so a tiny shortfall from rounding is allowed.
        EXPECT_GE(c.stamp.time, c.seconds - 1e-6);
        // The upper limit also shows that the clock starts anew with the second launch: a time
        // carried over would be about 0.75 s, well above 0.35 s.
        EXPECT_LT(c.stamp.time, c.seconds + 0.1);
        // Half a second at 60 frames a second is 30 frames, so 29 or more will do for the kill;
        // for the quit it is 15, so 14 or more.
        EXPECT_GE(c.stamp.frame, static_cast<long long>(c.seconds * 60) - 1);
    }
}

// A script saved by an editor that marks UTF-8 and ends lines with CRLF
// reads as the same script.
TEST(ScriptText, AByteOrderMarkAndCrlfLinesReadAsPlainText) {
    struct Case {
        const char* text;
        const char* what;
    };
    // The escape \xBF ends where it does because "w" is not a hexadecimal digit. A command
    // starting with a letter from a to f would be drawn into the escape, so such a text would have
    // to be split into two strings.
    const Case cases[] = {
        {"\xEF\xBB\xBFwait 1\nexpect log \"a b\"\n", "a byte-order mark before the first command"},
        {"wait 1\r\nexpect log \"a b\"\r\n", "CRLF line ends"},
        {"\xEF\xBB\xBFwait 1\r\nexpect log \"a b\"", "both, and no line end at the end"},
    };
    std::vector<ScriptError> errors;
    // The plain reading is the model for the rows; it has to be free of errors itself before
    // anything is compared with it.
    const app::script::Script plain = ReadScript("wait 1\nexpect log \"a b\"\n", "t.play", errors);
    ASSERT_TRUE(errors.empty());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Emptied so that a row reports its own errors and not those of the row before.
        errors.clear();
        const app::script::Script script = ReadScript(c.text, "t.play", errors);
        // Each reading error becomes a failure with its line, which says more than the count of
        // commands below.
        for (const ScriptError& e : errors) ADD_FAILURE() << e.line << ": " << e.message;
        // The loop uses one index for both lists, so a difference in length has to end the test
        // first.
        ASSERT_EQ(script.commands.size(), plain.commands.size());
        for (size_t n = 0; n < plain.commands.size(); ++n) {
            EXPECT_EQ(script.commands[n].spec, plain.commands[n].spec);
            // A byte-order mark or a carriage return left in either text would show as a
            // difference here, even where the command itself was recognised.
            EXPECT_EQ(script.commands[n].source, plain.commands[n].source);
            EXPECT_EQ(script.commands[n].text, plain.commands[n].text);
        }
    }
}

TEST_F(Script, AnalyticsExpectationsWaitForTheService) {
    // Takes away the counter that SetUp gave. An expectation about events must then be refused
    // with status 2 instead of being taken as a count of 0.
    options.countEvents = nullptr;
    app::script::RunResult result = Run("expect event \"MainMenu:UserInMainMenu:0\"");
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.message.find("not available yet"), std::string::npos) << result.message;
}

// Reads one named axis every frame, as the game's Update does.
class AxisReader : public vk::Component {
public:
    // A script can change this with "set", so one component serves for several axes.
    std::string axis = "Horizontal";
    float value = 0;
    static void Reflect(vk::TypeBuilder<AxisReader>& t) {
        t.Field("axis", &AxisReader::axis).Field("value", &AxisReader::value);
    }
    // The value follows once a frame. A script has to let a frame pass after "axis" before it
    // reads the field.
    void Update() override { value = GetWorld().GetSystem<vk::InputSystem>().GetAxis(axis); }
};

TEST_F(Script, AxisHoldsANamedInputAxisUntilItIsSetAgain) {
    vk::Registry::Get().Register<AxisReader>("AxisReader");
    // Only this test needs the component, so it writes its own scene and registers the type here
    // instead of in SetUp.
    std::ofstream(dir / "axes.json")
        << R"({"objects": [{"name": "Reader", "components": [{"type": "AxisReader"}]}]})";
    // Takes the first place in the list, because a launch starts with scene 0. The factory reads
    // the list when it is called, so the change is in time.
    scenes[0] =
        vk::MakeSceneEntry("Axes", (dir / "axes.json").string(), (dir / "prefabs").string());
    // The first script reads the value after one frame and again after three more, which tells a
    // held axis from a single pulse. The last one reads 0 after a restart, although nothing let go
    // of the axis.
    const char* scripts[] = {
        // held from frame to frame, like a key, until let go
        "axis Horizontal 0.5\nframes 1\nexpect field AxisReader.value 0.5\nframes 3\n"
        "expect field AxisReader.value 0.5\naxis Horizontal 0\nframes 1\n"
        "expect field AxisReader.value 0",
        // names with a space are quoted
        "set AxisReader.axis \"Mouse X\"\naxis \"Mouse X\" -1\nframes 1\n"
        "expect field AxisReader.value -1",
        // a new launch starts with nothing held
        "axis Horizontal 1\nrestart\nframes 1\nexpect field AxisReader.value 0",
    };
    for (const char* script : scripts) {
        fs::remove_all(dir / "data");
        app::script::RunResult result = Run(script);
        // Each script holds its own expectations, so status 0 is the whole check.
        EXPECT_EQ(result.status, 0) << script << "\n" << result.message;
    }

    struct Bad {
        const char* line;
        const char* message;
    };
    // These are reading errors, found before a frame has run. The limits are -1 and 1, so 2 is
    // refused with the same words as a value that is not a number at all.
    const Bad bad[] = {
        {"axis Horizontal", "usage: axis NAME VALUE"},
        {"axis Horizontal 2", "\"2\" is not a number from -1 to 1"},
        {"axis Horizontal left", "\"left\" is not a number from -1 to 1"},
        {"axis \"\" 1", "the axis has no name"},
    };
    for (const Bad& b : bad) {
        std::vector<ScriptError> errors;
        ReadScript(b.line, "t.play", errors);
        ASSERT_EQ(errors.size(), 1u) << b.line;
        EXPECT_NE(errors[0].message.find(b.message), std::string::npos)
            << b.line << ": " << errors[0].message;
    }
}

// The help and the doc are made from the entries: an entry whose usage line
// starts with other words than it reads would teach a line that fails.
TEST(ScriptCommands, EveryEntryReadsTheWordsItsUsageShowsAndCanRun) {
    for (const app::script::CommandSpec& spec : app::script::GetCommands()) {
        // Checked for all entries, even those without a usage line, because the reader is what
        // produces their message.
        EXPECT_TRUE(spec.read) << spec.words;
        if (spec.usage.empty()) continue;  // the message for lines that match no longer entry
        EXPECT_TRUE(spec.run) << spec.words;
        EXPECT_EQ(spec.usage.rfind(spec.words, 0), 0u) << spec.usage;
        // The prefix alone would let the words "tap" pass for a usage line "tape NAME". The words
        // must therefore be the whole line or be followed by a space.
        EXPECT_TRUE(spec.usage.size() == spec.words.size() || spec.usage[spec.words.size()] == ' ')
            << spec.usage;
        EXPECT_FALSE(spec.meaning.empty()) << spec.words;
    }
}

// docs/play-scripts.md lists the commands of the game's own table.
TEST(ScriptCommands, TheDocListsEveryCommandAsTheGameDoes) {
    // Asks the game's binary for the help, so the document is compared with what a user would be
    // shown.
    testutil::CommandResult help =
        testutil::RunCommand(std::string(VESSIK_BINARY) + " --script-help=markdown");
    ASSERT_EQ(help.status, 0) << help.output;
    std::ifstream in(VESSIK_SOURCE_DIR "/docs/play-scripts.md");
    std::stringstream text;
    text << in.rdbuf();
    const std::string doc = text.str();
    const size_t begin = doc.find("<!-- commands: begin");
    const size_t end = doc.find("<!-- commands: end");
    // Both markers have to be found before their positions are used to cut out the text between
    // them.
    ASSERT_NE(begin, std::string::npos);
    ASSERT_NE(end, std::string::npos);
    // The text starts on the line after the opening marker and stops right before the closing one,
    // so neither marker is part of the comparison. The two must then agree to the last character,
    // line ends included.
    const size_t first = doc.find('\n', begin) + 1;
    EXPECT_EQ(doc.substr(first, end - first), help.output)
        << "docs/play-scripts.md differs from the commands' table: run tools/script_doc.sh";
    for (const app::script::CommandSpec& spec : app::script::GetCommands()) {
        if (spec.usage.empty()) continue;
        // The opening bar and backquote tie the search to the first cell of a table row, so a
        // mention of the command in running text does not count.
        EXPECT_NE(doc.find("| `" + spec.words), std::string::npos) << spec.words;
    }
}

// What a kit would add: a command of its own and an expectation under the
// built-in "expect", each one entry, with no change to the reader or runner.
TEST_F(Script, ARegisteredCommandReadsRunsAndShowsInTheHelp) {
    using app::script::CommandSpec;
    using app::script::Failure;
    // The table of commands lasts as long as the process, and words that are taken are refused.
    // Without this flag a repeated run of the test in one process would fail at the first
    // registration.
    static bool registered = false;
    if (!registered) {
        registered = true;
        ASSERT_TRUE(app::script::RegisterCommand({
            .words = "greet",
            .usage = "greet NAME",
            .meaning = "log a greeting",
            .read =
                [](app::script::LineReader& r, app::script::Command& c) {
                    // The count includes the command itself, so "greet NAME" makes two words. When
                    // one is missing the entry returns false, and the row below expects the usage
                    // line as the message.
                    if (!r.Need(2)) return false;
                    // The reader leaves what it found in the command for the run step. The type
                    // stored here must be the one that std::any_cast names there, or the cast
                    // throws.
                    c.data = r[1].text;
                    return true;
                },
            .run = [](app::script::Session& s,
                      const app::script::Command& c) -> std::optional<Failure> {
                vk::Log::Info("test", "hello " + std::any_cast<std::string>(c.data) + " in " +
                                          s.GetWorld().GetActiveSceneName());
                // No value means that the step succeeded; a Failure would end the script.
                return std::nullopt;
            },
        }));
        ASSERT_TRUE(app::script::RegisterCommand({
            .words = "expect greeting",
            .usage = "expect greeting NAME",
            .meaning = "a greeting was logged",
            .read =
                [](app::script::LineReader& r, app::script::Command& c) {
                    // Three words this time, since "expect" and "greeting" both count; the name is
                    // r[2].
                    if (!r.Need(3)) return false;
                    c.text = r[2].text;
                    return true;
                },
            .run = [](app::script::Session&,
                      const app::script::Command& c) -> std::optional<Failure> {
                // Compares only the start of each line, because the logged text goes on with the
                // scene: "hello Ana in Menu".
                for (const vk::LogLine& line : vk::Log::GetLines())
                    if (line.text.starts_with("hello " + c.text)) return std::nullopt;
                // Gives the reason alone. The runner puts the file and line in front, as in
                // "test.play:1: no greeting for Ana".
                return Failure{"no greeting for " + c.text};
            },
            .expectation = true,
        }));
    }
    // Words that are taken stay with their entry.
    EXPECT_FALSE(
        app::script::RegisterCommand({.words = "greet", .usage = "greet", .meaning = "again"}));
    // Refused as well, although the doubled space makes the words differ from the built-in "expect
    // scene" when compared as plain text.
    EXPECT_FALSE(
        app::script::RegisterCommand({.words = "expect  scene", .usage = "x", .meaning = "x"}));

    struct Case {
        const char* script;
        int status;
        const char* message;
    };
    // The summary counts two expectations for three lines, since "greet" is not one. The second
    // row needs a log that starts empty: the greeting from the first row would otherwise satisfy
    // it. In the last row "greetings" is not taken for "greeting", because entries match by whole
    // words.
    const Case cases[] = {
        // runs in order with the built-in lines, its expectation counted
        {"greet Ana\nexpect greeting Ana\nexpect log \"hello Ana in Menu\"", 0,
         "passed (2 expectations)"},
        {"expect greeting Ana", 1, "test.play:1: no greeting for Ana"},
        // its reader's messages, and the built-in ones beside it
        {"greet", 2, "usage: greet NAME"},
        {"expect greetings Ana", 2, "unknown expectation \"greetings\""},
    };
    for (const Case& c : cases) {
        app::script::RunResult result = Run(c.script);
        EXPECT_EQ(result.status, c.status) << c.script << "\n" << result.message;
        EXPECT_NE(result.message.find(c.message), std::string::npos) << c.script << "\n"
                                                                     << result.message;
    }
    const std::string help = app::script::GetCommandHelp(app::script::HelpFormat::Text);
    // The usage is indented by two spaces and its meaning by six on the next line, the same layout
    // for a registered command as for the built-in ones.
    EXPECT_NE(help.find("  greet NAME\n      log a greeting\n"), std::string::npos) << help;
    // The expectation flag of the entry decides its place, which is below the heading for
    // expectations.
    EXPECT_GT(help.find("expect greeting NAME"), help.find("Expectations")) << help;
}

}  // namespace
