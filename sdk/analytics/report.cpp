/*
 * Turns the lines of an analytics queue into counts and a screen funnel, and the result into plain
 * text. Lines come from contents already in memory or from a streamed scan, and both ways feed the
 * same tally one line at a time. The tally sets damaged lines apart, counts the parsed ones by
 * type and by key, and keeps one funnel position per session. Finishing turns those positions into
 * sessions per screen and moves the report out, so a tally yields one report.
 */
#include "sdk/analytics/report.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string_view>
#include <unordered_map>

#include "sdk/analytics/local_analytics.h"

namespace sdk {
namespace {

// Each screen reports this design event when its scene starts.
const std::pair<const char*, const char*> kScreens[] = {
    {"main menu", "MainMenu:UserInMainMenu:0"},
    {"mode selection", "ModeSelection:UserInModeSelection:1"},
    {"level selection", "LevelSelection:UserInLevelSelection:2"},
    {"gameplay", "Gameplay:UserInGameplay:3"},
};

// Events with equal text here share one row of the report. The score is part of a progression's
// key, so one level recorded with 10 and with 20 gives two rows.
std::string KeyOf(const AnalyticsEvent& e) {
    switch (e.type) {
        case AnalyticsEvent::Type::Design:
            return "design " + e.id;
        case AnalyticsEvent::Type::Progression:
            return std::string("progression ") + GetName(e.status) + " " + e.level1 + ":" +
                   e.level2 + " " + std::to_string(e.score);
        case AnalyticsEvent::Type::Ad:
            return std::string("ad ") + GetName(e.action) + " " + GetName(e.adType) + " \"" +
                   e.sdkName + "\" \"" + e.placement + "\"";
        case AnalyticsEvent::Type::SessionStart:
        case AnalyticsEvent::Type::SessionEnd:
            return e.GetTypeName();
    }
    return "?";
}

// Builds a report one line at a time.
class Tally {
public:
    Tally(const std::string& path, bool exists, bool tornTail) {
        report_.path = path;
        report_.exists = exists;
        report_.tornTail = tornTail;
        for (const auto& [screen, id] : kScreens) report_.funnel.push_back({screen, id, 0});
    }

    void Add(std::string_view line) {
        std::optional<AnalyticsEvent> e = AnalyticsEvent::FromJson(line);
        if (!e) {
            ++report_.damaged;
            return;
        }
        ++report_.events;
        Count(report_.byType, byType_, e->GetTypeName());
        Count(report_.counts, counts_, KeyOf(*e));
        // How far each session got through the screens.
        size_t& steps = reached_[e->session];
        // Only the next expected screen moves a session on: mode selection before the main menu
        // leaves steps at 0. The size check keeps a session that passed the last screen from
        // reading beyond the funnel.
        if (e->type == AnalyticsEvent::Type::Design && steps < report_.funnel.size() &&
            e->id == report_.funnel[steps].eventId)
            ++steps;
    }
    void AddDamage(size_t lines) { report_.damaged += lines; }

    QueueReport Finish() {
        // Looking up a session in Add creates its entry, so sessions that reached no screen count
        // here too.
        report_.sessions = reached_.size();
        // A session at 3 steps adds one to each of the first three screens, so no screen shows
        // more sessions than the one before it.
        for (const auto& [session, steps] : reached_)
            for (size_t n = 0; n < steps; ++n) ++report_.funnel[n].sessions;
        // A stable sort keeps equal counts in order of first appearance. It also makes the
        // positions held in counts_ stale, so Add must not follow.
        std::stable_sort(report_.counts.begin(), report_.counts.end(),
                         [](const auto& a, const auto& b) { return a.second > b.second; });
        return std::move(report_);
    }

private:
    // In the order of first appearance, found through an index.
    static void Count(std::vector<std::pair<std::string, size_t>>& list,
                      std::unordered_map<std::string, size_t>& index, const std::string& key) {
        // An existing key keeps its position; a new one stores list.size(), the slot it takes on
        // the next line.
        auto [it, fresh] = index.emplace(key, list.size());
        if (fresh) list.emplace_back(key, 0);
        ++list[it->second].second;
    }

    QueueReport report_;
    std::unordered_map<std::string, size_t> byType_, counts_;
    std::unordered_map<std::string, size_t> reached_;
};

}  // namespace

QueueReport BuildQueueReport(const std::string& path, const QueueContents& contents) {
    Tally tally(path, contents.exists, contents.tornTail);
    for (const std::string& line : contents.lines) tally.Add(line);
    return tally.Finish();
}

bool ReadQueueReport(const std::string& path, QueueReport& report, std::string& error) {
    bool exists = false, tornTail = false;
    Tally tally(path, false, false);
    const bool ok = ScanQueueFile(
        path,
        [&](std::string_view line, bool cut) {
            if (cut)
                tally.AddDamage(1);
            else
                tally.Add(line);
        },
        exists, tornTail, error);
    if (!ok) return false;
    report = tally.Finish();
    report.exists = exists;
    report.tornTail = tornTail;
    return true;
}

std::string FormatQueueReport(const QueueReport& r) {
    std::string out = "analytics queue: " + r.path + "\n";
    if (!r.exists) return out + "no events yet (the queue does not exist)\n";
    char buf[256];
    std::snprintf(buf, sizeof buf, "%zu events in %zu sessions\n", r.events, r.sessions);
    out += buf;
    if (r.damaged) out += std::to_string(r.damaged) + " damaged lines skipped\n";
    if (r.tornTail) out += "a last line cut short (a crash during a flush) was left out\n";
    if (!r.byType.empty()) {
        out += "\nby type:\n";
        for (const auto& [type, n] : r.byType) {
            std::snprintf(buf, sizeof buf, "  %6zu  %s\n", n, type.c_str());
            out += buf;
        }
        out += "\nevents:\n";
        for (const auto& [key, n] : r.counts) {
            // The key is appended outside buf because its length has no bound here, and buf would
            // cut it at 255 characters.
            std::snprintf(buf, sizeof buf, "  %6zu  ", n);
            out += buf + key + "\n";
        }
    }
    out += "\nscreen funnel (sessions that reached each screen, in order):\n";
    for (const QueueReport::Step& step : r.funnel) {
        // A queue without sessions would divide by zero; 3 of 4 sessions gives 75.0%.
        const double share = r.sessions ? 100.0 * static_cast<double>(step.sessions) /
                                              static_cast<double>(r.sessions)
                                        : 0;
        std::snprintf(buf, sizeof buf, "  %-16s %6zu / %zu  %5.1f%%  (%s)\n", step.screen.c_str(),
                      step.sessions, r.sessions, share, step.eventId.c_str());
        out += buf;
    }
    return out;
}

}  // namespace sdk
