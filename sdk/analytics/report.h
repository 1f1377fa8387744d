#pragma once
// What the analytics queue says (`vessik analytics`): how many events of each
// kind, and how far sessions got through the screens.

#include <string>
#include <utility>
#include <vector>

#include "sdk/analytics/event_queue.h"

namespace sdk {

struct QueueReport {
    std::string path;
    bool exists = false;
    size_t events = 0;
    size_t damaged = 0;     // lines that are not events of the queue
    bool tornTail = false;  // a last line cut short by a crash
    size_t sessions = 0;
    // By type ("design", ...), in the order of first appearance.
    std::vector<std::pair<std::string, size_t>> byType;
    // Each distinct event ("design MainMenu:UserInMainMenu:0"), most frequent first.
    std::vector<std::pair<std::string, size_t>> counts;

    // The screens in the order a player passes them, each entered by its
    // design event; a session reaches a step when it entered every screen up
    // to it in order.
    struct Step {
        std::string screen;
        std::string eventId;
        size_t sessions = 0;
    };
    std::vector<Step> funnel;
};

QueueReport BuildQueueReport(const std::string& path, const QueueContents& contents);
// The report on the queue at `path`, read as a stream: the memory it takes
// grows with the sessions and distinct events, not with the file. False with
// the reason when the queue exists but cannot be read (or is not a file).
bool ReadQueueReport(const std::string& path, QueueReport& report, std::string& error);
std::string FormatQueueReport(const QueueReport& report);

}  // namespace sdk
