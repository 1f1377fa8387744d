/*
 * Turns the words of one `ads ...` line into an AdsCommand and writes such a command into an
 * AdsConfig. ParseAdsCommand hands the words to a Reader, which branches on the first word, fills
 * in the fields its verb uses and checks that no words are left over. ApplyAdsCommand is a
 * separate step that sees only the finished command, so a line that fails to parse need never
 * touch the configuration. An optional value the line left out stays unset in the command; its
 * default is chosen when the command is applied.
 */
#include "sdk/ads_config.h"

#include <charconv>
#include <cmath>

namespace sdk {
namespace {

constexpr const char* kUsage =
    "ads consent before yes|no, ads consent result yes|no [error \"text\"] [after S], ads primary "
    "init after S|never, "
    "ads primary KIND fill|nofill [\"error\"] [after S], ads primary KIND showfail \"error\", "
    "ads secondary init ok|fail|unsupported [after S], ads secondary \"placement\" fill|nofill "
    "[after S], "
    "ads secondary show completed|skipped|unknown|fail, ads auto on|off, ads close, ads reward";

// GetPlacement returns a reference to this for placements nobody configured, so it has to outlive
// the call. Its values are LoadOutcome's own initializers: a fill after 0.3 seconds.
const LoadOutcome kDefaultPlacement{};

// The whole word must be the number: "1.5" passes, while "1.5s" stops before the end and is
// refused. from_chars also accepts "inf" and "nan", hence the isfinite test. A refused negative
// number has already been stored in `out`, so use it only after true.
bool ParseSeconds(const AdsWord& word, double& out) {
    if (word.quoted || word.text.empty()) return false;
    const char* end = word.text.data() + word.text.size();
    auto [ptr, ec] = std::from_chars(word.text.data(), end, out);
    return ec == std::errc() && ptr == end && std::isfinite(out) && out >= 0;
}

// Holds references to the caller's words and error text, so a Reader must not outlive the call
// that made it. Word 0 is the one after "ads".
class Reader {
public:
    Reader(const std::vector<AdsWord>& words, std::string& error) : w_(words), error_(error) {}

    // Returns false so that a reading method can set the message and give up in a single return
    // statement.
    bool Fail(const std::string& what) {
        error_ = "ads: " + what;
        return false;
    }
    bool Usage(const char* usage) { return Fail(std::string("usage: ") + usage); }
    // A missing word is simply no match, so callers may test a position without checking the size
    // first. A quoted word never matches a keyword, which lets quoted text contain words such as
    // "after" or "error".
    bool Is(size_t n, const char* text) const {
        return n < w_.size() && !w_[n].quoted && w_[n].text == text;
    }

    // Optional trailing [after S] from word n; nothing may follow it.
    bool ReadAfter(size_t n, AdsCommand& c, const char* usage) {
        // `after` stays unset here, and ApplyAdsCommand then puts in the default delay for that
        // verb.
        if (n == w_.size()) return true;
        // For `ads primary banner fill after 1.5` there are 5 words and n is 3, so 3 + 2 matches
        // the size. A missing number or one word too many gives the usage instead.
        if (!Is(n, "after") || n + 2 != w_.size()) return Usage(usage);
        double seconds = 0;
        if (!ParseSeconds(w_[n + 1], seconds))
            return Fail("after: \"" + w_[n + 1].text + "\" is not a number of seconds (0 or more)");
        c.after = seconds;
        return true;
    }

    bool Read(AdsCommand& c) {
        if (w_.empty()) return Fail(std::string("what? ") + kUsage);
        if (Is(0, "consent")) return ReadConsent(c);
        if (Is(0, "primary")) return ReadPrimary(c);
        if (Is(0, "secondary")) return ReadSecondary(c);
        if (Is(0, "auto")) {
            c.verb = AdsCommand::Verb::Auto;
            if (w_.size() != 2 || !(Is(1, "on") || Is(1, "off"))) return Usage("ads auto on|off");
            c.flag = Is(1, "on");
            return true;
        }
        if (Is(0, "close") || Is(0, "reward")) {
            c.verb = Is(0, "close") ? AdsCommand::Verb::Close : AdsCommand::Verb::Reward;
            if (w_.size() != 1) return Usage(Is(0, "close") ? "ads close" : "ads reward");
            return true;
        }
        return Fail("\"" + w_[0].text +
                    "\" is not consent, primary, secondary, auto, close or reward");
    }

private:
    bool ReadConsent(AdsCommand& c) {
        if (Is(1, "before")) {
            c.verb = AdsCommand::Verb::ConsentBefore;
            if (w_.size() != 3 || !(Is(2, "yes") || Is(2, "no")))
                return Usage("ads consent before yes|no");
            c.flag = Is(2, "yes");
            return true;
        }
        if (Is(1, "result")) {
            constexpr const char* usage = "ads consent result yes|no [error \"text\"] [after S]";
            c.verb = AdsCommand::Verb::ConsentResult;
            if (!(Is(2, "yes") || Is(2, "no"))) return Usage(usage);
            c.flag = Is(2, "yes");
            size_t n = 3;
            if (Is(n, "error")) {
                // The quotes are required so that a forgotten text is noticed: in `error after 2`
                // the word after would otherwise be taken as the message.
                if (n + 1 >= w_.size() || !w_[n + 1].quoted)
                    return Fail("consent result: the error text goes in quotes");
                c.error = w_[n + 1].text;
                n += 2;
            }
            return ReadAfter(n, c, usage);
        }
        return Usage(
            "ads consent before yes|no, ads consent result yes|no [error \"text\"] [after S]");
    }

