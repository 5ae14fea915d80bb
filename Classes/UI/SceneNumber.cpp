/*
 * Turns a zero-based stage index into label text, and shifts the digits of a label already built.
 */
#include "UI/SceneNumber.h"

#include "Util/UtilString.h"
#include "engine/text/Label.h"

namespace SceneNumber {

std::string text(int orderIndex) {
    return UtilString::format("scene %02d", orderIndex + 1);
}

void moveDigits(engine::Label* label, float dx, std::optional<engine::Color3B> color) {
    constexpr int kDigits = 2;
    // For "scene 01", eight letters long, this visits indices 6 and 7.
    for (int index = label->getStringLength() - kDigits; index < label->getStringLength(); ++index) {
        engine::Node* letter = label->getLetter(index);
        if (!letter) continue;
        // The shift adds to the current place, so a second call moves the digits further.
        letter->setPositionX(letter->getPositionX() + dx);
        if (color) letter->setColor(*color);
    }
}

}  // namespace SceneNumber
