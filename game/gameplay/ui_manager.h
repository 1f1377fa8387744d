#pragma once
// UIManager: the gameplay HUD. It sets up the level's HUD when the scene
// starts (banner, music, the opening interstitial, the task sentence), runs
// the task panel, pause and resume and the end of the kidnapping cutscene,
// isolates the map button while the map is full screen, and ends the level:
// LevelWin and LevelFail, then Next, Restart and Home through the loading
// panel.
//
//   ui_manager.cpp          data, instance, scene start, task, pause, banners
//   ui_manager_outcome.cpp  win, fail, next, restart, home
//
// A win rule sets isLevelWin, then calls LevelWin; the catch rule reads
// isLevelWin so that no fail follows a win.

#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/reflection.h"
#include "engine/core/routine.h"
#include "engine/ui/graphic.h"

namespace game {

class UIManager : public vk::Component {
public:
    // The UIManager of the current gameplay scene: set in the creation step,
    // before any start step of the scene runs; never cleared.
    static vk::Ref<UIManager> instance;

    vk::ObjectRef useButton;
    vk::ObjectRef interactButton;
    vk::ObjectRef mapButton;  // the one button kept while the map is full screen
    vk::ObjectRef throwButton;
    vk::ObjectRef shotButton;
    vk::ObjectRef NextButton;
    vk::ObjectRef loadingText;    // offline label of the loading panel
    vk::ObjectRef loadingADText;  // online label: an ad follows
    vk::Ref<vk::Text> levelTaskText;
    // The touch controls' canvas: its Canvas component shows or hides them all.
    vk::ObjectRef cf2_Canvas;
    vk::ObjectRef winPanel;
    vk::ObjectRef failPanel;
    vk::ObjectRef gameplayPanel;
    vk::ObjectRef taskPanel;
    vk::ObjectRef pausePanel;
    vk::ObjectRef loadingPanel;
    vk::ObjectRef WinParticleCanvas;
    // The HUD buttons that OnSelectiveButton and OffSelectiveButton switch.
    std::vector<vk::ObjectRef> uiButton;
    vk::Ref<vk::AudioSource> gameplayMusic;
    vk::Ref<vk::AudioSource> buttonSound;
    // Run time: set by a win rule just before it calls LevelWin.
    bool isLevelWin = false;

    static void Reflect(vk::TypeBuilder<UIManager>& t);

    void Awake() override;
    void Start() override;

    // Only the elements of uiButton named as `button` stay shown / all shown.
    void OnSelectiveButton(const vk::ObjectRef& button);
    void OffSelectiveButton(const vk::ObjectRef& button);
    void OpenTask();
    void TaskOk();
    void OnPressPause();
    void Resume();
    void KidnappingCutsceneOff();

    void LevelWin();
    void LevelFail();
    void OnPressNext();
    void OnPressRestart();
    void OnPressHome();

private:
    vk::Routine _StartAdPlay();
    vk::Routine LoadSceneAsyncronously(int level);
    // Called by name.
    void DisplayingWinPanel();
    void LoadNextLevel();
    // A panel now covers the game / play resumes: the custom and top banners swap.
    void PanelBannerSwitch();
    void PlayBannerSwitch();
    void Click();
};

}  // namespace game
