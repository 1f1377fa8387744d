/*
 * Draws the inventory's entries into slot objects and keeps one selected index, on which the
 * details view and the use and drop actions depend. Entries are read from the Inventory each time
 * and not cached, so the index may outlive the entry it was chosen for and is checked again on
 * use. Refresh redraws slots and details together; Open and DropSelected end with it.
 */
#include "kits/fps/game_menu.h"

#include "engine/core/world.h"
#include "kits/fps/fps_hooks.h"
#include "kits/fps/interactable.h"

namespace vk {

void GameMenu::Reflect(TypeBuilder<GameMenu>& t) {
    t.Field("panel", &GameMenu::panel)
        .Field("inventory", &GameMenu::inventory)
        .Field("interactor", &GameMenu::interactor)
        .Field("slots", &GameMenu::slots)
        .Field("detailsName", &GameMenu::detailsName)
        .Field("detailsCount", &GameMenu::detailsCount)
        .Field("actions", &GameMenu::actions)
        .Field("openButton", &GameMenu::openButton)
        .Field("closeButton", &GameMenu::closeButton)
        .Field("useButton", &GameMenu::useButton)
        .Field("dropButton", &GameMenu::dropButton)
        .Field("dropDistance", &GameMenu::dropDistance)
        .Required("panel")
        .Required("inventory")
        .Required("interactor")
        .Method("Open", &GameMenu::Open)
        .Method("Close", &GameMenu::Close)
        .Method("Select", &GameMenu::Select)
        .Method("UseSelected", &GameMenu::UseSelected)
        .Method("DropSelected", &GameMenu::DropSelected)
        .Method("Refresh", &GameMenu::Refresh)
        .Method("HideActions", &GameMenu::HideActions);
}

void GameMenu::Awake() {
    // Starts closed, whatever state the scene gave the panel.
    if (GameObject* p = panel.Get()) p->SetActive(false);
}

bool GameMenu::IsOpen() const {
    GameObject* p = panel.Get();
    // The panel's own active flag is the open state, so switching the panel elsewhere also changes
    // the answer.
    return p && p->IsActiveSelf();
}

void GameMenu::Open() {
    // Cleared before Refresh, so the details come up empty and the actions hidden.
    selected_ = -1;
    if (GameObject* p = panel.Get()) p->SetActive(true);
    Refresh();
}

void GameMenu::Close() {
    selected_ = -1;
    if (GameObject* p = panel.Get()) p->SetActive(false);
}

const std::vector<InventoryEntry>& GameMenu::GetEntries() const {
    // Gives the returned reference something lasting to point at when there is no inventory.
    static const std::vector<InventoryEntry> none;
    Inventory* inv = inventory.Get();
    return inv ? inv->GetEntries() : none;
}

void GameMenu::Select(int n) {
    // With 3 entries, 0 to 2 select; -1 and 3 both clear the selection.
    selected_ = n >= 0 && n < static_cast<int>(GetEntries().size()) ? n : -1;
    RefreshDetails();
}

std::string GameMenu::GetSelectedItem() const {
    const auto& entries = GetEntries();
    // Checked again here because the list may have shrunk since Select.
    return selected_ >= 0 && selected_ < static_cast<int>(entries.size())
               ? entries[static_cast<size_t>(selected_)].itemName
               : std::string();
}

void GameMenu::UseSelected() {
    if (GetSelectedItem().empty()) return;
    // Only raises the hook, which is not told the item: the listener can ask GetSelectedItem, and
    // nothing leaves the inventory here.
    if (FpsHooks* hooks = GetFpsHooks(GetWorld())) hooks->OnInventoryUse();
}

void GameMenu::DropSelected() {
    // A copy of the name, so it stays valid however TakeOne changes the entries.
    const std::string item = GetSelectedItem();
    Inventory* inv = inventory.Get();
    if (item.empty() || !inv) return;
    GameObject* object = inv->TakeOne(item);
    if (object) {
        if (FpsHooks* hooks = GetFpsHooks(GetWorld())) hooks->OnInventoryItemDropped(*object);
        Interactor* hands = interactor.Get();
        // The hook has just run and may have destroyed the object, hence the check before placing
        // it.
        if (hands && !object->IsDestroyed()) hands->PlaceInFront(*object, dropDistance);
    }
    // The index stays where it is while it still fits. If 3 entries become 2, index 2 is cleared,
    // while index 1 stays and selects whatever entry is now there.
    if (selected_ >= static_cast<int>(GetEntries().size())) selected_ = -1;
    Refresh();
}

void GameMenu::Refresh() {
    RefreshSlots();
    RefreshDetails();
}

void GameMenu::RefreshSlots() {
    const auto& entries = GetEntries();
    // Entries beyond the last slot are not drawn: with 4 slots and 6 entries, the first 4 show.
    for (size_t n = 0; n < slots.size(); ++n) {
        GameObject* slot = slots[n].Get();
        if (!slot) continue;
        const bool used = n < entries.size();
        slot->SetActive(used);
        if (!used) continue;
        if (Text* text = slot->GetComponentInChildren<Text>(true)) {
            const InventoryEntry& e = entries[n];
            text->text = e.count > 1 ? e.itemName + " x" + std::to_string(e.count) : e.itemName;
        }
    }
}

void GameMenu::RefreshDetails() {
    const std::string item = GetSelectedItem();
    if (Text* name = detailsName.Get()) name->text = item;
    // The inventory is used unchecked here: a non-empty item can only have come from its entries.
    if (Text* count = detailsCount.Get())
        count->text =
            item.empty() ? std::string() : "Count: " + std::to_string(inventory->GetCount(item));
    if (GameObject* a = actions.Get()) a->SetActive(!item.empty());
}

void GameMenu::HideActions() {
    // Leaves the selection alone, so the next RefreshDetails with an item selected shows the
    // actions again.
    if (GameObject* a = actions.Get()) a->SetActive(false);
}

}  // namespace vk
