/*
 * Fills the one reflection registry with the UI's enums, a record of button colours and the UI
 * component types, each under the name given as a string. Value types go in first, then layout,
 * graphics and pointer targets. A type left out here is not registered by this function.
 */
#include "engine/ui/ui_types.h"

#include "engine/core/reflection.h"
#include "engine/ui/back_action.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/pointer_target.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_particles.h"

namespace vk {

void RegisterUiTypes() {
    Registry& r = Registry::Get();
    // Each value is row times 3 plus column, both counted from 0: MiddleRight is 1 * 3 + 2 = 5.
    r.Enum<TextAnchor>("TextAnchor", {{"UpperLeft", 0},
                                      {"UpperCenter", 1},
                                      {"UpperRight", 2},
                                      {"MiddleLeft", 3},
                                      {"MiddleCenter", 4},
                                      {"MiddleRight", 5},
                                      {"LowerLeft", 6},
                                      {"LowerCenter", 7},
                                      {"LowerRight", 8}});
    r.Enum<ImageShape>("ImageShape",
                       {{"Rectangle", 0}, {"Rounded", 1}, {"Circle", 2}, {"Ring", 3}});
    r.Enum<ScreenMatchMode>("ScreenMatchMode",
                            {{"MatchWidthOrHeight", 0}, {"Expand", 1}, {"Shrink", 2}});
    // The fields are listed by hand: a colour added to ButtonColors needs its own line here.
    r.Record<ButtonColors>("ButtonColors")
        .Field("normalColor", &ButtonColors::normalColor)
        .Field("pressedColor", &ButtonColors::pressedColor)
        .Field("disabledColor", &ButtonColors::disabledColor);
    r.Register<RectTransform>("RectTransform");
    r.Register<Canvas>("Canvas");
    // Bases first: the derived types name them.
    r.Register<Graphic>("Graphic");
    r.Register<Image>("Image");
    r.Register<Text>("Text");
    r.Register<UiParticles>("UiParticles");
    r.Register<PointerTarget>("PointerTarget");
    r.Register<Button>("Button");
    r.Register<BackAction>("BackAction");
}

}  // namespace vk
