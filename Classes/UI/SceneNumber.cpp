#include "UI/SceneNumber.h"

#include <cstdio>

#include "engine/text/Label.h"

namespace SceneNumber {

std::string text(int orderIndex) {
    char number[32];
    std::snprintf(number, sizeof number, "scene %02d", orderIndex + 1);
    return number;
}

void moveDigits(engine::Label* label, float dx, std::optional<engine::Color3B> color) {
    constexpr int kDigits = 2;
    for (int index = label->getStringLength() - kDigits; index < label->getStringLength(); ++index) {
        engine::Node* letter = label->getLetter(index);
        if (!letter) continue;
        letter->setPositionX(letter->getPositionX() + dx);
        if (color) letter->setColor(*color);
    }
}

}  // namespace SceneNumber
