#include "engine/ui/graphic.h"

namespace vk {

void Graphic::Reflect(TypeBuilder<Graphic>& t) {
    t.Field("color", &Graphic::color).Field("raycastTarget", &Graphic::raycastTarget);
}

void Image::Reflect(TypeBuilder<Image>& t) {
    t.Base<Graphic>().Field("sprite", &Image::sprite);
}

void Text::Reflect(TypeBuilder<Text>& t) {
    t.Base<Graphic>()
        .Field("text", &Text::text)
        .Field("fontSize", &Text::fontSize)
        .Field("alignment", &Text::alignment)
        .Field("wrap", &Text::wrap);
}

}  // namespace vk
