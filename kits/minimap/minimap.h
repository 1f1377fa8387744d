#pragma once
// The minimap: an orthographic camera looking straight down on its target,
// drawn into a square at the top-right of the screen, with a marker at the
// target that only the map camera sees (put the marker on a layer the main
// camera's culling mask leaves out). A button on the map flips it between the
// corner and the full screen; the game hears the new state through
// MinimapHooks.
//
// Each LateUpdate (after the game moved its target in Update) it lays the map
// out for the screen as it is now (the UI system's size), puts the camera
// `height` above the target and the marker on it. The square's side is
// `smallSize` of the screen's height; its top edge sits `topInset` of the
// height down, below the top banner's band, `margin` in from the right edge.
//
//   frame | event                         | fullScreen | camera rect        | hook
//   1     | start                         | false      | the corner square  | -
//   2     | the map's button clicked      | true       | the whole screen   | true (after the
//   resize) 3     | the window turns to portrait  | true       | the whole screen   | - 4     | the
//   close button clicked      | false      | the new corner     | false

#include "engine/core/reflection.h"
#include "engine/core/signal.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"

namespace vk {

// What the game hears from the minimap. The minimap works alone when nobody listens.
struct MinimapHooks {
    // After a flip and the resize: the new state, true for full screen.
    Signal<bool> sizeToggled;
};

class Minimap : public Component {
public:
    Ref<Camera> camera;          // required: the map's orthographic camera
    ObjectRef target;            // followed; the game may set it every frame
    bool followHeading = false;  // turn the map with the target's heading (else north is up)
    float height = 40;           // the camera's height above the target, metres
    float smallSize = 0.25f;     // the corner square's side, a fraction of the screen's height
    float topInset = 0.16f;      // the corner square's top below the screen's top, same unit
    float margin = 0.025f;       // the corner square's distance from the right edge, same unit
    Vec2 zoom{12, 30};           // orthographic size (half the view's height, metres): small, full
    ObjectRef marker;            // placed on the target, turned as it
    // On a screen-covering canvas, straight under it: its anchors are set to
    // cover the corner square, or to a close button in the full map's corner.
    // While the map is off (its object or this component) the button has no
    // size: nothing to see or touch where no map shows.
    Ref<Button> toggleButton;
    // The full map's close button, a fraction of the screen's height: a thumb's
    // 48 dp on a landscape phone 360 dp tall.
    float closeSize = 0.14f;

    static void Reflect(TypeBuilder<Minimap>& t);

    MinimapHooks& GetHooks() { return hooks_; }
    bool IsFullScreen() const { return fullScreen_; }
    // Resizes at once and tells the hooks, when the state changes.
    void SetFullScreen(bool fullScreen);
    void Toggle() { SetFullScreen(!fullScreen_); }

    // The map's rectangle on a screen of `screen` pixels, y from the top.
    Rect GetViewRect(Vec2 screen) const;
    // The button's rectangle there: the map square when small, the close button when full.
    Rect GetButtonRect(Vec2 screen) const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    // The camera's rect and size and the button's anchors for the screen now.
    void Layout();
    void Follow();
    Vec2 GetScreen() const;
    // For scene checks and scripts: the drawn rectangle, y from the top.
    float GetViewX() const { return GetViewRect(GetScreen()).x; }
    float GetViewY() const { return GetViewRect(GetScreen()).y; }
    float GetViewWidth() const { return GetViewRect(GetScreen()).width; }
    float GetViewHeight() const { return GetViewRect(GetScreen()).height; }
    // The world point under the map's centre: its camera's x and z.
    float GetCentreX() const;
    float GetCentreZ() const;

    bool fullScreen_ = false;
    MinimapHooks hooks_;
};

}  // namespace vk
