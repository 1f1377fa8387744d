/*
 * Checks that a broken VK_ASSERT reaches the installed handler with a usable report, and that the
 * default handler logs it and ends the process. The fixture installs a handler that throws, so a
 * table of broken rules can run in one process, each failure caught and its text searched. The
 * handler is global to the program, so the fixture puts the earlier one back after each test.
 */
#include "engine/core/assert.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "engine/core/log.h"
#include "tests/support/world_context.h"

namespace {

// Its own type, so the catch below takes failed checks only and no other runtime_error.
struct AssertFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Throws what failed, so the test sees it instead of the process ending.
[[noreturn]] void Throw(const char* condition, const char* message, const char* file, int line) {
    // The report reads "file:line: condition: message", which is why a case can look for "1 + 1 ==
    // 3: arithmetic" as one piece.
    throw AssertFailure(std::string(file) + ":" + std::to_string(line) + ": " + condition + ": " +
                        message);
}

class Assert : public ::testing::Test {
protected:
    void SetUp() override {
#ifndef VESSIK_ASSERTS
        // Returns from SetUp at once and skips the test body; TearDown still runs, with previous
        // still null.
        GTEST_SKIP() << "this build has no VK_ASSERT checks (VESSIK_ASSERTS off)";
#endif
        previous = vk::SetAssertHandler(Throw);
    }
    void TearDown() override {
        vk::SetAssertHandler(previous);
    }
    vk::AssertHandler previous = nullptr;
};

// Adds a component that wants updates from inside the update loop, which
// only the start phase may do.
class StartsOthersInUpdate : public vk::Component {
public:
    void Update() override {
        GetGameObject().AddComponent<vktest::Recorder>();
        GetWorld().RunStartPhase();
    }
};

TEST_F(Assert, BrokenEngineInvariantsReachTheHandler) {
    vk::Registry::Get().Register<StartsOthersInUpdate>("StartsOthersInUpdate");
    struct Case {
        const char* what;
        void (*act)(vktest::WorldContext&);
        const char* where;  // file and words of the report
        const char* words;
    };
    const Case cases[] = {
        {"an End without its Begin", [](vktest::WorldContext& c) { c.world.EndCreation(); },
         "world.cpp:", "EndCreation without a BeginCreation"},
        {"the update list changed while it is walked",
         [](vktest::WorldContext& c) {
             c.world.CreateObject("o").AddComponent<StartsOthersInUpdate>();
             c.Frames(2);
         },
         "world.cpp:", "the update list changed"},
        {"a check of the test's own",
         [](vktest::WorldContext&) { VK_ASSERT(1 + 1 == 3, "arithmetic"); },
         "assert_test.cpp:", "1 + 1 == 3: arithmetic"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new world for each case, since a throw can leave the last one halfway through a frame.
        // Declared outside the try, it is destroyed only after the failure was caught.
        vktest::WorldContext context;
        try {
            c.act(context);
            ADD_FAILURE() << "the check did not fail";
        } catch (const AssertFailure& failure) {
            const std::string report = failure.what();
            EXPECT_NE(report.find(c.where), std::string::npos) << report;
            EXPECT_NE(report.find(c.words), std::string::npos) << report;
        }
    }
    // A check that holds does nothing.
    VK_ASSERT(1 + 1 == 2, "arithmetic");
}

TEST_F(Assert, DefaultHandlerWritesTheErrorLineAndAborts) {
    vk::SetAssertHandler(nullptr);
    // The statement runs in a child process, so the abort and the echo setting do not touch this
    // one. The pattern is matched against the child's stderr, which is why echo is switched on.
    EXPECT_DEATH(
        {
            vk::Log::SetEcho(true);
            VK_ASSERT(2 < 1, "order");
        },
        "E/assert: .*assert_test\\.cpp:[0-9]+: 2 < 1: order");
}

}  // namespace
