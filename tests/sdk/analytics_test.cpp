// The analytics service: refusal before initialization, the events it
// accepts, the durable queue and the report on it.

#include <gtest/gtest.h>

#include <algorithm>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "engine/core/log.h"
#include "engine/platform/app.h"
#include "sdk/analytics/local_analytics.h"
#include "sdk/analytics/report.h"
#include "sdk/services.h"
#include "tests/support/app_harness.h"
#include "tests/support/fresh_folder.h"

namespace {

namespace fs = std::filesystem;
using sdk::AnalyticsEvent;
using sdk::LocalAnalytics;

// Drives the analytics service and its on-disk queue through three fixtures that share a log, a
// temporary folder and the `queue` path. Events go into a `LocalAnalytics` object, wait in memory,
// and reach the file on a flush. The tests then read that file back through the helpers here,
// which follow whatever `queue` currently names. One group builds the service directly with a
// fixed clock, one runs it inside a launched app to cover quit, background and kill, and one
// builds a report from lines made in memory. Set `queue` before reading whenever a test writes
// elsewhere.
class AnalyticsTest : public ::testing::Test {
protected:
    void SetUp() override {
        vk::Log::SetEcho(false);
        vk::Log::Clear();
        queue = sdk::GetQueuePath(dir.GetString());
    }

    // A failed read is only an EXPECT, so the test goes on with whatever was filled in and the
    // error text is printed.
    sdk::QueueContents Read() {
        sdk::QueueContents contents;
        std::string error;
        EXPECT_TRUE(sdk::ReadQueueFile(queue, contents, error)) << error;
        return contents;
    }
    // The design events in the queue, in order, one a line.
    std::string DesignIds() {
        std::string out;
        // Binding the loop to a member of the returned temporary keeps the whole `QueueContents`
        // alive for the loop. Lines that do not parse and events of other types, such as session
        // starts, are skipped, so the result compares only design ids.
        for (const std::string& line : Read().lines)
            if (auto e = AnalyticsEvent::FromJson(line);
                e && e->type == AnalyticsEvent::Type::Design)
                out += e->id + "\n";
        return out;
    }

