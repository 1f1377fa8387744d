// The preference store against what a hostile or unlucky data folder holds:
// saves too big to load back, FIFOs, devices and links at its path, folders a
// power cut could take away, and a crash between two commits.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/platform/app.h"
#include "engine/store/pref_store.h"
#include "engine/store/store_file.h"
#include "tests/support/fresh_folder.h"

namespace vk {
namespace {

namespace fs = std::filesystem;

using vktest::ReadBytes;
using vktest::WriteBytes;

class PrefStoreFiles : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEcho(false);
        Log::Clear();
        std::string tmpl = (fs::temp_directory_path() / "prefstore-files-XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        path_ = (dir_ / "preferences").string();
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
        Log::Clear();
    }

    // Whether one E/store line holds every part.
    static bool LoggedError(std::initializer_list<std::string> parts) {
        for (const LogLine& line : Log::GetLines()) {
            if (line.level != LogLevel::Error || line.tag != "store") continue;
            bool all = true;
            for (const std::string& p : parts) all = all && line.text.find(p) != std::string::npos;
            if (all) return true;
        }
        return false;
    }
    static size_t CountErrors() {
        size_t n = 0;
        for (const LogLine& line : Log::GetLines()) n += line.level == LogLevel::Error;
        return n;
    }
    static std::string AllLines() {
        std::string out;
        for (const LogLine& line : Log::GetLines()) out += line.tag + ": " + line.text + "\n";
        return out;
    }
    // What the next launch reads under `key` (-1: absent).
    int Reloaded(const std::string& key) const {
        PrefStore fresh(path_);
        fresh.Load();
        return fresh.GetInt(key, -1);
    }
    void CommitOld() {
        std::error_code ec;
        fs::remove(path_, ec);
        PrefStore old(path_);
        ASSERT_TRUE(old.Load());
        old.SetInt("level", 3);
        ASSERT_TRUE(old.Commit());
    }

