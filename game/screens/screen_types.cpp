/*
 * Puts the screen components into the reflection registry, each under a string equal to its class
 * name. Nothing registers itself: this happens only when RegisterScreenTypes runs, so a new screen
 * component needs its header included above and a line in the function.
 */
#include "game/screens/screen_types.h"

#include "engine/core/reflection.h"
#include "game/screens/bgm_loop.h"
#include "game/screens/level_selection.h"
#include "game/screens/main_menu_manager.h"
#include "game/screens/mode_selection.h"
#include "game/screens/scale_animation.h"
#include "game/screens/scene_placeholder.h"
#include "game/screens/slide_in.h"
#include "game/screens/splash.h"

namespace game {

void RegisterScreenTypes() {
    vk::Registry& r = vk::Registry::Get();
    r.Register<ScenePlaceholder>("ScenePlaceholder");
    r.Register<Splash>("Splash");
    r.Register<MainMenuManager>("MainMenuManager");
    r.Register<ModeSelection>("ModeSelection");
    r.Register<LevelSelection>("LevelSelection");
    r.Register<BGMLoop>("BGMLoop");
    r.Register<ScaleAnimation>("ScaleAnimation");
    r.Register<SlideIn>("SlideIn");
}

}  // namespace game