    bool ReadPrimary(AdsCommand& c) {
        if (Is(1, "init")) {
            c.verb = AdsCommand::Verb::PrimaryInit;
            // Leaving `after` unset is what means never for this verb, so a bare `ads primary
            // init` must not slip through as a shorter form; it falls to the usage below.
            if (w_.size() == 3 && Is(2, "never")) return true;
            if (w_.size() != 4 || !Is(2, "after"))
                return Usage("ads primary init after S, ads primary init never");
            double seconds = 0;
            if (!ParseSeconds(w_[3], seconds))
                return Fail("primary init: \"" + w_[3].text +
                            "\" is not a number of seconds (0 or more)");
            c.after = seconds;
            return true;
        }
        constexpr const char* usage =
            "ads primary banner|interstitial|rewarded|appopen fill|nofill [\"error\"] [after S]";
        // A quoted kind is not looked up, so it ends in the error below like an unknown word.
        std::optional<AdKind> kind =
            w_.size() > 1 && !w_[1].quoted ? ParseAdKind(w_[1].text) : std::nullopt;
        if (!kind) {
            if (w_.size() < 2) return Usage(usage);
            return Fail("primary: \"" + w_[1].text +
                        "\" is not init, banner, interstitial, rewarded or appopen");
        }
        c.kind = *kind;
        if (Is(2, "showfail")) {
            c.verb = AdsCommand::Verb::PrimaryShowFail;
            // Refused here because primaryShowFail has a slot for banners too, and ApplyAdsCommand
            // would fill it without complaint.
            if (c.kind == AdKind::Banner)
                return Fail("primary banner: a banner has no show that could fail");
            if (w_.size() != 4 || !w_[3].quoted)
                return Usage("ads primary KIND showfail \"error\"");
            c.error = w_[3].text;
            return true;
        }
        c.verb = AdsCommand::Verb::PrimaryLoad;
        if (!(Is(2, "fill") || Is(2, "nofill"))) return Usage(usage);
        c.flag = Is(2, "fill");
        size_t n = 3;
        // The optional text moves the place where `after` may start. In `ads primary rewarded
        // nofill "Empty" after 2` the text is word 3, n becomes 4, and 4 + 2 is the word count of
        // 6.
        if (n < w_.size() && w_[n].quoted) {
            if (c.flag) return Fail("primary: only nofill takes an error text");
            c.error = w_[n].text;
            ++n;
        }
        return ReadAfter(n, c, usage);
    }

    bool ReadSecondary(AdsCommand& c) {
        if (Is(1, "init")) {
            constexpr const char* usage = "ads secondary init ok|fail|unsupported [after S]";
            c.verb = AdsCommand::Verb::SecondaryInit;
            if (Is(2, "ok"))
                c.secondaryInit = SecondaryInitOutcome::Ok;
            else if (Is(2, "fail"))
                c.secondaryInit = SecondaryInitOutcome::Fail;
            else if (Is(2, "unsupported"))
                c.secondaryInit = SecondaryInitOutcome::Unsupported;
            else
                return Usage(usage);
            return ReadAfter(3, c, usage);
        }
        if (Is(1, "show")) {
            c.verb = AdsCommand::Verb::SecondaryShow;
            if (w_.size() != 3) return Usage("ads secondary show completed|skipped|unknown|fail");
            if (Is(2, "completed"))
                c.secondaryShow = SecondaryShowOutcome::Completed;
            else if (Is(2, "skipped"))
                c.secondaryShow = SecondaryShowOutcome::Skipped;
            else if (Is(2, "unknown"))
                c.secondaryShow = SecondaryShowOutcome::Unknown;
            else if (Is(2, "fail"))
                c.secondaryShow = SecondaryShowOutcome::Fail;
            else
                return Usage("ads secondary show completed|skipped|unknown|fail");
            return true;
        }
        constexpr const char* usage = "ads secondary \"placement\" fill|nofill [after S]";
        // Placements are told from the keywords by their quotes alone, so a placement may itself
        // be called "init" or "show" when quoted.
        if (w_.size() < 2 || !w_[1].quoted) {
            if (w_.size() >= 2)
                return Fail("secondary: \"" + w_[1].text +
                            "\" is not init or show; a placement goes in quotes");
            return Usage(usage);
        }
        c.verb = AdsCommand::Verb::SecondaryLoad;
        c.placement = w_[1].text;
        if (!(Is(2, "fill") || Is(2, "nofill"))) return Usage(usage);
        c.flag = Is(2, "fill");
        return ReadAfter(3, c, usage);
    }

