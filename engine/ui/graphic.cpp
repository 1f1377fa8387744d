/*
 * Registers the fields of the drawable UI components by name; the derived types name Graphic as
 * their base, so color and raycastTarget are listed once, and UiParticles is registered here too.
 */
#include "engine/ui/graphic.h"

#include "engine/ui/ui_particles.h"

namespace vk {

void Graphic::Reflect(TypeBuilder<Graphic>& t) {
    t.Field("color", &Graphic::color).Field("raycastTarget", &Graphic::raycastTarget);
}

void Image::Reflect(TypeBuilder<Image>& t) {
    t.Base<Graphic>().Field("sprite", &Image::sprite).Field("shape", &Image::shape);
}

void Text::Reflect(TypeBuilder<Text>& t) {
    t.Base<Graphic>()
        .Field("text", &Text::text)
        .Field("fontSize", &Text::fontSize)
        .Field("alignment", &Text::alignment)
        .Field("wrap", &Text::wrap);
}

void UiParticles::Reflect(TypeBuilder<UiParticles>& t) {
    t.Base<Graphic>().Field("size", &UiParticles::size).Field("fallSpeed", &UiParticles::fallSpeed);
}

}  // namespace vk
