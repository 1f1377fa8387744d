// The analytics queue against a damaged or hostile data folder: what the first
// append of a launch does with bytes after the last newline, what stands at
// the queue's path, the folders it makes, and the report read as a stream.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/store/store_file.h"
#include "sdk/analytics/event_queue.h"
#include "sdk/analytics/local_analytics.h"
#include "sdk/analytics/report.h"
#include "tests/support/fresh_folder.h"

namespace {

namespace fs = std::filesystem;

using vktest::ReadBytes;
using vktest::WriteBytes;

// One queue line of a design event.
std::string Event(int seq, const std::string& id) {
    return "{\"v\":1,\"session\":\"s\",\"seq\":" + std::to_string(seq) +
           ",\"time\":\"2024-05-01T10:00:00.000Z\",\"type\":\"design\",\"id\":\"" + id + "\"}";
}

class AnalyticsQueueFile : public ::testing::Test {
protected:
    void SetUp() override {
        vk::Log::SetEcho(false);
        vk::Log::Clear();
        std::string tmpl = (fs::temp_directory_path() / "vessik-queue-XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        queue_ = sdk::GetQueuePath(dir_.string());
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
        vk::Log::Clear();
    }
    static std::string Lines(vk::LogLevel level) {
        std::string out;
        for (const vk::LogLine& line : vk::Log::GetLines())
            if (line.level == level && line.tag == "analytics") out += line.text + "\n";
        return out;
    }

    fs::path dir_;
    std::string queue_;
};

TEST_F(AnalyticsQueueFile, TheFirstAppendKeepsWhatFollowsTheLastNewlineAside) {
    const std::string good = Event(1, "A") + "\n" + Event(2, "B") + "\n";
    const std::string added = Event(3, "C") + "\n";
    struct Case {
        const char* name;
        std::string before;  // the queue at launch
        std::string queue;   // after one append
        std::string aside;   // analytics-queue.jsonl.damaged-1, empty: none
        const char* error;   // a fragment of the E/analytics line, null: none
    };
    const std::string garbage(100 * 1024, 'x');
    const std::string huge = good + std::string(sdk::kMaxQueueLine + 10, 'y');
    const Case cases[] = {
        // a whole queue: the append only adds
        {"whole", good, good + added, "", nullptr},
        // an empty file
        {"empty", "", added, "", nullptr},
        // a crash in the middle of an append: the fragment is kept aside
        {"torn line", good + "{\"v\":1,\"sess", good + added, "{\"v\":1,\"sess",
         "ended in 12 bytes after its last newline"},
        // a whole event that lacks only its newline stays in the queue
        {"no final newline", good + Event(9, "Z"), good + Event(9, "Z") + "\n" + added, "",
         nullptr},
        // 100 KB of damage after the last newline: all of it kept
        {"100 KB of damage", good + garbage, good + added, garbage, "ended in 102400 bytes"},
        // a file of one line without a newline
        {"only a fragment", "{\"v\"", added, "{\"v\"", "ended in 4 bytes"},
        // no newline in the last MiB: the search stops there and the whole file goes aside
        {"no newline in the last MiB", huge, added, huge, "has no newline in its last 1048576"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vk::Log::Clear();
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(dir_)) fs::remove_all(e.path(), ec);
        WriteBytes(queue_, c.before);
        sdk::EventQueueFile file(queue_);
        std::string error;
        ASSERT_TRUE(file.Append(added, error)) << error;
        EXPECT_EQ(ReadBytes(queue_), c.queue);
        const std::string aside = queue_ + ".damaged-1";
        EXPECT_EQ(fs::exists(aside), !c.aside.empty());
        if (!c.aside.empty()) {
            EXPECT_TRUE(ReadBytes(aside) == c.aside);
            EXPECT_NE(Lines(vk::LogLevel::Error).find(aside), std::string::npos)
                << Lines(vk::LogLevel::Error);
        }
        if (c.error)
            EXPECT_NE(Lines(vk::LogLevel::Error).find(c.error), std::string::npos)
                << Lines(vk::LogLevel::Error);
        else
            EXPECT_EQ(Lines(vk::LogLevel::Error), "");
        // Later appends of the same launch do not look again.
        ASSERT_TRUE(file.Append(added, error)) << error;
        EXPECT_EQ(ReadBytes(queue_), c.queue + added);
    }
}

TEST_F(AnalyticsQueueFile, DamageKeptAsideTakesTheFirstFreeName) {
    WriteBytes(queue_ + ".damaged-1", "older damage");
    WriteBytes(queue_, Event(1, "A") + "\n" + "torn");
    sdk::EventQueueFile file(queue_);
    std::string error;
    ASSERT_TRUE(file.Append(Event(2, "B") + "\n", error)) << error;
    EXPECT_EQ(ReadBytes(queue_ + ".damaged-1"), "older damage");
    EXPECT_EQ(ReadBytes(queue_ + ".damaged-2"), "torn");
}

TEST_F(AnalyticsQueueFile, OnlyARegularFileIsWrittenOrRead) {
    struct Case {
        const char* name;
        std::function<void(const std::string&)> make;
        const char* what;
        fs::file_type type;  // what stays at the path
    };
    const Case cases[] = {
        // a FIFO: today the append writes into the pipe and reports success
        {"fifo", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
         " is a FIFO, not a regular file", fs::file_type::fifo},
        // a link to an endless device: today the report reads until memory runs out
        {"link to /dev/zero", [](const std::string& p) { fs::create_symlink("/dev/zero", p); },
         " is a character device, not a regular file", fs::file_type::symlink},
        // a folder
        {"folder", [](const std::string& p) { fs::create_directory(p); },
         " is a folder, not a regular file", fs::file_type::directory},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(dir_)) fs::remove_all(e.path(), ec);
        c.make(queue_);
        sdk::EventQueueFile file(queue_);
        std::string error;
        EXPECT_FALSE(file.Append(Event(1, "A") + "\n", error));
        EXPECT_NE(error.find(queue_ + c.what), std::string::npos) << error;
        sdk::QueueReport report;
        error.clear();
        EXPECT_FALSE(sdk::ReadQueueReport(queue_, report, error));
        EXPECT_NE(error.find(queue_ + c.what), std::string::npos) << error;
        EXPECT_EQ(fs::symlink_status(queue_).type(), c.type);
    }
}

// Real folders; records every folder sync, and fails the first one when asked.
class FolderRecorder : public vk::StoreFile {
public:
    bool failFirstSync = false;
    std::vector<std::string> synced;

