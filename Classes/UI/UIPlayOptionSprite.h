#pragma once
// One answer card: a stretched background, the answer text and, when
// footprints are on, a mark on an answer chosen in an earlier run. Every child
// is centred on the card's origin, so the card is placed (and scales) by its centre.
#include <string>

#include "engine/render/Sprite.h"

namespace engine {
class Label;
}  // namespace engine

class UIPlayOptionSprite : public engine::Sprite {
public:
    // The size of every card, in design units.
    static const engine::Size size;

    // A card showing `text`; the mark shows only when `footprints` and
    // `alreadySelected` are both true, the game-over mark for `isGameOver`.
    static UIPlayOptionSprite* create(const std::string& text, bool footprints, bool alreadySelected,
                                      bool isGameOver);

    // The answer text shown.
    const std::string& getText() const;

protected:
    UIPlayOptionSprite() = default;
    using engine::Sprite::init;
    bool init(const std::string& text, bool footprints, bool alreadySelected, bool isGameOver);

    engine::Label* label = nullptr;
};
