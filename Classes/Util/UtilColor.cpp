/*
 * Splits a packed number into colour bytes by shift and mask: 0xFF8000 gives 255, 128, 0.
 */
#include "Util/UtilColor.h"

engine::Color3B UtilColor::getColorForHex(int hex) {
    return {static_cast<uint8_t>((hex >> 16) & 0xFF), static_cast<uint8_t>((hex >> 8) & 0xFF),
            static_cast<uint8_t>(hex & 0xFF)};
}

engine::Color4B UtilColor::getColorForHex(int hex, unsigned char alpha) { return {getColorForHex(hex), alpha}; }