    fs::path dir_;
    std::string path_;
};

TEST_F(PrefStoreFiles, NeverWritesAFileTheNextLoadRefuses) {
    // header, `s "big" "..."`, closing line: the file is the value plus this
    // when "big" is the only key.
    constexpr size_t kOverhead = 15 + 9 + 2 + 15;
    constexpr size_t kLimit = size_t{16} << 20;
    struct Case {
        const char* name;
        std::function<void(PrefStore&)> fill;
        bool written;
    };
    const Case cases[] = {
        // exactly as big as a load accepts: written and read back
        {"at the limit",
         [](PrefStore& s) {
             s.DeleteAll();
             s.SetString("big", std::string(kLimit - kOverhead, 'a'));
         },
         true},
        // one byte more: today's next launch would move it aside and serve defaults
        {"one byte over",
         [](PrefStore& s) {
             s.DeleteAll();
             s.SetString("big", std::string(kLimit - kOverhead + 1, 'a'));
         },
         false},
        // the same through many small keys
        {"600000 keys",
         [](PrefStore& s) {
             for (int i = 0; i < 600000; ++i)
                 s.SetInt("progress.level." + std::to_string(i) + ".stars", i);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Log::Clear();
        CommitOld();
        const std::string before = ReadBytes(path_);
        {
            PrefStore store(path_);
            ASSERT_TRUE(store.Load());
            c.fill(store);
            EXPECT_EQ(store.Commit(), c.written);
            EXPECT_EQ(store.IsDirty(), !c.written);
        }
        PrefStore fresh(path_);
        EXPECT_TRUE(fresh.Load()) << AllLines();
        EXPECT_FALSE(fs::exists(path_ + ".damaged-1"));
        if (c.written) {
            EXPECT_EQ(fs::file_size(path_), kLimit);
            EXPECT_EQ(fresh.GetString("big").size(), kLimit - kOverhead);
        } else {
            EXPECT_EQ(ReadBytes(path_), before);
            EXPECT_EQ(fresh.GetInt("level"), 3);
            EXPECT_TRUE(LoggedError(
                {"commit of " + path_ + " failed", "more than the 16777216 a load accepts"}))
                << AllLines();
        }
    }
}

TEST_F(PrefStoreFiles, RefusesAnythingButARegularFileAndNeverWritesOverIt) {
    struct Case {
        const char* name;
        std::function<void(const std::string&)> make;
        const char* what;  // the error line's description
    };
    const Case cases[] = {
        // a FIFO: today the load blocks in open for ever
        {"fifo", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
         " is a FIFO, not a regular file"},
        // a link to a device: read as an endless or empty file
        {"link to /dev/zero", [](const std::string& p) { fs::create_symlink("/dev/zero", p); },
         "/dev/zero, which is a character device, not a regular file"},
        // a folder
        {"folder", [](const std::string& p) { fs::create_directory(p); },
         " is a folder, not a regular file"},
        // a link to a FIFO elsewhere
        {"link to a fifo",
         [](const std::string& p) {
             const std::string fifo = p + "-fifo";
             ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
             fs::create_symlink(fifo, p);
         },
         "-fifo, which is a FIFO, not a regular file"},
        // links that lead round in a circle
        {"link loop",
         [](const std::string& p) {
             fs::create_symlink(p + "-b", p);
             fs::create_symlink(p, p + "-b");
         },
         "is a chain of more than 40 symbolic links"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Log::Clear();
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(dir_)) fs::remove_all(e.path(), ec);
        c.make(path_);
        struct stat before {};
        ASSERT_EQ(::lstat(path_.c_str(), &before), 0);

        PrefStore store(path_);
        EXPECT_FALSE(store.Load());
        EXPECT_TRUE(LoggedError({path_, c.what, "never written over", "serving defaults"}))
            << AllLines();
        store.SetInt("level", 4);
        EXPECT_FALSE(store.Commit());
        EXPECT_TRUE(LoggedError({"commit of " + path_ + " failed", c.what})) << AllLines();

        struct stat after {};
        ASSERT_EQ(::lstat(path_.c_str(), &after), 0);
        EXPECT_EQ(after.st_mode & S_IFMT, before.st_mode & S_IFMT);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_FALSE(fs::exists(path_ + ".tmp"));
    }
}

TEST_F(PrefStoreFiles, ALinkKeepsLeadingToTheFileItNames) {
    struct Case {
        const char* name;
        const char* target;  // the file the links lead to, under the test folder
        std::vector<std::pair<const char*, const char*>> links;  // name, text
        const char* old;  // the target's bytes before, null: none
    };
    const std::string good = "vessik-prefs 1\ni \"level\" 3\nend 1 ";
    const Case cases[] = {
        // a relative link into another folder
        {"relative", "saves/real", {{"preferences", "saves/real"}}, "committed"},
        // an absolute one
        {"absolute", "saves/real", {{"preferences", "@saves/real"}}, "committed"},
        // a chain of two, the second relative to its own folder
        {"chain",
         "saves/deep/real",
         {{"preferences", "saves/link"}, {"saves/link", "deep/real"}},
         "committed"},
        // a link to a file not made yet: the save makes it
        {"dangling", "saves/real", {{"preferences", "saves/real"}}, nullptr},
        // a link to a damaged file: moved aside next to it, then made anew
        {"damaged target", "saves/real", {{"preferences", "saves/real"}}, "garbage"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Log::Clear();
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(dir_)) fs::remove_all(e.path(), ec);
        const fs::path target = dir_ / c.target;
        fs::create_directories(target.parent_path());
        if (c.old && std::string(c.old) == "committed") {
            PrefStore old(target.string());
            ASSERT_TRUE(old.Load());
            old.SetInt("level", 3);
            ASSERT_TRUE(old.Commit());
        } else if (c.old) {
            WriteBytes(target, c.old);
        }
        for (const auto& [name, text] : c.links) {
            const std::string t = text[0] == '@' ? (dir_ / (text + 1)).string() : text;
            fs::create_symlink(t, dir_ / name);
        }

        PrefStore store(path_);
        const bool damaged = c.old && std::string(c.old) == "garbage";
        EXPECT_EQ(store.Load(), !damaged) << AllLines();
        EXPECT_EQ(store.GetInt("level", -1), c.old && !damaged ? 3 : -1);
        if (damaged) {
            EXPECT_EQ(ReadBytes(target.string() + ".damaged-1"), "garbage");
        }
        store.SetInt("level", 4);
        ASSERT_TRUE(store.Commit()) << AllLines();

        // Every link is still a link with its text; the file it names holds the save.
        for (const auto& [name, text] : c.links) {
            const std::string t = text[0] == '@' ? (dir_ / (text + 1)).string() : text;
            EXPECT_TRUE(fs::is_symlink(dir_ / name)) << name;
            EXPECT_EQ(fs::read_symlink(dir_ / name).string(), t) << name;
        }
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(target)));
        EXPECT_EQ(Reloaded("level"), 4);
        PrefStore direct(target.string());
        EXPECT_TRUE(direct.Load());
        EXPECT_EQ(direct.GetInt("level"), 4);
        EXPECT_FALSE(fs::exists(target.string() + ".tmp"));
        EXPECT_FALSE(fs::exists(path_ + ".tmp"));
    }
}

// Real files; records every folder sync and fails one chosen call.
class SyncRecorder : public StoreFile {
public:
    enum class Step { None, OpenTemp, SyncDir };
    Step failStep = Step::None;
    int failNth = 0;  // the nth call of that step fails (from 1)
    int failErr = EIO;
    std::vector<std::string> synced;

