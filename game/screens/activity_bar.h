#pragma once
// The sweep of a loading panel's bar: the element (anchored to a fraction of
// its track, the bar) slides from the track's left end to its right end and
// back, once every `period` seconds of real time, for as long as the panel is
// up. It says the switch is on its way without promising when it comes.

#include "engine/core/reflection.h"

namespace game {

class ActivityBar : public vk::Component {
public:
    float period = 1.4f;  // seconds for one sweep there and back

    static void Reflect(vk::TypeBuilder<ActivityBar>& t);

    void OnEnable() override;
    void Update() override;

    // Where the element's left edge sits, as a fraction of the free part of
    // the track (0 at the left end, 1 at the right end), `seconds` into the sweep.
    static float GetPlace(float seconds, float period);

private:
    float width_ = -1;  // of the element, as a fraction of the track; read at the first enable
    float seconds_ = 0;
};

}  // namespace game
