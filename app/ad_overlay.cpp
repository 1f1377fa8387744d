/*
 * Draws the simulated ads as labelled boxes and turns pointer releases into calls on the
 * simulation. Paint and OnPointer each fetch the simulation from the current services and ask it
 * afresh what is showing, so no ad state is kept here. Both take the button boxes from
 * GetFullScreenAdLayout and the reward button's presence from GetEarnButtonText, so what is drawn
 * and what can be hit agree. That needs the screen size passed to Paint to match the one last
 * given to SetScreen, which OnPointer uses.
 */
#include "app/ad_overlay.h"

#include <imgui.h>

#include <cstdio>

#include "engine/core/log.h"
#include "sdk/ad_simulation.h"
#include "sdk/services.h"

namespace app {
namespace {

const ImU32 kAdFill = IM_COL32(36, 44, 60, 255);
const ImU32 kAdEdge = IM_COL32(250, 204, 21, 255);
const ImU32 kAdText = IM_COL32(240, 240, 240, 255);
const ImU32 kButton = IM_COL32(70, 84, 110, 255);

bool Inside(const vk::Rect& r, vk::Vec2 p) {
    return p.x >= r.x && p.x <= r.x + r.width && p.y >= r.y && p.y <= r.y + r.height;
}

// Callers work in screen pixels throughout; P scales to ImGui points at the last moment. The 2
// passed to AddRect is a line thickness and is not scaled.
struct Painter {
    ImDrawList* list;
    ImFont* font;
    float k;  // pixels to points

    ImVec2 P(float x, float y) const { return ImVec2(x * k, y * k); }

    void Box(const vk::Rect& r, ImU32 fill, ImU32 edge) const {
        list->AddRectFilled(P(r.x, r.y), P(r.x + r.width, r.y + r.height), fill);
        list->AddRect(P(r.x, r.y), P(r.x + r.width, r.y + r.height), edge, 0, 0, 2);
    }

    // One line centred on (x, y), in `size` pixels.
    void Label(float x, float y, float size, const std::string& text, ImU32 color = kAdText) const {
        // Measured at the unscaled size, so the extent is in pixels like x and y and can be halved
        // and subtracted before P converts the corner.
        const ImVec2 extent = font->CalcTextSizeA(size, 1e9f, 0, text.c_str());
        list->AddText(font, size * k, P(x - extent.x / 2, y - extent.y / 2), color, text.c_str());
    }
};

std::string Seconds(double s) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f s", s);
    return buf;
}

}  // namespace

FullScreenAdLayout GetFullScreenAdLayout(vk::Vec2 screen, float pixelsPerDp) {
    // On a 1280x720 screen at 1 pixel per dp, the close box is 48 square at (1216, 16) and the
    // reward button is 280x56 at (500, 518.4).
    const float close = 48 * pixelsPerDp, margin = 16 * pixelsPerDp;
    const float width = 280 * pixelsPerDp, height = 56 * pixelsPerDp;
    return {{screen.x - close - margin, margin, close, close},
            {(screen.x - width) / 2, screen.y * 0.72f, width, height}};
}

const char* GetFullScreenAdTitle(const sdk::FullScreenInfo& ad) {
    switch (ad.kind) {
        case sdk::FullScreenInfo::Kind::Interstitial:
            return "Interstitial ad";
        case sdk::FullScreenInfo::Kind::Rewarded:
            return "Rewarded ad";
        case sdk::FullScreenInfo::Kind::AppOpen:
            return "App-open ad";
        case sdk::FullScreenInfo::Kind::Secondary:
            return "Secondary network ad";
    }
    return "Full-screen ad";
}

// A null result doubles as "no button": Paint then draws none and OnPointer treats a release there
// as a click on the ad.
const char* GetEarnButtonText(const sdk::FullScreenInfo& ad) {
    // Under `ads auto on` it pays by itself; once paid there is nothing left to earn.
    if (!ad.rewardable || ad.rewardEarned || ad.rewardIn) return nullptr;
    switch (ad.kind) {
        case sdk::FullScreenInfo::Kind::Rewarded:
            return "Earn the reward";
        case sdk::FullScreenInfo::Kind::Secondary:
            return "Watch to the end";
        case sdk::FullScreenInfo::Kind::Interstitial:
        case sdk::FullScreenInfo::Kind::AppOpen:
            break;
    }
    return nullptr;
}

