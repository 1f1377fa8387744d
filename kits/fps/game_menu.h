#pragma once
// The inventory's game menu: a panel of item slots (each a button whose
// click calls Select(n), with a Text child for "Key x2"), a details view of
// the selected item, and its use and drop actions. The buttons are wired in
// the scene file (onClick -> GameMenu.Open, Select, UseSelected, DropSelected,
// Close); the command `menu` taps them as a finger would.
//
// Drop, in order: one item out of the inventory -> OnInventoryItemDropped(object)
// -> the object placed 1 m in front of the camera, switched on and tossed ->
// slots and details refreshed.

#include <string>
#include <vector>

#include "engine/core/reflection.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "kits/fps/inventory.h"

namespace vk {

class Interactor;

class GameMenu : public Component {
public:
    ObjectRef panel;               // required: shown while the menu is open
    Ref<Inventory> inventory;      // required
    Ref<Interactor> interactor;    // required: drops land in front of its camera
    std::vector<ObjectRef> slots;  // slot n shows entry n; unused slots are off
    Ref<Text> detailsName;         // the selected item's name
    Ref<Text> detailsCount;        // and how many
    ObjectRef actions;             // the use and drop buttons, shown with a selection
    Ref<Button> openButton, closeButton, useButton, dropButton;
    float dropDistance = 1;

    static void Reflect(TypeBuilder<GameMenu>& t);
    void Awake() override;

    void Open();
    void Close();
    bool IsOpen() const;
    // Selects entry n (a slot's click); out of range clears the selection.
    void Select(int n);
    // "" when nothing is selected.
    std::string GetSelectedItem() const;
    void UseSelected();
    void DropSelected();

    // The operations the game calls.
    const std::vector<InventoryEntry>& GetEntries() const;
    void Refresh();
    void RefreshSlots();
    void RefreshDetails();
    void HideActions();

private:
    int selected_ = -1;
};

}  // namespace vk
