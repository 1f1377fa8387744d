/*
 * Places a map camera, a marker and a toggle button from the screen size and the target's
 * transform. Layout turns pixel rectangles into fractions for the camera and the button's anchors,
 * while Follow carries the target's position and heading to the camera and marker. Both run in
 * Awake and again in LateUpdate, so a resized screen or a newly set target needs no notification.
 * The full-screen flag picks the rectangles and changes only in SetFullScreen, which lays out
 * before it invokes the hook, so listeners find the new camera rect in place.
 */
#include "kits/minimap/minimap.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/mathf.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

namespace vk {

void Minimap::Reflect(TypeBuilder<Minimap>& t) {
    t.Field("camera", &Minimap::camera)
        .Required("camera")
        .Field("target", &Minimap::target)
        .Field("followHeading", &Minimap::followHeading)
        .Field("height", &Minimap::height)
        .Field("smallSize", &Minimap::smallSize)
        .Field("topInset", &Minimap::topInset)
        .Field("margin", &Minimap::margin)
        .Field("zoom", &Minimap::zoom)
        .Field("marker", &Minimap::marker)
        .Field("toggleButton", &Minimap::toggleButton)
        .Field("closeSize", &Minimap::closeSize)
        .Property("fullScreen", &Minimap::IsFullScreen, &Minimap::SetFullScreen)
        .Property("viewX", &Minimap::GetViewX)
        .Property("viewY", &Minimap::GetViewY)
        .Property("viewWidth", &Minimap::GetViewWidth)
        .Property("viewHeight", &Minimap::GetViewHeight)
        .Property("centreX", &Minimap::GetCentreX)
        .Property("centreZ", &Minimap::GetCentreZ)
        .Method("Toggle", &Minimap::Toggle);
}

void Minimap::SetFullScreen(bool fullScreen) {
    if (fullScreen == fullScreen_) return;
    fullScreen_ = fullScreen;
    Layout();
    hooks_.sizeToggled.Invoke(fullScreen_);
}

Rect Minimap::GetViewRect(Vec2 screen) const {
    if (fullScreen_) return {0, 0, screen.x, screen.y};
    // A square on both sides of a wide or a tall screen; no wider than the screen.
    const float side = std::min(smallSize * screen.y, screen.x);
    // With the defaults, a 1920 by 1080 screen gives side 270, x = 1920 - 27 - 270 = 1623 and y =
    // 172.8.
    return {screen.x - margin * screen.y - side, topInset * screen.y, side, side};
}

Rect Minimap::GetButtonRect(Vec2 screen) const {
    if (!fullScreen_) return GetViewRect(screen);
    const float side = closeSize * screen.y;
    return {screen.x - margin * screen.y - side, topInset * screen.y, side, side};
}

void Minimap::Awake() {
    // The click is the minimap's own: a scene binding to Toggle as well would flip it twice.
    if (Button* button = toggleButton.Get())
        button->onClick.AddListener([this] { Toggle(); }, Owner(this));
    Layout();
    Follow();
}

// Gives the button back the size that OnDisable took away, without waiting for LateUpdate.
void Minimap::OnEnable() {
    Layout();
}

void Minimap::OnDisable() {
    if (Button* button = toggleButton.Get())
        if (RectTransform* layout = button->GetGameObject().GetComponent<RectTransform>()) {
            // Equal anchors with a zero sizeDelta leave a rectangle of no area, here at the
            // top-right corner.
            layout->anchorMin = layout->anchorMax = {1, 1};
            layout->anchoredPosition = {};
            layout->sizeDelta = {};
        }
}

void Minimap::LateUpdate() {
    Layout();
    Follow();
}

float Minimap::GetCentreX() const {
    const Camera* map = camera.Get();
    return map ? map->GetTransform().GetPosition().x : 0;
}

float Minimap::GetCentreZ() const {
    const Camera* map = camera.Get();
    return map ? map->GetTransform().GetPosition().z : 0;
}

Vec2 Minimap::GetScreen() const {
    return GetWorld().GetSystem<UiSystem>().GetScreenSize();
}

void Minimap::Layout() {
    const Vec2 screen = GetScreen();
    // Every fraction below divides by the screen size, so without one the previous layout stays.
    if (screen.x <= 0 || screen.y <= 0) return;
    // Pixels with y down to the fractions from the bottom-left that cameras and anchors take.
    auto toFractions = [screen](const Rect& r) {
        // The bottom edge is measured up from the screen's bottom: for y 172.8 and height 270 on
        // 1080 pixels, (1080 - 172.8 - 270) / 1080 = 0.59.
        return Rect{r.x / screen.x, (screen.y - r.y - r.height) / screen.y, r.width / screen.x,
                    r.height / screen.y};
    };
    if (Camera* map = camera.Get()) {
        // Written on each layout, so projection, rect and size set on this camera elsewhere do not
        // last.
        map->orthographic = true;
        map->rect = toFractions(GetViewRect(screen));
        map->orthographicSize = fullScreen_ ? zoom.y : zoom.x;
    }
    if (Button* button = toggleButton.Get()) {
        if (RectTransform* layout = button->GetGameObject().GetComponent<RectTransform>()) {
            const Rect f = toFractions(GetButtonRect(screen));
            layout->anchorMin = {f.x, f.y};
            layout->anchorMax = {f.x + f.width, f.y + f.height};
            // With no offset and no extra size, the button fills exactly the box between its
            // anchors.
            layout->anchoredPosition = {};
            layout->sizeDelta = {};
        }
    }
}

void Minimap::Follow() {
    GameObject* followed = target.Get();
    if (!followed) return;
    const Transform& t = followed->GetTransform();
    const Vec3 position = t.GetPosition();
    // The heading about the vertical, from the forward axis flattened: 0 looks north (+z).
    const Vec3 forward = t.GetForward();
    // x comes first so that the angle grows from north towards east: forward {1, 0, 0} gives 90.
    const float heading = std::atan2(forward.x, forward.z) * kRad2Deg;
    // A pitch of 90 points the camera straight down, so the yaw turns the picture. The marker
    // takes the heading in either mode.
    if (Camera* map = camera.Get())
        map->GetTransform().SetPositionAndRotation(position + Vec3{0, height, 0},
                                                   Euler(90, followHeading ? heading : 0, 0));
    if (GameObject* shown = marker.Get())
        shown->GetTransform().SetPositionAndRotation(position, Euler(0, heading, 0));
}

}  // namespace vk