    vktest::FreshFolder dir{"analytics"};
    std::string queue;
};

// A fixed wall clock: 2024-05-01 10:00:00.250 UTC.
double Fixed() {
    // The quarter second is an exact binary fraction, so the expected lines can spell the
    // milliseconds as .250 with no rounding doubt.
    return 1714557600.25;
}

class AnalyticsService : public AnalyticsTest {};

// Each kind of call is made on a service that was never initialized. It must log exactly one error
// naming the refused event, keep nothing in memory and leave no file.
TEST_F(AnalyticsService, RefusesEventsBeforeInitializationWithItsOwnErrorLine) {
    struct Case {
        std::function<void(sdk::Analytics&)> call;
        const char* line;
    };
    const Case cases[] = {
        {[](sdk::Analytics& a) { a.DesignEvent("MainMenu:UserInMainMenu:0"); },
         "not initialized: the design event \"MainMenu:UserInMainMenu:0\" refused"},
        {[](sdk::Analytics& a) {
             a.ProgressionEvent(sdk::ProgressionStatus::Fail, "GamePlay", "Level", 7);
         },
         "not initialized: the progression event fail GamePlay:Level:7 refused"},
        {[](sdk::Analytics& a) {
             a.AdEvent(sdk::AdAction::RewardReceived, sdk::AdType::RewardedVideo, "MainMenu", "50");
         },
         "not initialized: the ad event reward-received rewarded-video refused"},
        {[](sdk::Analytics& a) { a.EndSession(); },
         "not initialized: the end of the session refused"},
    };
    for (const Case& c : cases) {
        // The log is shared by the whole process, so it is emptied for each case; otherwise the
        // count of one line would include the previous case's refusal.
        vk::Log::Clear();
        LocalAnalytics analytics(queue, Fixed);
        c.call(analytics);
        // A fatal check, because the next statement indexes the first line.
        ASSERT_EQ(vk::Log::GetLines().size(), 1u) << c.line;
        const vk::LogLine& line = vk::Log::GetLines()[0];
        EXPECT_EQ(line.level, vk::LogLevel::Error);
        EXPECT_EQ(line.tag, "analytics");
        EXPECT_EQ(line.text, c.line);
        EXPECT_EQ(analytics.GetPendingCount(), 0u) << c.line;
        // A flush with nothing pending succeeds, and the check after it shows that it does not
        // create an empty queue file either.
        EXPECT_TRUE(analytics.Flush());
        EXPECT_FALSE(fs::exists(queue)) << c.line;
    }
}

// Five accepted calls around one start and one end give six lines for the first session, and the
// late event adds two more for a second one. The expected tails hold everything after the session
// id, since the id differs from run to run.
TEST_F(AnalyticsService, AcceptedEventsGoToTheQueueAsJsonLines) {
    LocalAnalytics analytics(queue, Fixed);
    analytics.Initialize();
    analytics.Initialize();  // the splash asks twice: one session
    analytics.DesignEvent("ModeSelection:SelectedMode:2");
    analytics.ProgressionEvent(sdk::ProgressionStatus::Fail, "GamePlay", "Level", 7);
    analytics.AdEvent(sdk::AdAction::RewardReceived, sdk::AdType::RewardedVideo, "MainMenu", "50");
    analytics.DesignEvent("text \"quoted\"\nand a new line");
    analytics.EndSession();  // flushes
    // No new `Initialize` is needed here: the event itself opens a session, whose sequence numbers
    // begin at 1 again.
    analytics.DesignEvent("After:The:End");
    // The first six lines were already written by `EndSession`, so this flush has only the second
    // session's start and its event to append.
    ASSERT_TRUE(analytics.Flush());
    const std::string session = "\"session\":\"";
    struct Case {
        const char* tail;  // the line after its session id
    };
    const Case cases[] = {
        {"\",\"seq\":1,\"time\":\"2024-05-01T10:00:00.250Z\",\"type\":\"session-start\"}"},
        {"\",\"seq\":2,\"time\":\"2024-05-01T10:00:00.250Z\",\"type\":\"design\",\"id\":"
         "\"ModeSelection:SelectedMode:2\"}"},
        {"\",\"seq\":3,\"time\":\"2024-05-01T10:00:00.250Z\",\"type\":\"progression\",\"status\":"
         "\"fail\",\"level1\":"
         "\"GamePlay\",\"level2\":\"Level\",\"score\":7}"},
        {"\",\"seq\":4,\"time\":\"2024-05-01T10:00:00.250Z\",\"type\":\"ad\",\"action\":\"reward-"
         "received\",\"adType\":"
         "\"rewarded-video\",\"sdk\":\"MainMenu\",\"placement\":\"50\"}"},
        {"\",\"seq\":5,\"time\":\"2024-05-01T10:00:00.250Z\",\"type\":\"design\",\"id\":\"text "
         "\\\"quoted\\\"\\nand a new "
         "line\"}"},
        {"\",\"seq\":6,\"time\":\"2024-05-01T10:00:00.250Z\",\"type\":\"session-end\"}"},
        // an event after the end opens the next session
        {"\",\"seq\":1,\"time\":\"2024-05-01T10:00:00.250Z\",\"type\":\"session-start\"}"},
        {"\",\"seq\":2,\"time\":\"2024-05-01T10:00:00.250Z\",\"type\":\"design\",\"id\":\"After:"
         "The:End\"}"},
    };
    sdk::QueueContents contents = Read();
    // Fatal, because the loop uses the line's index to pick from `cases` and an extra line would
    // read past the array.
    ASSERT_EQ(contents.lines.size(), std::size(cases));
    std::string firstSession;
    for (size_t n = 0; n < contents.lines.size(); ++n) {
        const std::string& line = contents.lines[n];
        ASSERT_EQ(line.rfind("{\"v\":1," + session, 0), 0u) << line;
        // The prefix {"v":1, is 7 characters and the session key with its opening quote is 11, so
        // the id starts at 18. With 32 characters it ends at 50, on the closing quote, which is
        // why every expected tail begins with a quote.
        const size_t idStart = 7 + session.size(), idEnd = line.find('"', idStart);
        const std::string id = line.substr(idStart, idEnd - idStart);
        EXPECT_EQ(id.size(), 32u) << line;
        if (n == 0) firstSession = id;
        EXPECT_EQ(id == firstSession, n < 6) << line;
        EXPECT_EQ(line.substr(idEnd), cases[n].tail);
        // Each line reads back as the event it was.
        std::optional<AnalyticsEvent> e = AnalyticsEvent::FromJson(line);
        ASSERT_TRUE(e) << line;
        // Writing the parsed event again must give the same text, so a field lost or reordered in
        // either direction shows up, including the escaped quotes and line break of the fifth
        // event.
        EXPECT_EQ(e->ToJson(), line);
    }
    // The count still includes an event that has been flushed and whose session has ended, so it
    // does not depend on what is pending.
    EXPECT_EQ(analytics.CountDesignEvents("ModeSelection:SelectedMode:2"), 1);
    EXPECT_EQ(analytics.CountDesignEvents("Nothing"), 0);
}

// Shows that a flush removes events from memory only once they are written, so the caller can
// simply try again.
TEST_F(AnalyticsService, AFailedFlushKeepsTheEventsForTheNextOne) {
    dir.Make();
    // A file where the queue's folder should be.
    const std::string blocked = (dir / "blocker").string() + "/analytics-queue.jsonl";
    // The temporary stream closes at the end of the statement, so the file is on disk before the
    // service tries to use its path as a folder.
    std::ofstream(dir / "blocker") << "not a folder";
    LocalAnalytics analytics(blocked, Fixed);
    analytics.Initialize();
    analytics.DesignEvent("Kept:For:Later");
    EXPECT_FALSE(analytics.Flush());
    // The two are the session start and the design event.
    EXPECT_EQ(analytics.GetPendingCount(), 2u);
    ASSERT_FALSE(vk::Log::GetLines().empty());
    EXPECT_NE(vk::Log::GetLines().back().text.find("the queue was not saved"), std::string::npos);
    // With the file gone nothing stands at that path, so the next flush has to create the folder
    // as well as the queue.
    fs::remove(dir / "blocker");
    EXPECT_TRUE(analytics.Flush());
    EXPECT_EQ(analytics.GetPendingCount(), 0u);
    // The helpers read `queue`, so it is pointed at the path this service wrote to.
    queue = blocked;
    EXPECT_EQ(DesignIds(), "Kept:For:Later\n");
}

// Covers both sides of automatic writing: events leave memory in batches when the file can be
// written, and pile up only to a limit when it cannot.
TEST_F(AnalyticsService, ALongSessionWritesAsItGoesAndARefusedQueueStaysBoundedInMemory) {
    dir.Make();
    {
        // 1 session start + 199 events: three writes of 64 so far, 8 still waiting.
        LocalAnalytics analytics((dir / "analytics-queue.jsonl").string(), Fixed);
        analytics.Initialize();
        for (int n = 0; n < 199; ++n) analytics.DesignEvent("Level:Played:" + std::to_string(n));
        // 200 events minus 3 times 64 leaves 8.
        EXPECT_EQ(analytics.GetPendingCount(), 200u - 3 * LocalAnalytics::kFlushEvents);
        queue = (dir / "analytics-queue.jsonl").string();
        // Read while the service is still alive and without calling `Flush`, so only the automatic
        // writes can have put these lines there.
        const std::string written = DesignIds();
        // Of the 192 written events one is the session start, which `DesignIds` leaves out, so 191
        // design ids are expected.
        EXPECT_EQ(static_cast<size_t>(std::count(written.begin(), written.end(), '\n')),
                  3 * LocalAnalytics::kFlushEvents - 1);
    }
    // A file where the queue's folder should be: the events wait, up to a bound.
    const std::string blocked = (dir / "blocker").string() + "/analytics-queue.jsonl";
    std::ofstream(dir / "blocker") << "not a folder";
    LocalAnalytics refused(blocked, Fixed);
    refused.Initialize();
    const std::string id = "Level:Played:" + std::string(200, 'x');
    // Each id has 213 characters, so the ids alone come to 4,260,000 bytes, enough to run into the
    // limit.
    for (int n = 0; n < 20000; ++n) refused.DesignEvent(id);
    // Counts only the id of each event, which is less than its full JSON line, so this is a loose
    // check of the limit. The next one makes sure the service did not stay small by throwing
    // nearly everything away.
    EXPECT_LT(refused.GetPendingCount() * id.size(), LocalAnalytics::kMaxPendingBytes);
    EXPECT_GT(refused.GetPendingCount(), 1000u);
    int dropped = 0;
    // The log is not cleared during the test, so this looks at all the lines since the fixture was
    // set up.
    for (const vk::LogLine& line : vk::Log::GetLines())
        if (line.text.find("later events are dropped") != std::string::npos) ++dropped;
    EXPECT_EQ(dropped, 1) << "reported once, not at every event";
}

// Runs the service as a launched app owns it, so that the app's own quit, background and kill
// decide when the queue is written.
class AnalyticsQueue : public AnalyticsTest {
protected:
    void SetUp() override {
        // The base version must run first: it sets `queue` to the plain test folder, and the last
        // line here replaces that with the path in the app's data folder.
        AnalyticsTest::SetUp();
        harness.scenes = {{"Only", {}, [](vk::World&) {}}};
        queue = sdk::GetQueuePath(harness.GetDataDir());
    }
    // One app launch with the app's services, the analytics initialized.
    vk::App& Launch() {
        // The app has to be launched before the services are asked for, as they exist only along
        // with an app. Launching does not start a session for these tests, hence the explicit
        // `Initialize`.
        vk::App& app = harness.Launch();
        sdk::Services::Get().analytics->Initialize();
        return app;
    }
    // Goes to the services of the app running now, so call it only between a launch and the end of
    // that app.
    static void Event(const char* id) { sdk::Services::Get().analytics->DesignEvent(id); }

