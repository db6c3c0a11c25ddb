#pragma once

#include <QColor>
#include <QList>

// Colours that stay the same in both palettes, because something outside the theme fixes them:
// shadows, the white a scanner needs behind a QR code, an outside service's own colour, the
// grey of a photograph not there, and the painted pictures of the sign-in and welcome pages.
// Screens take them from here, so that no screen writes a colour of its own.
namespace fixedColors {

// The shadow under a raised card or bar; `alpha` of 255 is black.
inline QColor shadow(int alpha)
{
    return QColor(0, 0, 0, alpha);
}

// Behind a QR code, in light and dark alike.
inline QColor codeBackground()
{
    return QColor(0xFF, 0xFF, 0xFF);
}

// The dark squares of a QR code over its background, in light and dark alike.
inline QColor codeModules()
{
    return QColor(0x00, 0x00, 0x00);
}

// The chat service's green, on the button that opens it.
inline QColor chatGreen()
{
    return QColor(0x25, 0xD3, 0x66);
}

// The place of a photograph that has none.
inline QColor missingPhoto()
{
    return QColor(0x9E, 0x9E, 0x9E);
}

// The dining room painted beside the sign-in form: the warm wall, its lamps, a plate and its dish.
struct DiningRoomPicture {
    QColor wallTop{0x3A, 0x1F, 0x14};
    QColor wallMiddle{0x8C, 0x43, 0x1F};
    QColor wallBottom{0xD9, 0x8E, 0x3F};
    QList<QColor> lamps{QColor(255, 214, 150, 120), QColor(255, 180, 110, 90), QColor(255, 235, 200, 70)};
    QColor plateShadow{0, 0, 0, 50};
    QColor plateRim{250, 246, 238};
    QColor plateWell{236, 229, 216};
    QColor dishCentre{0xE0, 0x7A, 0x2E};
    QColor dishMiddle{0xB8, 0x4A, 0x1C};
    QColor dishEdge{0x7A, 0x8F, 0x3A};
    QColor floorShade{0, 0, 0, 110};
};

// The two colours of the charts' shares that the theme has no name for: an indigo and a blue,
// between its own accents, the same in light and dark.
inline QColor chartIndigo()
{
    return QColor(0x4A, 0x57, 0xC1);
}
inline QColor chartBlue()
{
    return QColor(0x3E, 0x8D, 0xD0);
}
// The share written on a chart's section too light for white (a light grey in the dark palette).
inline QColor chartInkOnLight()
{
    return QColor(0x14, 0x18, 0x1B);
}

// The wall of dishes behind the welcome pages: its background, the tiles' tones and the plates.
struct DishWallPicture {
    QColor background{0x24, 0x1A, 0x14};
    QList<QColor> tiles{QColor(0xC2, 0x5B, 0x2A), QColor(0x7A, 0x8F, 0x3A), QColor(0xE3, 0xA5, 0x4B),
                        QColor(0x8C, 0x3B, 0x2E), QColor(0xD8, 0xC3, 0x9C), QColor(0x4E, 0x6E, 0x5D),
                        QColor(0xB0, 0x7A, 0x4C), QColor(0xE0, 0x7A, 0x5F), QColor(0x6B, 0x4A, 0x3A),
                        QColor(0xCF, 0x9F, 0x6B), QColor(0x9C, 0x5A, 0x3C)};
    QColor plate{255, 250, 240, 200};
    QColor floorShade{0, 0, 0, 140};
};

} // namespace fixedColors