sdk::AdSimulation* AdOverlay::GetSimulation() {
    sdk::Services* services = sdk::Services::GetCurrent();
    return services ? services->adSimulation : nullptr;
}

void AdOverlay::Paint(ImDrawList* list, ImFont* font, vk::Vec2 screen, float pixelsPerPoint) const {
    const sdk::AdSimulation* sim = GetSimulation();
    if (!sim || !font) return;
    // With 2 pixels to a point the factor is 0.5, so a box 100 pixels wide is drawn 50 points
    // wide.
    const Painter p{list, font, 1 / pixelsPerPoint};
    for (const sdk::BannerInfo& banner : sim->GetBanners()) {
        if (!banner.OnScreen()) continue;
        const vk::Rect r = sdk::GetBannerRect(banner, screen, pixelsPerDp_);
        p.Box(r, kAdFill, kAdEdge);
        // The height term keeps both lines of text inside a low banner: at 1 pixel per dp a 50
        // pixel banner gets 17, a 90 pixel one stops at 18.
        const float size = std::min(18 * pixelsPerDp_, r.height * 0.34f);
        p.Label(r.x + r.width / 2, r.y + r.height * 0.32f, size, "Banner ad (simulated)");
        p.Label(r.x + r.width / 2, r.y + r.height * 0.7f, size * 0.8f, banner.adUnitId, kAdEdge);
    }
    const std::optional<sdk::FullScreenInfo> ad = sim->GetFullScreen();
    if (!ad) return;
    // It covers the whole game, as a real one would.
    p.Box({0, 0, screen.x, screen.y}, kAdFill, kAdEdge);
    const float cx = screen.x / 2, line = 34 * pixelsPerDp_;
    p.Label(cx, screen.y * 0.32f, line, GetFullScreenAdTitle(*ad));
    p.Label(cx, screen.y * 0.32f + line * 1.4f, line * 0.6f, "simulated: " + ad->unit, kAdEdge);
    // Up to two parts joined by a comma, such as "reward earned, closes by itself in 3.0 s"; when
    // neither applies the line is left out.
    std::string status;
    if (ad->rewardable)
        status = ad->rewardEarned ? "reward earned"
                 : ad->rewardIn   ? "reward in " + Seconds(*ad->rewardIn)
                                  : "";
    if (ad->closesIn)
        status += (status.empty() ? "" : ", ") + std::string("closes by itself in ") +
                  Seconds(*ad->closesIn);
    if (!status.empty()) p.Label(cx, screen.y * 0.32f + line * 2.6f, line * 0.55f, status);
    const FullScreenAdLayout layout = GetFullScreenAdLayout(screen, pixelsPerDp_);
    p.Box(layout.close, kButton, kAdText);
    p.Label(layout.close.x + layout.close.width / 2, layout.close.y + layout.close.height / 2,
            layout.close.height * 0.6f, "X");
    if (const char* earn = GetEarnButtonText(*ad)) {
        p.Box(layout.reward, kButton, kAdText);
        p.Label(layout.reward.x + layout.reward.width / 2,
                layout.reward.y + layout.reward.height / 2, layout.reward.height * 0.4f, earn);
    }
}

bool AdOverlay::OnPointer(const vk::PointerEvent& event) {
    sdk::AdSimulation* sim = GetSimulation();
    const std::optional<sdk::FullScreenInfo> ad = sim ? sim->GetFullScreen() : std::nullopt;
    if (!ad) return false;
    // Presses and moves are swallowed as well, so the game under the ad sees no part of the
    // gesture.
    if (event.phase != vk::PointerEvent::Phase::Up) return true;
    const FullScreenAdLayout layout = GetFullScreenAdLayout(screen_, pixelsPerDp_);
    std::string error;
    bool done = true;
    // The close box is tested first, and the reward box counts only while its button is shown.
    if (Inside(layout.close, event.position))
        done = sim->Close(error);
    else if (GetEarnButtonText(*ad) && Inside(layout.reward, event.position))
        done = sim->EarnReward(error);
    else
        done = sim->Click(error);
    // A refusal by the simulation is only logged; the event still counts as taken.
    if (!done) vk::Log::Info("app", "the ad did not take the click: " + error);
    return true;
}

}  // namespace app
