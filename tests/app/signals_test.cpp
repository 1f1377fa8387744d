// How the game ends when the system ends it: a signal quits it cleanly with
// its save, and output nobody reads any more does not stop it.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "tests/app/game_process.h"

namespace {

namespace fs = std::filesystem;

class Signals : public testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::path(testing::TempDir()) / ("vessik-signals-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path dir_;
};

TEST_F(Signals, AStopSignalQuitsTheGameWithItsSave) {
    struct Case {
        const char* name;
        int signal;
    };
    const Case cases[] = {
        {"Ctrl-C", SIGINT},
        {"kill", SIGTERM},
        // the terminal the game runs in was closed
        {"hang-up", SIGHUP},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string data = (dir_ / c.name).string();
        const std::string output = (dir_ / (std::string(c.name) + ".log")).string();
        testutil::GameProcess game({"--headless", "--data-dir", data}, output);
        ASSERT_TRUE(game.IsStarted());
        // The consent is a preference the quit must save.
        ASSERT_TRUE(testutil::WaitFor([&] {
            return testutil::ReadFile(output).find("consent updated") != std::string::npos;
        })) << testutil::ReadFile(output);
        game.Signal(c.signal);
        const int status = game.Wait();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status << "\n"
                                                                   << testutil::ReadFile(output);
        EXPECT_NE(testutil::ReadFile(data + "/preferences").find("sdk.primary.consent"),
                  std::string::npos);
    }
}

TEST_F(Signals, OutputToAReaderThatHasGoneDoesNotStopTheSave) {
    const std::string data = (dir_ / "data").string();
    // Every line the game writes meets a closed pipe (`vessik | head -c 1`).
    testutil::GameProcess game({"--headless", "--seconds", "4", "--data-dir", data}, "");
    ASSERT_TRUE(game.IsStarted());
    const int status = game.Wait();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    EXPECT_NE(testutil::ReadFile(data + "/preferences").find("sdk.primary.consent"),
              std::string::npos);
}

TEST_F(Signals, AStoppedScriptLeavesNoScratchFolder) {
    const std::string script = (dir_ / "long.play").string();
    // Far longer than any test waits: only the signal ends it.
    std::ofstream(script) << "wait 1000000000\n";
    const fs::path tmp = dir_ / "tmp";
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        fs::create_directories(tmp);
        const std::string output = (dir_ / "script.log").string();
        testutil::GameProcess game({"--headless", "--script", script}, output,
                                   {"TMPDIR=" + tmp.string()});
        ASSERT_TRUE(game.IsStarted());
        ASSERT_TRUE(testutil::WaitFor([&] { return !fs::is_empty(tmp); }))
            << testutil::ReadFile(output);
        game.Signal(signal);
        const int status = game.Wait();
        // It ends as the signal ends a process, so that a shell running scripts stops too.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal)
            << "status " << status << "\n"
            << testutil::ReadFile(output);
        EXPECT_TRUE(fs::is_empty(tmp));
        fs::remove_all(tmp);
    }
}

}  // namespace
