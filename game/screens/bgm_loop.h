#pragma once
// The menu music holder: a scene object tagged "BGMLoop" with the music's
// audio source, kept through scene loads so that the music plays on from
// screen to screen. The menus play and pause `BGM`; level selection destroys
// its object when a level is chosen. A second holder, brought by a menu scene
// loaded while the first lives, is removed. The holder never starts or stops
// the music itself.

#include "engine/audio/audio_source.h"
#include "engine/core/reflection.h"

namespace game {

class BGMLoop : public vk::Component {
public:
    // The source of the holder the menus use; empty until one is made, and
    // again once its object is destroyed.
    static vk::Ref<vk::AudioSource> BGM;

    static void Reflect(vk::TypeBuilder<BGMLoop>& t);

    void Awake() override;
};

}  // namespace game
