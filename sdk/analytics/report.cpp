#include "sdk/analytics/report.h"

#include <algorithm>
#include <cstdio>
#include <map>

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

void Count(std::vector<std::pair<std::string, size_t>>& list, const std::string& key) {
    for (auto& [k, n] : list)
        if (k == key) {
            ++n;
            return;
        }
    list.emplace_back(key, 1);
}

}  // namespace

QueueReport BuildQueueReport(const std::string& path, const QueueContents& contents) {
    QueueReport report;
    report.path = path;
    report.exists = contents.exists;
    report.tornTail = contents.tornTail;
    for (const auto& [screen, id] : kScreens) report.funnel.push_back({screen, id, 0});
    // How far each session got, by id in order of appearance.
    std::vector<std::string> order;
    std::map<std::string, size_t> reached;
    for (const std::string& line : contents.lines) {
        std::optional<AnalyticsEvent> e = AnalyticsEvent::FromJson(line);
        if (!e) {
            ++report.damaged;
            continue;
        }
        ++report.events;
        Count(report.byType, e->GetTypeName());
        Count(report.counts, KeyOf(*e));
        auto [it, fresh] = reached.emplace(e->session, 0);
        if (fresh) order.push_back(e->session);
        if (e->type == AnalyticsEvent::Type::Design && it->second < report.funnel.size() &&
            e->id == report.funnel[it->second].eventId)
            ++it->second;
    }
    report.sessions = order.size();
    for (const auto& [session, steps] : reached)
        for (size_t n = 0; n < steps; ++n) ++report.funnel[n].sessions;
    std::stable_sort(report.counts.begin(), report.counts.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    return report;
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
            std::snprintf(buf, sizeof buf, "  %6zu  ", n);
            out += buf + key + "\n";
        }
    }
    out += "\nscreen funnel (sessions that reached each screen, in order):\n";
    for (const QueueReport::Step& step : r.funnel) {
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
