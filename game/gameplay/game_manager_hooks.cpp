#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/ui/graphic.h"
#include "game/gameplay/game_manager.h"
#include "game/gameplay/level_won.h"
#include "game/gameplay/ui_manager.h"
#include "game/progress/data.h"
#include "game/screens/screen_flow.h"
#include "kits/fps/game_menu.h"
#include "kits/fps/hud.h"
#include "kits/fps/key_door.h"
#include "kits/fps/swinging_door.h"
#include "kits/minimap/minimap.h"

namespace game {
namespace {

// The glows mark items; each sits on an object of its own. A glow already
// destroyed is passed by.
void DestroyGlow(const vk::Ref<vk::ParticleSystem>& glow) {
    if (vk::ParticleSystem* g = glow.Get()) g->GetWorld().Destroy(g->GetGameObject());
}

void SetGlowActive(const vk::Ref<vk::ParticleSystem>& glow, bool active) {
    if (vk::ParticleSystem* g = glow.Get()) g->GetGameObject().SetActive(active);
}

// A door swings open by turning 90 degrees about its own vertical axis.
void SwingOpen(vk::GameObject& door) {
    door.GetTransform().Rotate({0, 90, 0});
}

}  // namespace

void GameManager::AttachHooks() {
    vk::SetFpsHooks(GetWorld(), this);
    vk::Minimap* map = miniMap ? miniMap->GetComponent<vk::Minimap>() : nullptr;
    if (!map) map = GetWorld().FindObjectOfType<vk::Minimap>(true);
    // Tied to this component: the listener goes with it at the scene's unload.
    if (map)
        map->GetHooks().sizeToggled.Add([this](bool full) { OnMinimapSizeToggled(full); }, this);
}

void GameManager::OnItemPickedUp(vk::GameObject& item) {
    vk::Log::Info("game", "Vessik: Picked Item!");
    const int level = Data::GetCurrentLevel();
    UIManager* ui = UIManager::instance.Get();
    // The first row that matches, and only that one.
    if (level == 0 || level == 7) {
        DestroyGlow(gun_Glow);
        ReportLevelWon();
    } else if (level == 1 && item.CompareTag("Map")) {
        if (ui) SetActive(ui->useButton, true);
    } else if (level == 1) {
        SetActive(pickKeyTrigger, true);
        SetActive(toInventoryDirection, false);
        SetActive(inventoryToHouseDirection, true);
    } else if (level == 4) {
        Data::isUserFindAxe = 1;
        DestroyGlow(axe_Glow);
        ReportLevelWon();
    } else if (level == 3 && item.CompareTag("Torch")) {
        ReportLevelWon();
    } else if (level == 2) {
        DestroyGlow(mainDoorKey_Glow);
    } else if (level == 3) {
        Data::isUserFindAxeDoorKey = 1;
        DestroyGlow(AxeDoorKey_Glow);
    }
}

void GameManager::OnInventoryItemDropped(vk::GameObject& item) {
    if (item.GetName() != "Map-Item") return;
    SetActive(miniMap, false);
    vk::Log::Info("game", item.GetName());
}

void GameManager::OnKeyDoorUnlocked(vk::KeyDoor& door) {
    if (Data::GetCurrentLevel() != 2 || !door.GetGameObject().CompareTag("Outdoor")) return;
    if (vk::GameObject* locked = lockedMainDoor.Get()) SwingOpen(*locked);
    ReportLevelWon();
    vk::Log::Info("game", "Vessik: Door Opening");
}

void GameManager::OnKeyDoorRefused(vk::KeyDoor& /*door*/) {
    // Once the map was used (in this run), trying the door shows the key.
    if (Data::GetCurrentLevel() == 1 && Data::isUserFindMap == 1) SetActive(mainDoorKey_Item, true);
    vk::Log::Info("game", "Vessik: Get Key to unlock");
}

vk::LockedDoorAnswer GameManager::OnLockedDoorActivated(vk::SwingingDoor& door) {
    vk::Log::Info("game", "Vessik: Door is Locked!");
    const bool level3 = Data::GetCurrentLevel() == 3;
    if (level3 && door.GetGameObject().CompareTag("InsideLocked") &&
        Data::isUserFindAxeDoorKey == 1) {
        // The leaf, the locked door's first child, swings; the lock stays.
        if (vk::GameObject* locked = insideDoorLocked.Get())
            if (vk::Transform* leaf = locked->GetTransform().GetChild(0))
                SwingOpen(leaf->GetGameObject());
        ReportLevelWon();
        vk::Log::Info("game", "Vessik: Door Opening");
    }
    if (!level3) return vk::LockedDoorAnswer::kHandBack;
    // Level 3 answers every door under its external lock itself, whatever its tag.
    const char* label = Data::isUserFindAxeDoorKey == 0   ? "Its Locked"
                        : Data::isUserFindAxeDoorKey == 1 ? "Its Unlocked now"
                                                          : nullptr;
    if (label) {
        door.SetLockedLabel(label);
        if (vk::Hud* hud = defaultHudScript.Get())
            if (vk::Text* text = hud->interactionText.Get()) text->text = door.GetLabel();
    }
    return vk::LockedDoorAnswer::kHandled;
}

void GameManager::OnDoorOpening(vk::SwingingDoor& door) {
    vk::GameObject& object = door.GetGameObject();
    vk::Log::Info("game", object.GetName());
    if (object.GetName() != "Cage") return;
    if (vk::GameObject* kid = mainKid.Get())
        if (auto* animator = kid->GetComponentInChildren<vk::Animator>(true))
            animator->SetBool("Look", true);
    if (UIManager* ui = UIManager::instance.Get()) SetActive(ui->gameplayPanel, false);
    SetActive(miniMap, false);
    StartTheEscapingCutscene();
}

void GameManager::OnReticleActivated() {
    vk::Log::Info("game", "Vessik: Interact");
    if (UIManager* ui = UIManager::instance.Get()) SetActive(ui->interactButton, true);
    for (const auto* glow : {&map_GLow, &mainDoorKey_Glow, &AxeDoorKey_Glow, &axe_Glow, &gun_Glow})
        SetGlowActive(*glow, false);
}

void GameManager::OnReticleDeactivated() {
    vk::Log::Info("game", "Vessik: Deinteract");
    if (UIManager* ui = UIManager::instance.Get()) SetActive(ui->interactButton, false);
    SetGlowActive(map_GLow, true);
    SetGlowActive(AxeDoorKey_Glow, true);
    SetGlowActive(gun_Glow, true);
    // The axe's glow stays off for the rest of the run once level 4's axe was
    // found; nothing sets isUserFindKey, so the key's always comes back.
    if (Data::isUserFindAxe == 0) SetGlowActive(axe_Glow, true);
    if (Data::isUserFindKey == 0) SetGlowActive(mainDoorKey_Glow, true);
}

void GameManager::OnInventoryUse() {
    vk::GameMenu* menu = GetWorld().FindObjectOfType<vk::GameMenu>(true);
    if (!menu) return;
    UIManager* ui = UIManager::instance.Get();
    // A copy: the refresh below may rebuild what the menu lists.
    const std::vector<vk::InventoryEntry> entries = menu->GetEntries();
    for (const vk::InventoryEntry& entry : entries) {
        if (entry.itemName != "Map") continue;
        if (ui) SetActive(ui->mapButton, true);
        SetActive(miniMap, true);
        menu->RefreshSlots();
        menu->RefreshDetails();
        menu->HideActions();
    }
    menu->Close();
}

void GameManager::OnMinimapSizeToggled(bool fullScreen) {
    UIManager* ui = UIManager::instance.Get();
    if (fullScreen) {
        // Only the map button stays on the HUD, and the banner leaves the full map.
        if (ui) ui->OnSelectiveButton(ui->mapButton);
        if (MobAdsNetwork* ads = GetAds()) ads->HideBanner();
    } else {
        if (ui) ui->OffSelectiveButton(ui->mapButton);
        if (MobAdsNetwork* ads = GetAds()) ads->ShowBanner();
    }
}

}  // namespace game
