#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/anim/anim_types.h"
#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/scene/scene_file.h"
#include "tests/engine/anim/frame_action.h"
#include "tests/support/world_context.h"

namespace {

using Sets = std::vector<std::pair<const char*, bool>>;

int CountAnimErrors() {
    int n = 0;
    for (const vk::LogLine& line : vk::Log::GetLines())
        if (line.level == vk::LogLevel::Error && line.tag == "anim") ++n;
    return n;
}

class Animator : public ::testing::Test, public vktest::WorldContext {
protected:
    Animator() {
        vk::RegisterAnimTypes();
        vk::Log::Clear();
    }

    // A guard: dying wins over everything, then searching (running and
    // looking), running, looking, and waiting once it comes out of hiding.
    // Fields are filled in before the creation steps, as a scene file does.
    vk::Animator& MakeGuard(const char* name = "Guard") {
        world.BeginCreation();
        vk::Animator& a = world.CreateObject(name).AddComponent<vk::Animator>();
        a.parameters = {
            {"isRunning", false}, {"isDead", false}, {"isLooking", false}, {"isHidden", true}};
        a.states = {
            {"Dying", {{"isDead", true}}},
            {"Searching", {{"isRunning", true}, {"isLooking", true}}},
            {"Running", {{"isRunning", true}}},
            {"Looking", {{"isLooking", true}}},
            {"Waiting", {{"isHidden", false}}},
        };
        a.defaultState = "Idle";
        world.EndCreation();
        return a;
    }
};

TEST_F(Animator, TheFirstStateWhoseConditionsAllHoldIsCurrentElseTheDefault) {
    struct Case {
        Sets sets;
        const char* state;
    };
    const Case cases[] = {
        // nothing set: the defaults select nothing (isHidden starts true)
        {{}, "Idle"},
        // a false condition holds once the parameter is cleared
        {{{"isHidden", false}}, "Waiting"},
        // one condition
        {{{"isRunning", true}}, "Running"},
        // both conditions of Searching hold, and it is listed before Running
        {{{"isRunning", true}, {"isLooking", true}}, "Searching"},
        // only one of Searching's conditions holds
        {{{"isLooking", true}}, "Looking"},
        // dying is listed first, so it wins over every other state
        {{{"isRunning", true}, {"isLooking", true}, {"isDead", true}}, "Dying"},
        // looking is listed before waiting
        {{{"isLooking", true}, {"isHidden", false}}, "Looking"},
        // set and cleared again: back to the default
        {{{"isRunning", true}, {"isRunning", false}}, "Idle"},
    };
    int row = 0;
    for (const Case& c : cases) {
        vk::Animator& a = MakeGuard(("Guard" + std::to_string(row++)).c_str());
        for (const auto& [name, value] : c.sets) a.SetBool(name, value);
        EXPECT_EQ(a.GetCurrentState(), c.state) << "row " << row - 1;
        EXPECT_TRUE(a.IsInState(c.state)) << "row " << row - 1;
    }
    EXPECT_EQ(CountAnimErrors(), 0);
}

TEST_F(Animator, AnUnknownParameterReadsFalseAndIsLoggedOnceWithTheObjectAndName) {
    vk::Animator& a = MakeGuard();
    EXPECT_FALSE(a.GetBool("isRuning"));
    EXPECT_FALSE(a.GetBool("isRuning"));
    // Setting it does not make it exist, and does not log again.
    a.SetBool("isRuning", true);
    EXPECT_FALSE(a.GetBool("isRuning"));
    EXPECT_EQ(a.GetCurrentState(), "Idle");
    ASSERT_EQ(CountAnimErrors(), 1);
    const std::string& text = vk::Log::GetLines().back().text;
    EXPECT_NE(text.find("/Guard"), std::string::npos) << text;
    EXPECT_NE(text.find("isRuning"), std::string::npos) << text;

    // A condition naming an unknown parameter never holds, and is reported once too.
    a.states.insert(a.states.begin(), {"Flying", {{"isFlying", true}}});
    Frames(3);
    EXPECT_EQ(a.GetCurrentState(), "Idle");
    EXPECT_EQ(CountAnimErrors(), 2);
}

// The animator keeps an index of its parameters by name; fields edited
// directly after it was used must still read as they stand now.
TEST_F(Animator, ParametersEditedDirectlyAreReadAsTheyStandNow) {
    struct Case {
        const char* edit;
        const char* name;  // read afterwards
        bool value;
        bool declared;
    };
    const Case cases[] = {
        // renamed in place: the new name is declared, with the old one's default
        {"rename", "isHiding", true, true},
        // and the old name is gone
        {"rename", "isHidden", false, false},
        // the list replaced by another of the same length, in the same buffer
        {"replace", "isFlying", true, true},
        {"replace", "isRunning", false, false},
        // moved to another place in the list: the value set before stays
        {"move", "isRunning", true, true},
        // a default edited directly counts at once
        {"default", "isLooking", true, true},
        // a second declaration of a name: the first one's default counts
        {"duplicate", "isHidden", true, true},
    };
    int row = 0;
    for (const Case& c : cases) {
        vk::Animator& a = MakeGuard(("Guard" + std::to_string(row++)).c_str());
        a.SetBool("isRunning", true);
        ASSERT_EQ(a.GetCurrentState(), "Running");
        const std::string edit = c.edit;
        if (edit == "rename") a.parameters[3].name = "isHiding";
        if (edit == "replace")
            a.parameters = {
                {"isFlying", true}, {"isDead", false}, {"isLooking", false}, {"isHidden", true}};
        if (edit == "move") std::swap(a.parameters[0], a.parameters[3]);
        if (edit == "default") a.parameters[2].defaultValue = true;
        if (edit == "duplicate") a.parameters.push_back({"isHidden", false});
        const int errors = CountAnimErrors();
        EXPECT_EQ(a.HasParameter(c.name), c.declared) << "row " << row - 1;
        EXPECT_EQ(a.GetBool(c.name), c.value) << "row " << row - 1;
        EXPECT_EQ(CountAnimErrors(), errors + (c.declared ? 0 : 1)) << "row " << row - 1;
    }
    // The states follow: with isRunning gone, the guard runs no more.
    vk::Animator& a = MakeGuard("Renamed");
    a.SetBool("isRunning", true);
    a.parameters[0].name = "isWalking";
    EXPECT_EQ(a.GetCurrentState(), "Idle");
}

TEST_F(Animator, StateTimeIsScaledTimeSinceTheChangeAndStopsWhileDisabled) {
    vk::Animator& a = MakeGuard();
    struct Case {
        const char* action;  // what happens before the frames run
        int frames;
        const char* state;
        double seconds;  // time in the state afterwards
    };
    const Case cases[] = {
        // made before the first frame: all 30 frames count
        {"", 30, "Idle", 0.5},
        // a change restarts the time; its own frame does not count
        {"run", 0, "Running", 0.0},
        // 15 frames of 1/60 s
        {"", 15, "Running", 0.25},
        // paused game: the time holds
        {"scale0", 30, "Running", 0.25},
        // half speed: 30 frames are a quarter of a second
        {"scale0.5", 30, "Running", 0.5},
        // disabled: parameters and state stay, the time holds
        {"disable", 30, "Running", 0.5},
        // enabled again: it goes on from where it stopped
        {"enable", 3, "Running", 0.55},
        // setting the same value again is not a change
        {"run", 6, "Running", 0.65},
    };
    for (const Case& c : cases) {
        const std::string action = c.action;
        if (action == "run") a.SetBool("isRunning", true);
        if (action == "scale0") world.GetClock().SetTimeScale(0);
        if (action == "scale0.5") world.GetClock().SetTimeScale(0.5f);
        if (action == "disable") {
            world.GetClock().SetTimeScale(1);
            a.SetEnabled(false);
        }
        if (action == "enable") a.SetEnabled(true);
        Frames(c.frames);
        EXPECT_EQ(a.GetCurrentState(), c.state) << c.action;
        EXPECT_NEAR(a.GetStateTime(), c.seconds, 1e-5) << c.action;
    }
}

TEST_F(Animator, AChangeMadeDuringAFrameCountsFromTheNextFrame) {
    vk::Animator* guard = nullptr;
    // Game code updating before the animator in frame 10.
    animtest::MakeFrameAction(world, 10, [&] { guard->SetBool("isRunning", true); });
    guard = &MakeGuard();
    Frames(10);
    EXPECT_EQ(guard->GetCurrentState(), "Running");
    EXPECT_DOUBLE_EQ(guard->GetStateTime(), 0.0);
    Frames(6);
    EXPECT_NEAR(guard->GetStateTime(), 0.1, 1e-6);
}

TEST_F(Animator, TheSceneFileFormListsParametersStatesAndTheDefault) {
    const char* kScene = R"({"name": "Yard", "objects": [
      {"name": "Joker", "components": [{"type": "Animator", "fields": {
        "parameters": [{"name": "isDead"}, {"name": "isLooking", "default": true}],
        "states": [
          {"name": "Dying", "conditions": [{"parameter": "isDead", "value": true}]},
          {"name": "Looking", "conditions": [{"parameter": "isLooking"}]}
        ],
        "defaultState": "Standing"}}]}
    ]})";
    std::vector<vk::SceneError> errors;
    auto scene = vk::SceneFile::Parse(kScene, "yard.json", ".", errors);
    ASSERT_NE(scene, nullptr) << (errors.empty() ? "" : errors.front().ToString());
    scene->Instantiate(world);
    vk::Animator* joker = world.Find("/Joker")->GetComponent<vk::Animator>();
    ASSERT_NE(joker, nullptr);

    // "default": true and a condition's value that defaults to true.
    EXPECT_EQ(joker->GetCurrentState(), "Looking");
    joker->SetBool("isLooking", false);
    EXPECT_EQ(joker->GetCurrentState(), "Standing");
    joker->SetBool("isDead", true);
    EXPECT_EQ(joker->GetCurrentState(), "Dying");
    EXPECT_EQ(CountAnimErrors(), 0);
}

}  // namespace
