#include "game/screens/splash.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/platform/app.h"
#include "game/progress/data.h"
#include "game/screens/scene_table.h"
#include "game/screens/screen_flow.h"
#include "sdk/analytics/analytics.h"
#include "sdk/services.h"

namespace game {
namespace {

// Straight to the service rather than through G_Analytics: the splash screen
// starts it before anything reports.
void InitializeAnalytics() {
    sdk::Services::Get().analytics->Initialize();
}

}  // namespace

void Splash::Reflect(vk::TypeBuilder<Splash>& t) {
    t.Field("privacyPolicyPanel", &Splash::privacyPolicyPanel)
        .Field("loadingPanel", &Splash::loadingPanel)
        .Field("buttonSound", &Splash::buttonSound)
        .Field("privacyPolicyUrl", &Splash::privacyPolicyUrl)
        .Method("OnPressAccept", &Splash::OnPressAccept)
        .Method("OnPressVisitSite", &Splash::OnPressVisitSite)
        .Method("OnPressPlay", &Splash::OnPressPlay)
        .Method("LoadNextScene", &Splash::LoadNextScene);
}

void Splash::Start() {
    SetActive(loadingPanel, true);
    SetActive(privacyPolicyPanel, false);
    Invoke("LoadNextScene", 3);
    InitializeAnalytics();
}

void Splash::OnPressAccept() {
    // A repeated initialization is the service's affair: it keeps its session.
    InitializeAnalytics();
    PlayClick();
    Data::SetIsFirstTimePlaying(1);
    Data::SetIsTutorial(0);
    Data::SetCoins(0);
    SetActive(loadingPanel, true);
    SetActive(privacyPolicyPanel, false);
    // The call scheduled at the start stays: whichever comes first loads the menu.
    Invoke("LoadNextScene", 2);
}

void Splash::OnPressVisitSite() {
    PlayClick();
    vk::App::Get().GetPlatform().OpenURL(privacyPolicyUrl);
}

void Splash::OnPressPlay() {
    GetWorld().LoadScene(kMainMenuScene);
}

void Splash::LoadNextScene() {
    GetWorld().LoadScene(kMainMenuScene);
}

void Splash::PlayClick() {
    game::PlayClick(buttonSound);
}

}  // namespace game