    const std::vector<AdsWord>& w_;
    std::string& error_;
};

}  // namespace

const char* GetName(AdKind kind) {
    switch (kind) {
        case AdKind::Banner:
            return "banner";
        case AdKind::Interstitial:
            return "interstitial";
        case AdKind::Rewarded:
            return "rewarded";
        case AdKind::AppOpen:
            return "appopen";
    }
    // Reached only by a value outside the enumerators; the switch has no default, so compilers can
    // warn when a new kind is not handled.
    return "?";
}

// Compares against GetName, so the spelling lives in one place. A new kind must be added to this
// list as well, or its name will not be read.
std::optional<AdKind> ParseAdKind(std::string_view name) {
    for (AdKind kind : {AdKind::Banner, AdKind::Interstitial, AdKind::Rewarded, AdKind::AppOpen})
        if (name == GetName(kind)) return kind;
    return std::nullopt;
}

// The map's transparent comparison lets the view be looked up without building a string. The
// reference to a configured placement follows later changes to that entry and ends with the entry
// or the configuration.
const LoadOutcome& AdsConfig::GetPlacement(std::string_view placementId) const {
    auto it = placements.find(placementId);
    return it == placements.end() ? kDefaultPlacement : it->second;
}

// Clears `out` first, so a reused command carries nothing over from the line before. After false
// it may be partly filled, with the verb already set; `error` is written only on failure.
bool ParseAdsCommand(const std::vector<AdsWord>& words, AdsCommand& out, std::string& error) {
    out = AdsCommand{};
    return Reader(words, error).Read(out);
}

void ApplyAdsCommand(const AdsCommand& c, AdsConfig& config) {
    const LoadOutcome defaults{};
    switch (c.verb) {
        case AdsCommand::Verb::ConsentBefore:
            config.consentBefore = c.flag;
            break;
        case AdsCommand::Verb::ConsentResult:
            config.consentResult = c.flag;
            config.consentError = c.error;
            // The fallbacks here and for secondaryInitAfter repeat the initializers in AdsConfig;
            // change them together, or a line without `after` stops meaning the default delay.
            config.consentAfter = c.after.value_or(0.5);
            break;
        case AdsCommand::Verb::PrimaryInit:
            // Passed on as it is, without a fallback, because unset means never.
            config.primaryInitAfter = c.after;
            break;
        case AdsCommand::Verb::PrimaryLoad:
            // The kind is the array index, so the order of AdKind and kAdKindCount must keep
            // matching the arrays.
            config.primaryLoads[static_cast<size_t>(c.kind)] = {
                c.flag, c.error.value_or(defaults.error), c.after.value_or(defaults.after)};
            break;
        case AdsCommand::Verb::PrimaryShowFail:
            config.primaryShowFail[static_cast<size_t>(c.kind)] = c.error;
            break;
        case AdsCommand::Verb::SecondaryInit:
            config.secondaryInit = c.secondaryInit;
            config.secondaryInitAfter = c.after.value_or(0.2);
            break;
        case AdsCommand::Verb::SecondaryLoad:
            config.placements[c.placement] = {c.flag, defaults.error,
                                              c.after.value_or(defaults.after)};
            break;
        case AdsCommand::Verb::SecondaryShow:
            config.secondaryShow = c.secondaryShow;
            break;
        case AdsCommand::Verb::Auto:
            config.autoClose = c.flag;
            break;
        case AdsCommand::Verb::Close:
        case AdsCommand::Verb::Reward:
            break;
    }
}

}  // namespace sdk
