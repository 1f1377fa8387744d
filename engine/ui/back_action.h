#pragma once
// What the back key (Escape, a phone's back key, a controller's B) does on a
// screen or a panel: it presses the on-screen button that backs out of it, the
// dialog's close or the screen's Back. Set on the panel in the scene file; the
// topmost shown panel that has one takes the key. One without a button takes
// the key and does nothing (a loading panel: the switch is already on its way);
// where no shown panel has one (the splash, the main menu), the key does nothing.

#include "engine/core/ref.h"
#include "engine/core/reflection.h"
#include "engine/ui/button.h"

namespace vk {

class BackAction : public Component {
public:
    Ref<Button> button;

    static void Reflect(TypeBuilder<BackAction>& t);

    // Clicks the button, as a finger would: nothing when it is hidden or not interactable.
    void Press();
};

}  // namespace vk
