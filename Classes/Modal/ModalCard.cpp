/*
 * Moves cards in and out with actions run on the card itself, and builds the modals' text labels.
 * Each motion ends by calling the function it was given, which is where a modal continues its own
 * sequence.
 */
#include "Modal/ModalCard.h"

#include "Util/UtilColor.h"
#include "engine/action/Actions.h"
#include "engine/action/Ease.h"
#include "engine/app/Director.h"

namespace ModalCard {

namespace {
float screenTop() { return engine::Director::getInstance()->getVisibleSize().height; }
}  // namespace

void dropIn(engine::Node* card, float landingY, std::function<void()> landed) {
    // With a centred anchor, a card 600 high on a 1136-high screen starts at 1736 and leaves at
    // 1436, where its bottom edge just touches the top of the screen.
    card->setPositionY(screenTop() + card->getContentSize().height);
    card->runAction(engine::Sequence::create({
        engine::EaseBounceOut::create(
            engine::MoveTo::create(kDropTime, engine::Vec2(card->getPositionX(), landingY))),
        engine::CallFunc::create(std::move(landed)),
    }));
}

void liftOut(engine::Node* card, std::function<void()> gone) {
    card->runAction(engine::Sequence::create({
        engine::MoveTo::create(kLeaveTime,
                               engine::Vec2(card->getPositionX(), screenTop() + card->getContentSize().height / 2)),
        engine::CallFunc::create(std::move(gone)),
    }));
}

engine::Label* textLabel(const std::string& text, const TextBoxes::Box& box) {
    // Height 0 leaves the label free to grow with its lines, so callers can read the resulting
    // height and lay out around it.
    auto* label = engine::Label::createWithTTF(text, TextBoxes::kFont, box.fontSize, engine::Size(box.width, 0),
                                               engine::TextHAlignment::Center);
    if (!label) return nullptr;
    if (box.lineHeight > 0) label->setLineHeight(box.lineHeight);
    label->setLineBreakWithoutSpace(box.breakWithoutSpace);
    label->setTextColor(UtilColor::getColorForHex(TextBoxes::kTextColor, 255));
    return label;
}

}  // namespace ModalCard