    int ReadAll(const std::string& p, std::string& out, size_t max) override {
        return real_.ReadAll(p, out, max);
    }
    int Exists(const std::string& p, bool& e) override { return real_.Exists(p, e); }
    int MakeDir(const std::string& p) override { return real_.MakeDir(p); }
    int OpenTemp(const std::string& p, Handle& h) override { return real_.OpenTemp(p, h); }
    int Write(Handle h, const char* d, size_t n, size_t& w) override {
        return real_.Write(h, d, n, w);
    }
    int Sync(Handle h) override { return real_.Sync(h); }
    int Close(Handle h) override { return real_.Close(h); }
    int Rename(const std::string& a, const std::string& b) override { return real_.Rename(a, b); }
    int SyncDir(const std::string& d) override {
        if (failFirstSync) {
            failFirstSync = false;
            return EIO;
        }
        synced.push_back(fs::weakly_canonical(d).string());
        return real_.SyncDir(d);
    }
    int Unlink(const std::string& p) override { return real_.Unlink(p); }

private:
    vk::StoreFile& real_ = vk::PosixStoreFile();
};

TEST_F(AnalyticsQueueFile, ANewQueueIsDurableWithTheFoldersItMade) {
    struct Case {
        const char* name;
        bool failFirstSync;
    };
    const Case cases[] = {
        // the folders and the file made by one append
        {"one append", false},
        // the first sync fails: the next append still makes everything durable
        {"after a failed sync", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code ec;
        fs::remove_all(dir_ / "x", ec);
        const std::string path = (dir_ / "x" / "y" / "analytics-queue.jsonl").string();
        FolderRecorder folders;
        folders.failFirstSync = c.failFirstSync;
        sdk::EventQueueFile file(path, &folders);
        std::string error;
        EXPECT_EQ(file.Append(Event(1, "A") + "\n", error), !c.failFirstSync) << error;
        if (c.failFirstSync) {
            folders.synced.clear();
            ASSERT_TRUE(file.Append(Event(2, "B") + "\n", error)) << error;
        }
        const std::set<std::string> synced(folders.synced.begin(), folders.synced.end());
        const std::string root = fs::weakly_canonical(dir_).string();
        for (const std::string& need : {root + "/x/y", root + "/x", root})
            EXPECT_TRUE(synced.count(need)) << need;
    }
}

TEST_F(AnalyticsQueueFile, TheStreamedReportMatchesTheWholeFileOneAndSkipsOverlongLines) {
    const std::string overlong = "{\"v\":1,\"id\":\"" + std::string(3 << 20, 'q') + "\"}";
    const std::string bytes = Event(1, "MainMenu:UserInMainMenu:0") + "\n" + overlong + "\n" +
                              Event(2, "ModeSelection:UserInModeSelection:1") + "\nnot json\n" +
                              Event(3, "After:Long:Line") + "\n{\"torn";
    WriteBytes(queue_, bytes);
    sdk::QueueReport streamed;
    std::string error;
    ASSERT_TRUE(sdk::ReadQueueReport(queue_, streamed, error)) << error;
    sdk::QueueContents contents;
    ASSERT_TRUE(sdk::ReadQueueFile(queue_, contents, error)) << error;
    EXPECT_EQ(contents.lines.size(), 5u);
    EXPECT_EQ(contents.lines[1].size(), sdk::kMaxQueueLine);
    const sdk::QueueReport whole = sdk::BuildQueueReport(queue_, contents);
    EXPECT_EQ(streamed.events, 3u);
    EXPECT_EQ(streamed.damaged, 2u);
    EXPECT_TRUE(streamed.tornTail);
    EXPECT_EQ(sdk::FormatQueueReport(streamed), sdk::FormatQueueReport(whole));
}

}  // namespace