    int ReadAll(const std::string& p, std::string& out, size_t max) override {
        return real_.ReadAll(p, out, max);
    }
    int Exists(const std::string& p, bool& e) override { return real_.Exists(p, e); }
    int MakeDir(const std::string& p) override { return real_.MakeDir(p); }
    int OpenTemp(const std::string& p, Handle& h) override {
        if (Hit(Step::OpenTemp, openCalls_)) return failErr;
        return real_.OpenTemp(p, h);
    }
    int Write(Handle h, const char* d, size_t n, size_t& w) override {
        return real_.Write(h, d, n, w);
    }
    int Sync(Handle h) override { return real_.Sync(h); }
    int Close(Handle h) override { return real_.Close(h); }
    int Rename(const std::string& a, const std::string& b) override { return real_.Rename(a, b); }
    int SyncDir(const std::string& d) override {
        if (Hit(Step::SyncDir, syncCalls_)) return failErr;
        synced.push_back(fs::weakly_canonical(d).string());
        return real_.SyncDir(d);
    }
    int Unlink(const std::string& p) override { return real_.Unlink(p); }

private:
    bool Hit(Step step, int& calls) { return failStep == step && ++calls == failNth; }
    StoreFile& real_ = PosixStoreFile();
    int openCalls_ = 0;
    int syncCalls_ = 0;
};

TEST_F(PrefStoreFiles, FoldersItMadeAreSyncedWithTheirParentsBeforeASaveCounts) {
    struct Case {
        const char* name;
        SyncRecorder::Step step;
        int nth;
    };
    const Case cases[] = {
        // nothing fails: the control
        {"no failure", SyncRecorder::Step::None, 0},
        // the folders are made, then creating the temp file fails
        {"temp file refused after mkdir", SyncRecorder::Step::OpenTemp, 2},
        // the file is in place, its folder synced, the parent's sync fails
        {"parent sync fails", SyncRecorder::Step::SyncDir, 2},
        // the file's own folder sync fails
        {"folder sync fails", SyncRecorder::Step::SyncDir, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code ec;
        fs::remove_all(dir_ / "a", ec);
        const std::string path = (dir_ / "a" / "b" / "preferences").string();
        SyncRecorder io;
        io.failStep = c.step;
        io.failNth = c.nth;
        PrefStore store(path, &io);
        ASSERT_TRUE(store.Load());
        store.SetInt("level", 1);
        const bool first = store.Commit();
        EXPECT_EQ(first, c.step == SyncRecorder::Step::None);
        if (!first) {
            // The commit that reports the save written must make the folders durable.
            io.synced.clear();
            store.SetInt("level", 2);
            ASSERT_TRUE(store.Commit());
        }
        const std::set<std::string> synced(io.synced.begin(), io.synced.end());
        const std::string root = fs::weakly_canonical(dir_).string();
        for (const std::string& need : {root + "/a/b", root + "/a", root})
            EXPECT_TRUE(synced.count(need)) << need;
    }
}

// An app service that reads the file the store left on disk when its turn comes.
class SaveWatcher : public AppService {
public:
    explicit SaveWatcher(std::string path) : path_(std::move(path)) {}
    void OnBackground(App&, bool background) override {
        if (background) seen = Saved();
    }
    bool OnQuit(App&) override {
        seen = Saved();
        return true;
    }
    int seen = -2;

private:
    int Saved() const {
        PrefStore fresh(path_);
        fresh.Load();
        return fresh.GetInt("privacy.accepted", -1);
    }
    std::string path_;
};

class PrefStoreAutoCommit : public PrefStoreFiles {
protected:
    std::unique_ptr<App> Launch(const std::string& dataDir = {}) {
        AppOptions options;
        options.dataDir = dataDir.empty() ? dir_.string() : dataDir;
        auto app = std::make_unique<App>(options, std::make_unique<HeadlessPlatform>(),
                                         std::vector<SceneEntry>{{"Only", {}, [](World&) {}}});
        watcher_ = new SaveWatcher(options.dataDir + "/preferences");
        app->AddService(std::unique_ptr<AppService>(watcher_));
        EXPECT_TRUE(app->Launch());
        app->GetPrefs().SetObserver(
            [this](const PrefEvent& e) { commits_ += e.kind == PrefEvent::Commit; });
        return app;
    }
    // Frames for this many seconds of the 60 fps virtual clock.
    static void Run(App& app, double seconds) {
        for (int n = static_cast<int>(seconds * 60 + 0.5); n > 0; --n) app.Frame();
    }

    SaveWatcher* watcher_ = nullptr;
    int commits_ = 0;
};

TEST_F(PrefStoreAutoCommit, AChangeReachesTheDiskAboutASecondLaterAndAKillLosesAtMostThat) {
    auto app = Launch();
    app->GetPrefs().SetInt("privacy.accepted", 1);
    Run(*app, 0.5);
    EXPECT_EQ(Reloaded("privacy.accepted"), -1);
    Run(*app, 0.6);
    EXPECT_EQ(Reloaded("privacy.accepted"), 1);
    // The second change is half a second old when the process dies.
    app->GetPrefs().SetInt("level.unlocked", 2);
    Run(*app, 0.5);
    app->Kill();
    EXPECT_EQ(Reloaded("privacy.accepted"), 1);
    EXPECT_EQ(Reloaded("level.unlocked"), -1);
}

TEST_F(PrefStoreAutoCommit, ChangesEveryFrameCommitOnceASecondNotEveryFrame) {
    auto app = Launch();
    for (int frame = 0; frame < 5 * 60; ++frame) {
        app->GetPrefs().SetInt("play.seconds", frame);
        app->Frame();
    }
    EXPECT_GE(commits_, 4);
    EXPECT_LE(commits_, 5);
    // Nothing changed since: ten quiet seconds write nothing.
    app->GetPrefs().SetInt("play.seconds", 5 * 60);
    Run(*app, 1.1);
    const int settled = commits_;
    Run(*app, 10);
    EXPECT_EQ(commits_, settled);
}

TEST_F(PrefStoreAutoCommit, AFailingSaveIsRetriedLessAndLessOften) {
    // A plain file where the data folder should be: every commit fails.
    WriteBytes(dir_ / "blocker", "not a folder");
    auto app = Launch((dir_ / "blocker" / "data").string());
    app->GetPrefs().SetInt("level.unlocked", 2);
    Log::Clear();
    Run(*app, 20);
    // Tries at about 1, 3, 7 and 15 seconds, not twenty.
    EXPECT_EQ(CountErrors(), 4u) << AllLines();
}

TEST_F(PrefStoreAutoCommit, AFileThatIsRefusedIsNotTriedAtEveryFrame) {
    ASSERT_EQ(::mkfifo(path_.c_str(), 0600), 0);
    auto app = Launch();
    app->GetPrefs().SetInt("level.unlocked", 2);
    Log::Clear();
    Run(*app, 5);
    EXPECT_EQ(CountErrors(), 0u) << AllLines();
    // The quit says it is not saved, and leaves the FIFO alone.
    EXPECT_FALSE(app->Quit());
    EXPECT_TRUE(LoggedError({"commit of " + path_ + " failed", "is a FIFO"})) << AllLines();
    EXPECT_TRUE(fs::is_fifo(path_));
}

TEST_F(PrefStoreAutoCommit, TheSavesAreOnDiskBeforeTheServicesFlush) {
    struct Case {
        const char* name;
        bool quit;  // else going to the background
    };
    const Case cases[] = {
        // the quit: the analytics queue's repair may take long, and a kill may come
        {"quit", true},
        // going to the background
        {"background", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code ec;
        fs::remove(path_, ec);
        auto app = Launch();
        app->GetPrefs().SetInt("privacy.accepted", 1);
        if (c.quit)
            EXPECT_TRUE(app->Quit());
        else
            app->SetBackground(true);
        EXPECT_EQ(watcher_->seen, 1);
        app.reset();
    }
}

}  // namespace
}  // namespace vk