    vktest::AppHarness harness{"analytics-app"};
};

// Quitting and going to the background both write the queue, while a kill does not. The event sent
// after the return from the background is therefore the only one missing.
TEST_F(AnalyticsQueue, SurvivesARestartAndAKillLosesOnlyWhatCameAfterTheLastFlush) {
    Launch();
    Event("Before:The:Quit");
    ASSERT_TRUE(harness.app->Quit());
    vk::App& app = Launch();
    Event("Before:The:Background");
    app.SetBackground(true);
    app.SetBackground(false);
    Event("After:The:Background");
    app.Kill();
    // The killed app is destroyed before the file is read, which also proves that its destruction
    // does not write the pending event. The `app` reference must not be used after this.
    harness.app.reset();
    EXPECT_EQ(DesignIds(), "Before:The:Quit\nBefore:The:Background\n");
    // The next launch appends after what survived.
    Launch();
    Event("Next:Launch:0");
    ASSERT_TRUE(harness.app->Quit());
    EXPECT_EQ(DesignIds(), "Before:The:Quit\nBefore:The:Background\nNext:Launch:0\n");
}

// An append cut off midway leaves a fragment with no line end. Reading must report and skip it,
// and the next writer must remove it first.
TEST_F(AnalyticsQueue, ATornLastLineIsLeftOutAndCutBeforeTheNextAppend) {
    LocalAnalytics first(queue, Fixed);
    first.Initialize();
    first.DesignEvent("Whole:Line:1");
    ASSERT_TRUE(first.Flush());
    // A crash in the middle of the next append.
    std::ofstream(queue, std::ios::app) << "{\"v\":1,\"session\":\"abc\",\"seq\":3,\"ti";
    sdk::QueueContents torn = Read();
    EXPECT_TRUE(torn.tornTail);
    // Two whole lines remain, the session start and the event; the fragment is only flagged.
    EXPECT_EQ(torn.lines.size(), 2u);
    EXPECT_EQ(DesignIds(), "Whole:Line:1\n");
    // A second service stands in for the next launch and opens its own session, so its flush adds
    // two lines to the two that survived.
    LocalAnalytics next(queue, Fixed);
    next.Initialize();
    next.DesignEvent("Whole:Line:2");
    ASSERT_TRUE(next.Flush());
    sdk::QueueContents repaired = Read();
    EXPECT_FALSE(repaired.tornTail);
    EXPECT_EQ(repaired.lines.size(), 4u);
    // Had the fragment stayed, the new session's first line would be joined to it and fail to
    // parse.
    for (const std::string& line : repaired.lines)
        EXPECT_TRUE(AnalyticsEvent::FromJson(line)) << line;
    EXPECT_EQ(DesignIds(), "Whole:Line:1\nWhole:Line:2\n");
}

class AnalyticsReport : public AnalyticsTest {};

TEST_F(AnalyticsReport, CountsEventsAndTheScreenFunnel) {
    // Builds one queue line. `more` goes in just before the closing brace, so it must begin with a
    // comma, and nothing is escaped, so pass plain text only.
    auto line = [](const char* session, int seq, const char* type, const std::string& more = "") {
        return std::string("{\"v\":1,\"session\":\"") + session +
               "\",\"seq\":" + std::to_string(seq) +
               ",\"time\":\"2024-05-01T10:00:00.000Z\",\"type\":\"" + type + "\"" + more + "}";
    };
    auto design = [&](const char* session, int seq, const char* id) {
        return line(session, seq, "design", std::string(",\"id\":\"") + id + "\"");
    };
    sdk::QueueContents contents;
    contents.exists = true;
    contents.lines = {
        // a session through every screen
        line("a", 1, "session-start"),
        design("a", 2, "MainMenu:UserInMainMenu:0"),
        design("a", 3, "ModeSelection:UserInModeSelection:1"),
        design("a", 4, "LevelSelection:UserInLevelSelection:2"),
        design("a", 5, "Gameplay:UserInGameplay:3"),
        line("a", 6, "progression",
             ",\"status\":\"start\",\"level1\":\"GamePlay\",\"level2\":\"Level\",\"score\":2"),
        // one that went back to the menu after mode selection
        line("b", 1, "session-start"),
        design("b", 2, "MainMenu:UserInMainMenu:0"),
        design("b", 3, "ModeSelection:UserInModeSelection:1"),
        design("b", 4, "MainMenu:UserInMainMenu:0"),
        // one that never left the splash screen
        line("c", 1, "session-start"),
        // one that entered level selection without the screens before it
        line("d", 1, "session-start"),
        design("d", 2, "LevelSelection:UserInLevelSelection:2"),
        // damage
        "{\"v\":1,\"session\":",
        "not json at all",
    };
    // Set by hand, as no file is read here; it makes the report say that the queue was cut short.
    contents.tornTail = true;
    sdk::QueueReport report = sdk::BuildQueueReport("/q", contents);
    // Sessions a, b, c and d bring 6, 4, 1 and 2 events, 13 in all. The two unreadable lines count
    // as damaged instead, and the torn tail is not added to them.
    EXPECT_EQ(report.events, 13u);
    EXPECT_EQ(report.sessions, 4u);
    EXPECT_EQ(report.damaged, 2u);
    struct Case {
        const char* screen;
        size_t sessions;
    };
    // The funnel counts sessions, not events, and only those that passed the earlier screens.
    // Session b visits the main menu twice but counts once, and d does not count for level
    // selection because it skipped the two screens before it.
    const Case cases[] = {
        {"main menu", 2}, {"mode selection", 2}, {"level selection", 1}, {"gameplay", 1}};
    ASSERT_EQ(report.funnel.size(), std::size(cases));
    for (size_t n = 0; n < std::size(cases); ++n) {
        EXPECT_EQ(report.funnel[n].screen, cases[n].screen);
        EXPECT_EQ(report.funnel[n].sessions, cases[n].sessions) << cases[n].screen;
    }
    const std::string text = sdk::FormatQueueReport(report);
    // Event rows count every occurrence, so the main menu's design event shows 3, while its funnel
    // row shows 2. Percentages are of all 4 sessions, giving 50.0% and 25.0%. The padding is part
    // of the expected text.
    for (const char* fragment :
         {"13 events in 4 sessions", "2 damaged lines skipped", "cut short",
          "       4  session-start", "       3  design MainMenu:UserInMainMenu:0",
          "       1  progression start GamePlay:Level 2",
          "  main menu             2 / 4   50.0%  (MainMenu:UserInMainMenu:0)",
          "  gameplay              1 / 4   25.0%"})
        EXPECT_NE(text.find(fragment), std::string::npos) << fragment << "\n" << text;
}

}  // namespace
