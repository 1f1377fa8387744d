#include "app/script/runner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/audio/audio.h"
#include "engine/engine_types.h"
#include "engine/scene/build_list.h"
#include "tests/support/world_context.h"

namespace {

namespace fs = std::filesystem;
using app::script::ReadScript;
using app::script::ScriptError;

enum class Mood { Calm, Angry };

// The fixture's controller: buttons call it, the script reads it.
class Counter : public vk::Component {
public:
    int count = 0;
    int lastLevel = -1;
    float speed = 1.5f;
    Mood mood = Mood::Calm;
    vk::ObjectRef title;
    vk::ObjectRef nothing;
    std::vector<vk::ObjectRef> levels;
    static int launches;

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
    void Awake() override { ++launches; }
    void Add() {
        ++count;
        vk::App::Get().GetPrefs().SetInt("Count", count);
        vk::Log::Info("game", "Vessik: added " + std::to_string(count));
    }
    void Level(int n) { lastLevel = n; }
    void Go() { GetWorld().LoadScene(1); }
    void Freeze() { GetWorld().GetClock().SetTimeScale(0); }
    void Open() { vk::App::Get().GetPlatform().OpenURL("https://vessik.example/privacy"); }
    void Save() { vk::App::Get().GetPrefs().Commit(); }
    void PauseAudio() { vk::Audio::SetPaused(true); }
};
int Counter::launches = 0;

constexpr const char* kMenu = R"({"objects": [
  {"name": "Music", "components": [{"type": "AudioSource", "fields": {"clip": "menu-music", "loop": true}}]},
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

constexpr const char* kNext = R"({"objects": [{"name": "Next"}]})";

class Script : public ::testing::Test {
protected:
    void SetUp() override {
        vk::Log::SetEcho(false);
        vk::RegisterEngineTypes();
        vk::Audio::SetAssetDir(VESSIK_SOURCE_DIR "/assets");
        vk::Registry::Get().Enum<Mood>("Mood", {{"Calm", 0}, {"Angry", 1}});
        vk::Registry::Get().Register<Counter>("Counter");
        dir = fs::path(testing::TempDir()) / ("vessik-script-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "data");
        std::ofstream(dir / "menu.json") << kMenu;
        std::ofstream(dir / "next.json") << kNext;
        scenes = {vk::MakeSceneEntry("Menu", (dir / "menu.json").string(), (dir / "prefabs").string()),
                  vk::MakeSceneEntry("Next", (dir / "next.json").string(), (dir / "prefabs").string())};
        options.dataDir = (dir / "data").string();
        options.makeApp = [this] {
            vk::AppOptions o;
            o.dataDir = options.dataDir;
            return std::make_unique<vk::App>(o, std::make_unique<vk::HeadlessPlatform>(), scenes);
        };
    }
    void TearDown() override { fs::remove_all(dir); }

    app::script::RunResult Run(const std::string& text) {
        std::vector<ScriptError> errors;
        app::script::Script script = ReadScript(text, "test.play", errors);
        if (!errors.empty()) return {2, errors[0].message};
        return app::script::RunScript(script, options);
    }

    fs::path dir;
    std::vector<vk::SceneEntry> scenes;
    app::script::RunnerOptions options;
};

TEST_F(Script, CommandsAndExpectations) {
    struct Case {
        const char* script;
        int status;
        const char* message;  // a fragment of the failure (or of the summary)
    };
    const Case cases[] = {
        // tap by path and by handler, with the argument picking the button
        {"tap /Canvas/Play\ntap Counter.Level(2)\nexpect field Counter.count 1\nexpect field Counter.lastLevel 2", 0, "passed"},
        {"tap Counter.Add\nexpect field Counter.count 1", 0, "passed"},
        {"tap /Canvas/Locked", 1, "/Canvas/Locked is not interactable"},
        {"tap /Canvas/Title", 1, "/Canvas/Title is not a button"},
        {"tap Counter.Level(7)", 1, "no button calls Counter.Level(7)"},
        // a covering panel takes the touch
        {"tap /Canvas/ShowCover\ntap /Canvas/Play", 1, "lands on /Canvas/Cover"},
        {"tap /Canvas/Cover", 1, "/Canvas/Cover is not a button"},
        // targets through fields
        {"expect text Counter.title \"Menu\"\nexpect active Counter.levels[1]", 0, "passed"},
        {"expect text /Canvas/Title \"Main\"", 1, "expected the text of /Canvas/Title to be \"Main\", found \"Menu\""},
        {"expect active Counter.levels[5]", 1, "the array has 2 elements"},
        {"expect missing Counter.nothing\nexpect missing /Canvas/Nope", 0, "passed"},
        {"expect missing Counter.title", 1, "expected Counter.title to be missing, found /Canvas/Title"},
        {"expect inactive /Canvas/Cover\nexpect active /Canvas/Play", 0, "passed"},
        {"expect active /Canvas/Cover", 1, "expected /Canvas/Cover to be active, found it inactive"},
        {"expect interactable /Canvas/Play\nexpect not-interactable /Canvas/Locked", 0, "passed"},
        {"expect interactable /Canvas/Locked", 1, "to be interactable, found it not interactable"},
        // fields, written and read as a scene editor would
        {"set Counter.speed 2.25\nset Counter.mood Angry\nexpect field Counter.speed 2.25004\nexpect field Counter.mood Angry",
         0, "passed"},
        {"expect field Counter.speed 1.6", 1, "expected Counter.speed to be 1.6, found 1.5"},
        {"set Counter.title /Canvas/Play\nexpect field Counter.title /Canvas/Play", 0, "passed"},
        {"set Counter.title /Canvas/Gone", 1, "no object /Canvas/Gone"},
        {"set Counter.launches 5\nexpect field Counter.launches 5", 0, "passed"},
        // the store
        {"pref set Coins 7\npref set Name \"Ana\"\nexpect pref Coins 7\nexpect pref Name \"Ana\"\nexpect pref Gems absent",
         0, "passed"},
        {"expect pref Coins 7", 1, "expected pref \"Coins\" to be 7, found absent"},
        {"pref set Coins 7\nexpect pref Coins 7.0", 1, "found 7"},
        // time, scenes, log, addresses
        {"call Counter.Freeze\nexpect timescale 0\nwait 1\nexpect timescale 0", 0, "passed"},
        {"expect timescale 0", 1, "expected the time scale to be 0, found 1"},
        {"call Counter.Go\nexpect scene 0\nframes 1\nexpect scene \"Next\"\nexpect count loads 2", 0, "passed"},
        {"expect scene 1", 1, "expected scene 1, found scene 0 \"Menu\""},
        {"tap /Canvas/Play\ntap /Canvas/Play\nexpect log \"added 2\"\nexpect count log \"Vessik: added\" 2\nexpect no-log \"added 3\"",
         0, "passed"},
        {"expect log \"nothing like it\"", 1, "expected a log line containing \"nothing like it\", found none"},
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
        {"expect field Counter.launches 1\ntap /Canvas/Play\nrestart\nexpect pref Count 1\nexpect field Counter.launches 1",
         0, "passed"},
        // a kill loses what was not flushed, but not what a commit or the background saved
        {"tap /Canvas/Play\nkill\nexpect pref Count absent", 0, "passed"},
        {"tap /Canvas/Play\ncall Counter.Save\ntap /Canvas/Play\nkill\nexpect pref Count 1", 0, "passed"},
        {"tap /Canvas/Play\nbackground\nkill\nexpect pref Count 1", 0, "passed"},
        // frames stop in the background while real time goes on
        {"background\nwait 2\nforeground\nexpect field Counter.count 0", 0, "passed"},
    };
    for (const Case& c : cases) {
        fs::remove_all(dir / "data");
        app::script::RunResult result = Run(c.script);
        EXPECT_EQ(result.status, c.status) << c.script << "\n" << result.message;
        EXPECT_NE(result.message.find(c.message), std::string::npos) << c.script << "\n" << result.message;
    }
}

TEST_F(Script, FailureNamesTheFileAndLine) {
    app::script::RunResult result = Run("wait 0.5\n# a comment\n\nexpect scene \"Next\"\nexpect scene 0");
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.message.rfind("test.play:4: expected scene \"Next\"", 0), 0u) << result.message;
}

TEST_F(Script, MalformedLinesAreAllListedBeforeAnythingRuns) {
    struct Case {
        const char* line;
        const char* message;
    };
    const Case cases[] = {
        {"jump", "unknown command \"jump\""},
        {"wait soon", "wait: \"soon\" is not a number"},
        {"wait -1", "is not a number of seconds"},
        {"frames 2.5", "is not a whole number of frames"},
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
        {"ads consent before yes", "ads are not available yet"},
        {"expect fullscreen none", "ads are not available yet"},
        {"expect count ad-load banner 1", "ads are not available yet"},
    };
    for (const Case& c : cases) {
        std::vector<ScriptError> errors;
        ReadScript(c.line, "t.play", errors);
        ASSERT_EQ(errors.size(), 1u) << c.line;
        EXPECT_NE(errors[0].message.find(c.message), std::string::npos) << c.line << ": " << errors[0].message;
    }

    std::vector<ScriptError> errors;
    ReadScript("wait 1\njump\ntap /Canvas/Play\nwait x\ncall Counter.Fly\n", "t.play", errors);
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_EQ(errors[0].line, 2);
    EXPECT_EQ(errors[1].line, 4);
    EXPECT_EQ(errors[2].line, 5);
}

TEST_F(Script, AnalyticsExpectationsWaitForTheService) {
    app::script::RunResult result = Run("expect event \"MainMenu:UserInMainMenu:0\"");
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.message.find("not available yet"), std::string::npos) << result.message;
}

}  // namespace
