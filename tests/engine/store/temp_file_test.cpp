// The preference store's temp files carry the process id: two processes on
// one file never write into one temp file, and a load drops only the temp
// files no commit will finish.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "engine/store/pref_store.h"
#include "engine/store/store_file.h"

namespace {

namespace fs = std::filesystem;

// Real files, with the names of the temp files opened.
class RecordingFile final : public vk::StoreFile {
public:
    int ReadAll(const std::string& p, std::string& out, size_t max) override {
        return real_.ReadAll(p, out, max);
    }
    int Exists(const std::string& p, bool& exists) override { return real_.Exists(p, exists); }
    int MakeDir(const std::string& p) override { return real_.MakeDir(p); }
    int OpenTemp(const std::string& p, Handle& handle) override {
        opened.push_back(p);
        return real_.OpenTemp(p, handle);
    }
    int Write(Handle h, const char* data, size_t size, size_t& written) override {
        return real_.Write(h, data, size, written);
    }
    int Sync(Handle h) override { return real_.Sync(h); }
    int Close(Handle h) override { return real_.Close(h); }
    int Rename(const std::string& from, const std::string& to) override {
        return real_.Rename(from, to);
    }
    int SyncDir(const std::string& dir) override { return real_.SyncDir(dir); }
    int Unlink(const std::string& p) override { return real_.Unlink(p); }

    std::vector<std::string> opened;

private:
    vk::StoreFile& real_ = vk::PosixStoreFile();
};

class StoreTempFile : public testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::path(testing::TempDir()) / ("vessik-temp-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        path_ = (dir_ / "preferences").string();
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::set<std::string> Names() const {
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(dir_))
            names.insert(e.path().filename().string());
        return names;
    }

    fs::path dir_;
    std::string path_;
};

TEST_F(StoreTempFile, ACommitWritesThroughATempFileOfItsOwnProcess) {
    RecordingFile io;
    vk::PrefStore store(path_, &io);
    ASSERT_TRUE(store.Load());
    store.SetInt("level", 3);
    ASSERT_TRUE(store.Commit());
    EXPECT_EQ(io.opened, std::vector<std::string>{path_ + ".tmp." + std::to_string(::getpid())});
    EXPECT_EQ(Names(), std::set<std::string>{"preferences"});
}

TEST_F(StoreTempFile, ALoadDropsTheTempFilesNoCommitWillFinish) {
    // A process that has ended: its id is free (until the system gives it again).
    const pid_t ended = ::fork();
    if (ended == 0) ::_exit(0);
    ASSERT_GT(ended, 0);
    ::waitpid(ended, nullptr, 0);
    struct Case {
        std::string name;
        bool dropped;
    };
    const Case cases[] = {
        // an older build's name
        {"preferences.tmp", true},
        {"preferences.tmp." + std::to_string(::getpid()), true},
        {"preferences.tmp." + std::to_string(ended), true},
        // another copy's commit in flight
        {"preferences.tmp." + std::to_string(::getppid()), false},
        // not the store's
        {"preferences.tmpfile", false},
        {"preferences.tmp.12x", false},
        {"analytics.tmp", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(dir_ / c.name) << "vessik-prefs 1\n";
        vk::PrefStore store(path_);
        EXPECT_TRUE(store.Load());
        EXPECT_EQ(fs::exists(dir_ / c.name), !c.dropped);
        fs::remove(dir_ / c.name);
    }
}

}  // namespace
