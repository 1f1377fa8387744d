/*
 * Turns the game's calls into AnalyticsEvent records, writes each accepted one as a JSON line and
 * gathers the lines in memory until Flush hands them to the queue file in a single Append. The
 * public event methods pass Admit first, fill in the fields of their type and end in Accept, which
 * adds session, number and time. Initialize has to come before them, or they are refused. FromJson
 * is the way back from a line to an event; it relies on the same names and keys as ToJson, so the
 * two must change together.
 */
#include "sdk/analytics/local_analytics.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <random>

#include "engine/core/log.h"
#include "sdk/analytics/json_line.h"

namespace sdk {

// ---- names ----

const char* GetName(ProgressionStatus status) {
    // These names are stored in the queue and matched again by ParseByName. After a rename, lines
    // already on disk with the old name no longer parse.
    switch (status) {
        case ProgressionStatus::Start:
            return "start";
        case ProgressionStatus::Complete:
            return "complete";
        case ProgressionStatus::Fail:
            return "fail";
    }
    // Reached only by a value outside the enum. ParseByName never accepts "?", so an event written
    // with it would not read back.
    return "?";
}

const char* GetName(AdAction action) {
    switch (action) {
        case AdAction::Clicked:
            return "clicked";
        case AdAction::Show:
            return "show";
        case AdAction::FailedShow:
            return "failed-show";
        case AdAction::RewardReceived:
            return "reward-received";
        case AdAction::Request:
            return "request";
        case AdAction::Loaded:
            return "loaded";
    }
    return "?";
}

const char* GetName(AdType type) {
    switch (type) {
        case AdType::Video:
            return "video";
        case AdType::RewardedVideo:
            return "rewarded-video";
        case AdType::Playable:
            return "playable";
        case AdType::Interstitial:
            return "interstitial";
        case AdType::OfferWall:
            return "offer-wall";
        case AdType::Banner:
            return "banner";
    }
    return "?";
}

namespace {

// Searches through GetName instead of a second list of names, so writing and reading cannot
// disagree. It finds only values in the array it is given: a new enumerator must be added to its
// array below too, or FromJson refuses the lines that use it. Names match exactly, including case.
template <class E, size_t N>
std::optional<E> ParseByName(std::string_view name, const E (&all)[N]) {
    for (E e : all)
        if (name == GetName(e)) return e;
    return std::nullopt;
}

constexpr ProgressionStatus kStatuses[] = {ProgressionStatus::Start, ProgressionStatus::Complete,
                                           ProgressionStatus::Fail};
constexpr AdAction kActions[] = {AdAction::Clicked,        AdAction::Show,    AdAction::FailedShow,
                                 AdAction::RewardReceived, AdAction::Request, AdAction::Loaded};
constexpr AdType kTypes[] = {AdType::Video,        AdType::RewardedVideo, AdType::Playable,
                             AdType::Interstitial, AdType::OfferWall,     AdType::Banner};

// Indexed by the value of AnalyticsEvent::Type, in both directions: GetTypeName looks up by it and
// FromJson casts the found index back. The order must stay that of the enum, and a new type needs
// its name at the same place.
constexpr const char* kTypeNames[] = {"session-start", "design", "progression", "ad",
                                      "session-end"};

double SystemSeconds() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

// UTC text with milliseconds: 1.5 gives 1970-01-01T00:00:01.500Z.
std::string FormatTime(double seconds) {
    // Rounding down, not toward zero, keeps the millisecond part from going negative before 1970:
    // -0.25 splits into -1 and 750 ms, which is 23:59:59.750 on the last day of 1969.
    const double whole = std::floor(seconds);
    std::time_t t = static_cast<std::time_t>(whole);
    int millis = static_cast<int>((seconds - whole) * 1000);
    // The fraction can round up to a full second: for -1e-20 the floor is -1 and the difference is
    // exactly 1.0 in a double, so 1000 would print as four digits.
    if (millis > 999) millis = 999;
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[80];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900,
                  tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, millis);
    return buf;
}

// Two 64-bit draws, each padded to 16 hex digits, so an id always has 32 characters.
std::string NewSessionId() {
    // Seeded once per process, at the first session; later sessions take the next draws. The clock
    // is mixed in because random_device alone gives just one unsigned int.
    static std::mt19937_64 random(
        std::random_device{}() ^
        static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    char buf[40];
    std::snprintf(buf, sizeof buf, "%016llx%016llx", static_cast<unsigned long long>(random()),
                  static_cast<unsigned long long>(random()));
    return buf;
}

bool ParseWhole(const std::string& text, int64_t& out) {
    // For an empty text strtoll stops at once on the terminating zero, so the check below would
    // pass it as 0.
    if (text.empty()) return false;
    char* end = nullptr;
    long long value = std::strtoll(text.c_str(), &end, 10);
    // Digits must reach the end of the text: "12" passes, while "12.5" and "1e3" stop early and
    // are refused, though Parser::Number takes them.
    if (*end != '\0') return false;
    out = value;
    return true;
}

}  // namespace

std::optional<ProgressionStatus> ParseProgressionStatus(std::string_view name) {
    return ParseByName(name, kStatuses);
}
std::optional<AdAction> ParseAdAction(std::string_view name) {
    return ParseByName(name, kActions);
}
std::optional<AdType> ParseAdType(std::string_view name) {
    return ParseByName(name, kTypes);
}

// ---- events ----

const char* AnalyticsEvent::GetTypeName() const {
    // No bounds check: type must be one of the enumerators.
    return kTypeNames[static_cast<size_t>(type)];
}

// Writes the common fields first and then only those of the event's type, so values left in other
// fields are lost on the way through the queue. Free text goes through JsonQuote, which keeps the
// event on one line.
std::string AnalyticsEvent::ToJson() const {
    std::string out = "{\"v\":1,\"session\":" + JsonQuote(session) +
                      ",\"seq\":" + std::to_string(seq) + ",\"time\":" + JsonQuote(time) +
                      ",\"type\":" + JsonQuote(GetTypeName());
    switch (type) {
        case Type::Design:
            out += ",\"id\":" + JsonQuote(id);
            break;
        case Type::Progression:
            out += ",\"status\":" + JsonQuote(GetName(status)) +
                   ",\"level1\":" + JsonQuote(level1) + ",\"level2\":" + JsonQuote(level2) +
                   ",\"score\":" + std::to_string(score);
            break;
        case Type::Ad:
            out += ",\"action\":" + JsonQuote(GetName(action)) +
                   ",\"adType\":" + JsonQuote(GetName(adType)) + ",\"sdk\":" + JsonQuote(sdkName) +
                   ",\"placement\":" + JsonQuote(placement);
            break;
        case Type::SessionStart:
        case Type::SessionEnd:
            break;
    }
    return out + "}";
}

// Accepts a line only when the version is 1 and the fields of its type are present and valid.
// Unknown keys are ignored, and fields of other types keep their defaults.
std::optional<AnalyticsEvent> AnalyticsEvent::FromJson(std::string_view line) {
    auto fields = ParseFlatJson(line);
    if (!fields) return std::nullopt;
    // Returns the first field with that key, or null when there is none. The pointers lead into
    // fields, which must not change while they are in use.
    auto get = [&](const char* key) -> const std::string* {
        for (const auto& [k, v] : *fields)
            if (k == key) return &v;
        return nullptr;
    };
    const std::string *version = get("v"), *session = get("session"), *seq = get("seq"),
                      *time = get("time"), *type = get("type");
    if (!version || *version != "1" || !session || !seq || !time || !type) return std::nullopt;
    AnalyticsEvent e;
    e.session = *session;
    e.time = *time;
    if (!ParseWhole(*seq, e.seq)) return std::nullopt;
    size_t typeIndex = 0;
    while (typeIndex < std::size(kTypeNames) && *type != kTypeNames[typeIndex]) ++typeIndex;
    // The search ran off the end, so the type is unknown; casting this index would give a value
    // outside the enum.
    if (typeIndex == std::size(kTypeNames)) return std::nullopt;
    e.type = static_cast<Type>(typeIndex);
    switch (e.type) {
        case Type::Design: {
            const std::string* id = get("id");
            if (!id) return std::nullopt;
            e.id = *id;
            break;
        }
        case Type::Progression: {
            const std::string *status = get("status"), *l1 = get("level1"), *l2 = get("level2"),
                              *score = get("score");
            int64_t value = 0;
            std::optional<ProgressionStatus> s =
                status ? ParseProgressionStatus(*status) : std::nullopt;
            // The range is checked on the 64-bit value, before the cast could cut it: 2147483648
            // is refused instead of turning negative. A number too long even for 64 bits comes
            // from strtoll as the nearest limit and fails here as well.
            if (!s || !l1 || !l2 || !score || !ParseWhole(*score, value) || value < INT32_MIN ||
                value > INT32_MAX)
                return std::nullopt;
            e.status = *s;
            e.level1 = *l1;
            e.level2 = *l2;
            e.score = static_cast<int32_t>(value);
            break;
        }
        case Type::Ad: {
            const std::string *action = get("action"), *adType = get("adType"), *sdk = get("sdk"),
                              *placement = get("placement");
            std::optional<AdAction> a = action ? ParseAdAction(*action) : std::nullopt;
            std::optional<AdType> t = adType ? ParseAdType(*adType) : std::nullopt;
            if (!a || !t || !sdk || !placement) return std::nullopt;
            e.action = *a;
            e.adType = *t;
            e.sdkName = *sdk;
            e.placement = *placement;
            break;
        }
        case Type::SessionStart:
        case Type::SessionEnd:
            break;
    }
    return e;
}

std::string GetQueuePath(const std::string& dataDir) {
    return dataDir + "/analytics-queue.jsonl";
}

// ---- the service ----

LocalAnalytics::LocalAnalytics(std::string queuePath, std::function<double()> wallClock)
    : file_(std::move(queuePath)), wallClock_(wallClock ? std::move(wallClock) : SystemSeconds) {}

// A refused event is logged and gone; it is not kept for a later Initialize.
bool LocalAnalytics::Admit(const std::string& what) {
    if (initialized_) return true;
    vk::Log::Error("analytics", "not initialized: " + what + " refused");
    return false;
}

// Sets the id and resets the counter before Accept, so the session-start event carries the new id
// and number 1. Since session_ is filled by then, the nested Accept does not start another
// session.
void LocalAnalytics::StartSession() {
    session_ = NewSessionId();
    seq_ = 0;
    AnalyticsEvent e;
    e.type = AnalyticsEvent::Type::SessionStart;
    Accept(std::move(e));
}

// The single way into the pending lines. The order matters: open a session if none runs, stamp,
// check the room, store, then count, tell the observer and perhaps flush. A dropped event is
// therefore neither counted nor observed.
void LocalAnalytics::Accept(AnalyticsEvent e) {
    // An event after the end of a session opens the next one.
    if (session_.empty() && e.type != AnalyticsEvent::Type::SessionStart) StartSession();
    e.session = session_;
    // The number is taken before the room is checked, so a dropped event leaves a gap in the
    // sequence.
    e.seq = ++seq_;
    e.time = FormatTime(wallClock_());
    std::string line = e.ToJson();
    // Using >= leaves one byte for the newline, so pending_ never grows past kMaxPendingBytes.
    if (pending_.size() + line.size() >= kMaxPendingBytes) {
        if (!droppedReported_)
            vk::Log::Error("analytics", "the queue cannot be written and " +
                                            std::to_string(pendingCount_) +
                                            " events wait: later events are dropped until it can");
        // One error line for a run of drops; a successful Flush clears the flag, and a later run
        // is reported again.
        droppedReported_ = true;
        return;
    }
    pending_ += line;
    pending_ += '\n';
    ++pendingCount_;
    if (e.type == AnalyticsEvent::Type::Design) ++designCounts_[e.id];
    if (observer_) observer_(e);
    // A failed write is tried again after as many events more, not at every one.
    if (pendingCount_ >= nextFlushAt_ && !Flush()) nextFlushAt_ = pendingCount_ + kFlushEvents;
}

void LocalAnalytics::Initialize() {
    initialized_ = true;
    // Calling this again during a session changes nothing. After EndSession it opens a new session
    // at once, without waiting for the next event.
    if (session_.empty()) StartSession();
}

void LocalAnalytics::DesignEvent(std::string_view id) {
    if (!Admit("the design event \"" + std::string(id) + "\"")) return;
    AnalyticsEvent e;
    e.type = AnalyticsEvent::Type::Design;
    e.id = std::string(id);
    Accept(std::move(e));
}

void LocalAnalytics::ProgressionEvent(ProgressionStatus status, std::string_view level1,
                                      std::string_view level2, int32_t score) {
    if (!Admit(std::string("the progression event ") + GetName(status) + " " + std::string(level1) +
               ":" + std::string(level2) + ":" + std::to_string(score)))
        return;
    AnalyticsEvent e;
    e.type = AnalyticsEvent::Type::Progression;
    e.status = status;
    e.level1 = std::string(level1);
    e.level2 = std::string(level2);
    e.score = score;
    Accept(std::move(e));
}

void LocalAnalytics::AdEvent(AdAction action, AdType type, std::string_view sdkName,
                             std::string_view placement) {
    if (!Admit(std::string("the ad event ") + GetName(action) + " " + GetName(type))) return;
    AnalyticsEvent e;
    e.type = AnalyticsEvent::Type::Ad;
    e.action = action;
    e.adType = type;
    e.sdkName = std::string(sdkName);
    e.placement = std::string(placement);
    Accept(std::move(e));
}

void LocalAnalytics::EndSession() {
    if (!Admit("the end of the session")) return;
    // No session runs, so there is nothing to end. Without this return, Accept would open a
    // session only to close it.
    if (session_.empty()) return;
    AnalyticsEvent e;
    e.type = AnalyticsEvent::Type::SessionEnd;
    Accept(std::move(e));
    // Cleared only after Accept has stamped the end event; with an empty id Accept would put that
    // event into a fresh session. The empty id also tells the next event to open one.
    session_.clear();
    // The end event may already have set off a flush inside Accept; this call then finds nothing
    // pending and returns true.
    Flush();
}

// All or nothing for the pending lines: they are cleared only after Append succeeds, so a failed
// try leaves text and count as they were.
bool LocalAnalytics::Flush() {
    if (pending_.empty()) return true;
    std::string error;
    if (!file_.Append(pending_, error)) {
        vk::Log::Error("analytics", "the queue was not saved: " + error + " (" +
                                        std::to_string(pendingCount_) +
                                        " events kept for the next try)");
        return false;
    }
    pending_.clear();
    pendingCount_ = 0;
    // Undoes the postponement made by Accept. With 64 events per step, failures move the next try
    // to 128 and then 192; after a success it is 64 again.
    nextFlushAt_ = kFlushEvents;
    droppedReported_ = false;
    return true;
}

// Counts run across sessions, and flushing does not reset them. The lookup uses find, so asking
// about an unknown id gives 0 without adding an entry, and the map's std::less<> lets it compare
// the view without building a string.
int LocalAnalytics::CountDesignEvents(std::string_view id) const {
    auto it = designCounts_.find(id);
    return it == designCounts_.end() ? 0 : it->second;
}

}  // namespace sdk
