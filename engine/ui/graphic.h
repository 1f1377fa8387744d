#pragma once
// Things the UI draws: panels and images (a colour, an optional picture) and
// texts. A graphic that is a raycast target takes the pointer: a panel that
// covers the screen blocks whatever lies under it.

#include <string>

#include "engine/core/reflection.h"

namespace vk {

class Graphic : public Component {
public:
    Color color{1, 1, 1, 1};
    bool raycastTarget = true;

    static void Reflect(TypeBuilder<Graphic>& t);
};

// The outline of a plain panel. Hit tests take the whole rect whatever the
// shape, as a thumb a little off a round button still presses it.
enum class ImageShape : uint8_t {
    Rectangle,
    Rounded,  // corners rounded by a quarter of the shorter side, at most 28 reference units
    Circle,   // the largest circle that fits the rect, at its centre
    Ring,     // that circle's outline, an eighth of the shorter side thick
};

// A panel or a picture. Without a sprite it is a plain panel of its colour
// and shape; a sprite (its alpha kept) is tinted by the colour.
class Image : public Graphic {
public:
    std::string sprite;  // a picture in assets/images, by name; empty: a plain panel
    ImageShape shape = ImageShape::Rectangle;

    static void Reflect(TypeBuilder<Image>& t);
};

enum class TextAnchor : uint8_t {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

class Text : public Graphic {
public:
    std::string text;
    int fontSize = 28;  // reference-resolution pixels
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool wrap = true;  // break lines at the rect's width; off: one line that may overflow

    Text() { raycastTarget = false; }
    static void Reflect(TypeBuilder<Text>& t);
};

}  // namespace vk
