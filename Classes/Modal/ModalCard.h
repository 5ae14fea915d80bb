#pragma once
// What the card modals share: the card falls from just above the screen and
// bounces onto its place, it leaves by rising out of the top, and its texts
// are centred, wrapped labels in the game's font.
#include <functional>
#include <string>

#include "UI/TextBoxes.h"
#include "engine/scene/Node.h"
#include "engine/text/Label.h"

namespace ModalCard {

constexpr float kDropTime = 0.8f;   // seconds of the fall, bounces included
constexpr float kLeaveTime = 0.2f;  // seconds of the rise, no ease

// Puts `card` one card height above the screen's top, lets it fall to
// `landingY` and then runs `landed`.
void dropIn(engine::Node* card, float landingY, std::function<void()> landed);
// Moves `card` up until its centre reaches the screen's top edge plus half its
// height, then runs `gone`.
void liftOut(engine::Node* card, std::function<void()> gone);

// `text` centred in `box` (free height), in the usual text colour; nullptr
// when the font cannot be loaded.
engine::Label* textLabel(const std::string& text, const TextBoxes::Box& box);

}  // namespace ModalCard
