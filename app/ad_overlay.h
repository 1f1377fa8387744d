#pragma once
// The simulated ad networks on the window: each banner on screen and the
// full-screen ad as a plainly labelled rectangle where a real SDK would put
// its view, and the player's hands on the full-screen ad: a click on its close
// box closes it, on "earn the reward" earns it (when it does not pay by
// itself), anywhere else is a click on the ad. All through the simulation's
// own operations, as a play script's `ads close` and `ads reward` are.

#include "engine/core/vector.h"
#include "engine/platform/sdl_input.h"
#include "engine/ui/rect_transform.h"

struct ImDrawList;
struct ImFont;

namespace sdk {
class AdSimulation;
struct FullScreenInfo;
}  // namespace sdk

namespace app {

// Where the parts of the full-screen ad go on a screen of `screen` pixels.
struct FullScreenAdLayout {
    vk::Rect close;   // the close box, top right
    vk::Rect reward;  // "earn the reward", low in the middle
};
FullScreenAdLayout GetFullScreenAdLayout(vk::Vec2 screen, float pixelsPerDp);

// What a full-screen ad says it is, in words: "Interstitial ad", "App-open ad".
const char* GetFullScreenAdTitle(const sdk::FullScreenInfo& ad);
// The button that earns what the ad offers, while it is still to earn:
// "Earn the reward" on a rewarded ad, "Watch to the end" on the secondary
// network's; nullptr on an interstitial or an app-open ad, which pay nothing.
const char* GetEarnButtonText(const sdk::FullScreenInfo& ad);

class AdOverlay {
public:
    // Draws what the simulation has on screen; nothing when there is none.
    void Paint(ImDrawList* list, ImFont* font, vk::Vec2 screen, float pixelsPerPoint) const;
    // A pointer event while a full-screen ad is up: taken (true), and acted on at its release.
    bool OnPointer(const vk::PointerEvent& event);
    void SetScreen(vk::Vec2 screen, float pixelsPerDp) {
        screen_ = screen;
        pixelsPerDp_ = pixelsPerDp;
    }

private:
    static sdk::AdSimulation* GetSimulation();

    vk::Vec2 screen_{1280, 720};
    float pixelsPerDp_ = 1;
};

}  // namespace app
