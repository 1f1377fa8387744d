// One game per data folder: the lock itself, and two real copies of the game
// started on one folder.

#include "engine/platform/data_lock.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>

#include "tests/app/game_process.h"
#include "tests/run_command.h"

namespace {

namespace fs = std::filesystem;
using vk::DataLock;

class DataLockTest : public testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::path(testing::TempDir()) / ("vessik-lock-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Every file of a folder: its bytes and the time it was last written
    // (nothing while there is no folder).
    static std::map<std::string, std::pair<std::string, fs::file_time_type>> Snapshot(
        const fs::path& dir) {
        std::map<std::string, std::pair<std::string, fs::file_time_type>> files;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(dir, ec))
            files[e.path().filename().string()] = {testutil::ReadFile(e.path().string()),
                                                   fs::last_write_time(e.path())};
        return files;
    }

    fs::path dir_;
};

TEST_F(DataLockTest, TakesAFolderThatNoOtherHolds) {
    const std::string pid = std::to_string(::getpid());
    struct Case {
        const char* name;
        std::string dir;
        std::function<void()> before;
        DataLock::Result result;
        std::string lockFile;  // what .lock holds afterwards
        std::string error;     // a part of the reason given
    };
    const fs::path data = dir_ / "data";
    DataLock other;
    const Case cases[] = {
        // a first start: the folder and its parents are made
        {"a missing folder", (dir_ / "a" / "b").string(), [] {}, DataLock::Result::Locked,
         pid + "\n", ""},
        // the lock of a copy that has ended goes with its process, whatever its file says
        {"a copy that ended", data.string(),
         [&] {
             fs::create_directories(data);
             std::ofstream(data / ".lock") << "4194303\n";
         },
         DataLock::Result::Locked, pid + "\n", ""},
        // held: the file is read, not written
        {"a copy that plays on", (dir_ / "held").string(),
         [&] {
             std::string error;
             long holder = 0;
             ASSERT_EQ(other.Take((dir_ / "held").string(), error, holder),
                       DataLock::Result::Locked);
         },
         DataLock::Result::InUse, pid + "\n", ""},
        // no folder can be made below a file
        {"a file where the folder goes", (dir_ / "file" / "saves").string(),
         [&] { std::ofstream(dir_ / "file") << "x"; }, DataLock::Result::Failed, "",
         (dir_ / "file").string()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.before();
        const std::string lockPath = DataLock::GetPath(c.dir);
        const bool existed = fs::exists(lockPath);
        const auto written = existed ? fs::last_write_time(lockPath) : fs::file_time_type{};
        DataLock lock;
        std::string error;
        long holder = -1;
        EXPECT_EQ(lock.Take(c.dir, error, holder), c.result);
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        if (!c.lockFile.empty()) {
            EXPECT_EQ(testutil::ReadFile(lockPath), c.lockFile);
        }
        if (c.result == DataLock::Result::InUse) {
            EXPECT_EQ(holder, ::getpid());
            EXPECT_EQ(fs::last_write_time(lockPath), written);
            EXPECT_FALSE(lock.IsHeld());
        }
        EXPECT_EQ(lock.IsHeld(), c.result == DataLock::Result::Locked);
    }
    // Released, the folder is free for the next copy.
    other.Release();
    DataLock next;
    std::string error;
    long holder = 0;
    EXPECT_EQ(next.Take((dir_ / "held").string(), error, holder), DataLock::Result::Locked);
}

TEST_F(DataLockTest, ASecondCopyOfTheGameLeavesTheFolderInUseAlone) {
    const std::string data = (dir_ / "data").string();
    const std::string output = (dir_ / "first.log").string();
    // On the wall clock, until stopped.
    testutil::GameProcess first({"--headless", "--data-dir", data}, output);
    ASSERT_TRUE(first.IsStarted());
    ASSERT_TRUE(testutil::WaitFor([&] {
        return testutil::ReadFile(output).find("consent updated") != std::string::npos;
    })) << testutil::ReadFile(output);
    // Frozen, the first copy changes nothing while the second one starts.
    first.Stop();
    const auto before = Snapshot(data);

    testutil::CommandResult second = testutil::RunCommand(
        std::string(VESSIK_BINARY) + " --headless --seconds 2 --data-dir " + data);
    EXPECT_EQ(second.status, 2) << second.output;
    EXPECT_NE(second.output.find("E/app: the data folder " + data +
                                 " is in use by another copy of the game (pid " +
                                 std::to_string(first.GetPid()) + ")"),
              std::string::npos)
        << second.output;
    EXPECT_EQ(Snapshot(data), before);

    // The first copy still quits with its save.
    first.Continue();
    first.Signal(SIGTERM);
    const int status = first.Wait();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << testutil::ReadFile(output);
    EXPECT_TRUE(fs::exists(dir_ / "data" / "preferences"));
}

}  // namespace
