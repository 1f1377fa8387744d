#pragma once
// What a player sees of a menu screen on a screen of some shape: the texts
// and buttons left in sight (not under an opaque panel drawn over them), the
// banners the simulated ad network has on screen, and what meets what.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/platform/app.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_system.h"
#include "sdk/ad_simulation.h"
#include "sdk/services.h"

namespace menutest {

struct ScreenShape {
    const char* name;
    vk::Vec2 pixels;
    float pixelsPerDp;  // a window's is 1; a phone's is its density
};

// 16:9, 4:3 and a tall phone's 19.5:9, in a window and on the phone itself.
inline constexpr ScreenShape kShapes[] = {
    {"1280 x 720", {1280, 720}, 1},
    {"1920 x 1080", {1920, 1080}, 1},
    {"800 x 600", {800, 600}, 1},
    {"1024 x 768", {1024, 768}, 1},
    {"2340 x 1080", {2340, 1080}, 1},
    {"1560 x 720", {1560, 720}, 1},
    // The same two phones' own screens: 2.625 and 2 pixels a dp.
    {"a 2340 x 1080 phone", {2340, 1080}, 2.625f},
    {"a 1560 x 720 phone", {1560, 720}, 2},
};

struct Seen {
    std::string path;
    vk::Rect rect;
};

inline bool Overlaps(const vk::Rect& a, const vk::Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

inline bool Contains(const vk::Rect& outer, const vk::Rect& inner) {
    return inner.x >= outer.x && inner.y >= outer.y &&
           inner.x + inner.width <= outer.x + outer.width &&
           inner.y + inner.height <= outer.y + outer.height;
}

// The texts (with something to say) and the buttons of the draw list that no
// opaque panel drawn later covers. A dimmer lets what is under it show through.
inline std::vector<Seen> VisibleContent(vk::UiSystem& ui, vk::Vec2 screen) {
    ui.SetScreenSize(screen);
    const std::vector<vk::UiDrawItem> items = ui.CollectDrawList();
    std::vector<Seen> seen;
    for (size_t n = 0; n < items.size(); ++n) {
        const vk::UiDrawItem& item = items[n];
        vk::GameObject& object = item.graphic->GetGameObject();
        const auto* text = dynamic_cast<const vk::Text*>(item.graphic);
        const vk::Button* button = object.GetComponent<vk::Button>();
        const bool isContent = (text && !text->text.empty() && item.color.a > 0) ||
                               (button && button->GetTargetGraphic() == item.graphic);
        // A button laid out to no size (a map's, while the map is off) shows nothing.
        if (!isContent || (button && (item.rect.width <= 0 || item.rect.height <= 0))) continue;
        bool covered = false;
        for (size_t m = n + 1; m < items.size() && !covered; ++m)
            covered = dynamic_cast<const vk::Image*>(items[m].graphic) &&
                      items[m].color.a >= 0.95f && Contains(items[m].rect, item.rect);
        if (!covered) seen.push_back({object.GetPath(), item.rect});
    }
    return seen;
}

// The banners on screen, where the SDK puts them on this shape of screen.
inline std::vector<Seen> ShownBanners(vk::Vec2 screen, float pixelsPerDp) {
    std::vector<Seen> banners;
    for (const sdk::BannerInfo& b : sdk::Services::Get().adSimulation->GetBanners())
        if (b.OnScreen())
            banners.push_back({std::string(sdk::GetAdPositionName(b.position)) + " " +
                                   (b.size == sdk::AdSize::MediumRectangle ? "custom" : "top") +
                                   " banner",
                               sdk::GetBannerRect(b, screen, pixelsPerDp)});
    return banners;
}

// Every meeting of a shown banner with a visible text or button, and every
// text or button cut by the screen's edge or flush with it (closer than
// `margin` pixels), one line each.
inline std::vector<std::string> FindFaults(vk::App& app, const ScreenShape& shape,
                                           float margin = 12) {
    std::vector<std::string> faults;
    const std::vector<Seen> content = VisibleContent(app.GetUi(), shape.pixels);
    const std::vector<Seen> banners = ShownBanners(shape.pixels, shape.pixelsPerDp);
    const vk::Rect inside{margin, margin, shape.pixels.x - 2 * margin, shape.pixels.y - 2 * margin};
    for (const Seen& c : content) {
        for (const Seen& b : banners)
            if (Overlaps(c.rect, b.rect)) faults.push_back(b.path + " over " + c.path);
        if (!Contains(inside, c.rect)) faults.push_back(c.path + " cut or flush with the edge");
    }
    return faults;
}

// The contrast of two colours by their relative luminance (sRGB), 1 to 21.
inline double ContrastRatio(vk::Color a, vk::Color b) {
    auto luminance = [](vk::Color c) {
        auto linear = [](double v) {
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

inline vk::Color Over(vk::Color under, vk::Color over) {
    const float a = over.a;
    return {under.r * (1 - a) + over.r * a, under.g * (1 - a) + over.g * a,
            under.b * (1 - a) + over.b * a, 1};
}

// Every visible text whose colour stands out from what lies under it (the
// panels drawn before it at its centre, over a black screen) by less than
// `least`, with the ratio found.
inline std::vector<std::string> FindFaintTexts(vk::UiSystem& ui, vk::Vec2 screen,
                                               double least = 4.5) {
    ui.SetScreenSize(screen);
    const std::vector<vk::UiDrawItem> items = ui.CollectDrawList();
    std::vector<std::string> faint;
    for (const Seen& seen : VisibleContent(ui, screen)) {
        for (size_t n = 0; n < items.size(); ++n) {
            const auto* text = dynamic_cast<const vk::Text*>(items[n].graphic);
            if (!text || text->GetGameObject().GetPath() != seen.path) continue;
            vk::Color under{0, 0, 0, 1};
            for (size_t m = 0; m < n; ++m)
                if (dynamic_cast<const vk::Image*>(items[m].graphic) &&
                    items[m].rect.Contains(items[n].rect.GetCenter()))
                    under = Over(under, items[m].color);
            const double ratio = ContrastRatio(Over(under, items[n].color), under);
            if (ratio < least)
                faint.push_back(seen.path + " \"" + text->text + "\" at " +
                                std::to_string(ratio).substr(0, 4) + ":1");
        }
    }
    return faint;
}

}  // namespace menutest
