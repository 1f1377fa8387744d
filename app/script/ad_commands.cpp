// The built-in commands of the simulated ad networks: `ads` lines (the
// language of sdk/ads_config.h, shared with `vessik --ads`) and what the
// player sees of the ads.

#include "app/script/command.h"
#include "sdk/ad_simulation.h"

namespace app::script {
namespace {

// The banner view in a field: on screen, loaded but hidden, or none.
std::optional<Failure> ExpectBanner(Session& s, const Command& c) {
    // Stays null for a static field, which has no instance to read from, so the getter below is
    // then called with a null owner. An instance field needs exactly one live component of its
    // type, and a missing or ambiguous one ends the expectation here, even when the line says
    // absent.
    vk::Component* owner = nullptr;
    if (!c.isStatic)
        if (auto failure = s.LiveInstance(*c.type, owner)) return failure;
    const std::string name = c.type->name + "." + c.field->name;
    // GetAds is used without a null test because the entry declares Needs::Ads, so a game without
    // the simulated networks is refused before any frame runs. The field's value is turned into an
    // address and looked up in the simulation, and an empty result means it has no view there.
    std::optional<sdk::BannerInfo> banner =
        Session::GetAds()->FindBanner(sdk::BannerViewAddress(c.field->get(owner)));
    // Built before the check and used just in the failure message. It stays "none" without a view,
    // otherwise it gives the state and the position, so a failed line tells a banner still loading
    // from one that is hidden.
    std::string found = "none";
    if (banner) {
        const std::string at = std::string(" at ") + sdk::GetAdPositionName(banner->position);
        switch (banner->state) {
            case sdk::BannerInfo::State::Loaded:
                found = (banner->visible ? "shown" : "hidden") + at;
                break;
            case sdk::BannerInfo::State::Loading:
                found = "still loading" + at;
                break;
            case sdk::BannerInfo::State::Failed:
                found = "failed to load (" + banner->error + ")" + at;
                break;
            case sdk::BannerInfo::State::Empty:
                found = "never loaded" + at;
                break;
        }
    }
    bool ok = false;
    // The word absent passes just when no view was found. The other two words need a loaded view
    // whose visibility agrees: for hidden, `c.text == "shown"` is false, so visible must be false
    // as well. A view in another state leaves ok false for both words. Without a POSITION on the
    // line, a view at any position passes.
    if (c.text == "absent")
        ok = !banner;
    else if (banner && banner->state == sdk::BannerInfo::State::Loaded &&
             banner->visible == (c.text == "shown"))
        ok = !c.position || *c.position == banner->position;
    if (ok) return std::nullopt;
    return Failure{
        "expected the banner in " + name + " " + c.text +
        (c.position ? std::string(" at ") + sdk::GetAdPositionName(*c.position) : std::string()) +
        ", found " + (banner ? "it " : "") + found};
}

bool ReadExpectBanner(LineReader& r, Command& c) {
    constexpr const char* usage = "usage: expect banner Type.field shown|hidden|absent [POSITION]";
    if (r.GetCount() != 4 && r.GetCount() != 5) return r.Fail(usage);
    std::string name;
    if (!r.SplitMember(r[2], c.type, name)) return false;
    c.field = c.type->FindField(name);
    // An instance field is tried first and a static one only after that. The isStatic flag is what
    // later tells ExpectBanner to skip the search for a live instance.
    if (!c.field) {
        c.field = c.type->FindStaticField(name);
        c.isStatic = c.field != nullptr;
    }
    if (!c.field) return r.Fail(c.type->name + " has no field \"" + name + "\"");
    if (!sdk::IsBannerViewField(c.field->type))
        return r.Fail(c.type->name + "." + name + " does not hold a banner view");
    c.text = r[3].text;
    // The state is a keyword, so a quoted "shown" is refused like a misspelt one.
    if (r[3].quoted || (c.text != "shown" && c.text != "hidden" && c.text != "absent"))
        return r.Fail("expect banner: \"" + c.text + "\" is not shown, hidden or absent");
    if (r.GetCount() == 5) {
        if (c.text == "absent") return r.Fail("expect banner: an absent banner has no position");
        // A quoted position is turned into no value, so that it falls into the same error as an
        // unknown name.
        c.position = r[4].quoted ? std::nullopt : sdk::ParseAdPosition(r[4].text);
        if (!c.position)
            return r.Fail(
                "expect banner: \"" + r[4].text +
                "\" is not top, bottom, top-left, top-right, bottom-left, bottom-right or center");
    }
    return true;
}

// Reads two forms of the line through c.flag, which is true when the word was quoted. A quoted
// word is a placement of the secondary network and is compared with the ad's unit; a bare word is
// none or a primary kind. So `"none"` in quotes looks for a placement of that name, while a bare
// none wants no ad on screen.
std::optional<Failure> ExpectFullscreen(Session&, const Command& c) {
    std::optional<sdk::FullScreenInfo> ad = Session::GetAds()->GetFullScreen();
    std::string found = "none";
    if (ad) found = ad->Describe();
    bool ok = false;
    // The two branches that look for an ad exclude each other by kind: a secondary ad can't
    // satisfy a bare kind word, nor a primary ad a quoted placement, even if the texts are equal.
    if (c.flag)
        ok = ad && ad->kind == sdk::FullScreenInfo::Kind::Secondary && ad->unit == c.text;
    else if (c.text == "none")
        ok = !ad;
    else
        ok = ad && ad->kind != sdk::FullScreenInfo::Kind::Secondary && c.text == ad->GetKindName();
    if (ok) return std::nullopt;
    const std::string wanted = c.flag ? "the secondary placement " + Quote(c.text) : c.text;
    return Failure{"expected the full-screen ad on screen to be " + wanted + ", found " + found};
}

}  // namespace

std::vector<CommandSpec> GetAdCommands() {
    using Needs = CommandSpec::Needs;
    return {
        {
            .words = "ads",
            .usage = "ads ...",
            .meaning = "how the simulated ad networks behave, and the player's hands on an ad: the "
                       "`ads` lines "
                       "of \"The simulated ad networks\" in docs/play-scripts.md",
            .read =
                [](LineReader& r, Command& c) {
                    std::vector<sdk::AdsWord> words;
                    // Starts at 1 to leave out the word "ads" itself. The quoted flag goes along
                    // with each word, since the parser would otherwise lose the difference between
                    // a keyword and a quoted text.
                    for (size_t n = 1; n < r.GetCount(); ++n)
                        words.push_back({r[n].text, r[n].quoted});
                    std::string error;
                    if (!sdk::ParseAdsCommand(words, c.ads, error)) return r.Fail(error);
                    // The player's hands on an ad (ads close, ads reward) act on the running game.
                    c.prepares = !c.ads.NeedsRunningGame();
                    return true;
                },
            .run = [](Session&, const Command& c) -> std::optional<Failure> {
                // The line was parsed when it was read, so here the stored command is only
                // applied. Apply can still refuse it, and its message then becomes the failure
                // that ends the script.
                sdk::AdSimulation* ads = Session::GetAds();
                std::string error;
                if (ads && !ads->Apply(c.ads, error)) return Failure{error};
                return std::nullopt;
            },
            .prepares = true,
            .needs = Needs::Ads,
        },
        {
            .words = "expect banner",
            .usage = "expect banner Type.field shown|hidden|absent [POSITION]",
            .meaning =
                "the banner view in that field (of the live `Type`, or static): loaded and on "
                "screen, "
                "loaded but hidden, or no view; POSITION `top`, `bottom`, `top-left`, `top-right`, "
                "`bottom-left`, `bottom-right`, `center`. A view still loading or that failed to "
                "load is "
                "neither shown nor hidden",
            .read = ReadExpectBanner,
            .run = ExpectBanner,
            .expectation = true,
            .needs = Needs::Ads,
        },
        {
            .words = "expect fullscreen",
            .usage = "expect fullscreen none|interstitial|rewarded|appopen|\"placement\"",
            .meaning = "the full-screen ad on screen: a primary kind, or the secondary network's "
                       "placement",
            .read =
                [](LineReader& r, Command& c) {
                    if (!r.Need(3)) return false;
                    c.text = r[2].text;
                    // Keeps whether the word was quoted, which decides the branch in
                    // ExpectFullscreen. Any quoted text is accepted here, so a misspelt placement
                    // shows up only when the expectation runs and fails.
                    c.flag = r[2].quoted;
                    if (!c.flag && c.text != "none" && c.text != "interstitial" &&
                        c.text != "rewarded" && c.text != "appopen")
                        return r.Fail(
                            "expect fullscreen: \"" + c.text +
                            "\" is not none, interstitial, rewarded, appopen or a \"placement\"");
                    return true;
                },
            .run = ExpectFullscreen,
            .expectation = true,
            .needs = Needs::Ads,
        },
        {
            .words = "expect count ad-load",
            .usage = "expect count ad-load banner|interstitial|rewarded|appopen|\"placement\" N",
            .meaning =
                "load requests the ad networks received since launch, of a primary kind or for a "
                "secondary placement",
            .read =
                [](LineReader& r, Command& c) {
                    int64_t n = 0;
                    if (!r.Need(5)) return false;
                    // A quoted word leaves c.adKind empty, and that emptiness is what makes the
                    // action below count by placement instead of by kind.
                    if (r[3].quoted) {
                        c.text = r[3].text;
                    } else {
                        c.adKind = sdk::ParseAdKind(r[3].text);
                        if (!c.adKind)
                            return r.Fail("expect count ad-load: \"" + r[3].text +
                                          "\" is not banner, interstitial, rewarded, appopen or a "
                                          "\"placement\"");
                    }
                    // Zero is a valid count, for a script that expects no load at all; a negative
                    // number is refused.
                    if (!LineReader::ParseInt(r[4], n) || n < 0)
                        return r.Fail("expect count: \"" + r[4].text + "\" is not a count");
                    c.number = static_cast<double>(n);
                    return true;
                },
            .run = [](Session&, const Command& c) -> std::optional<Failure> {
                sdk::AdSimulation* ads = Session::GetAds();
                // The total runs since launch, not since the previous expectation, and the
                // comparison below is exact. After two banner loads the line holds with 2 and
                // fails with 1 as well as with 3.
                const int n =
                    c.adKind ? ads->CountLoads(*c.adKind) : ads->CountPlacementLoads(c.text);
                if (n == static_cast<int>(c.number)) return std::nullopt;
                return Failure{"expected " + std::to_string(static_cast<int>(c.number)) +
                               " load requests for " +
                               (c.adKind ? std::string(sdk::GetName(*c.adKind)) + " ads"
                                         : "placement " + Quote(c.text)) +
                               ", found " + std::to_string(n)};
            },
            .expectation = true,
            .needs = Needs::Ads,
        },
    };
}

}  // namespace app::script
