#include "game/gameplay/ui_manager.h"

#include "engine/core/world.h"

namespace game {

vk::Ref<UIManager> UIManager::instance;

void UIManager::Reflect(vk::TypeBuilder<UIManager>& t) {
    t.StaticField("instance", &UIManager::instance)
        .ResetStatics([] { instance = nullptr; })
        .Field("useButton", &UIManager::useButton)
        .Field("interactButton", &UIManager::interactButton)
        .Field("mapButton", &UIManager::mapButton)
        .Field("throwButton", &UIManager::throwButton)
        .Field("shotButton", &UIManager::shotButton)
        .Field("NextButton", &UIManager::NextButton)
        .Field("loadingText", &UIManager::loadingText)
        .Field("loadingADText", &UIManager::loadingADText)
        .Field("levelTaskText", &UIManager::levelTaskText)
        .Field("cf2_Canvas", &UIManager::cf2_Canvas)
        .Field("winPanel", &UIManager::winPanel)
        .Field("failPanel", &UIManager::failPanel)
        .Field("gameplayPanel", &UIManager::gameplayPanel)
        .Field("taskPanel", &UIManager::taskPanel)
        .Field("pausePanel", &UIManager::pausePanel)
        .Field("loadingPanel", &UIManager::loadingPanel)
        .Field("WinParticleCanvas", &UIManager::WinParticleCanvas)
        .Field("uiButton", &UIManager::uiButton)
        .Field("gameplayMusic", &UIManager::gameplayMusic)
        .Field("buttonSound", &UIManager::buttonSound)
        .Field("isLevelWin", &UIManager::isLevelWin)
        .Method("OpenTask", &UIManager::OpenTask)
        .Method("TaskOk", &UIManager::TaskOk)
        .Method("OnPressPause", &UIManager::OnPressPause)
        .Method("Resume", &UIManager::Resume)
        .Method("KidnappingCutsceneOff", &UIManager::KidnappingCutsceneOff)
        .Method("LevelWin", &UIManager::LevelWin)
        .Method("LevelFail", &UIManager::LevelFail)
        .Method("OnPressNext", &UIManager::OnPressNext)
        .Method("OnPressRestart", &UIManager::OnPressRestart)
        .Method("OnPressHome", &UIManager::OnPressHome)
        .Method("DisplayingWinPanel", &UIManager::DisplayingWinPanel)
        .Method("LoadNextLevel", &UIManager::LoadNextLevel);
}

void UIManager::Awake() {
    instance = this;
}

void UIManager::Start() {}
vk::Routine UIManager::_StartAdPlay() {
    co_return;
}
void UIManager::OnSelectiveButton(const vk::ObjectRef& /*button*/) {}
void UIManager::OffSelectiveButton(const vk::ObjectRef& /*button*/) {}
void UIManager::OpenTask() {}
void UIManager::TaskOk() {}
void UIManager::OnPressPause() {}
void UIManager::Resume() {}
void UIManager::KidnappingCutsceneOff() {}
void UIManager::PanelBannerSwitch() {}
void UIManager::PlayBannerSwitch() {}
void UIManager::Click() {}

}  // namespace game
