#pragma once
// Colours from hexadecimal 0xRRGGBB numbers.
#include "engine/base/Types.h"

class UtilColor {
public:
    // Red from bits 16-23, green 8-15, blue 0-7.
    static engine::Color3B getColorForHex(int hex);
    static engine::Color4B getColorForHex(int hex, unsigned char alpha);
};
