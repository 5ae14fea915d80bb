#include "UI/UIPlayOptionSprite.h"

#include "UI/TextBoxes.h"
#include "Util/UtilColor.h"
#include "engine/render/NineSliceSprite.h"
#include "engine/text/Label.h"

namespace layout {
// The mark's centre lies this far inside the card's top-right corner.
constexpr float kMarkInset = 30;
// The text block sits a little below the middle; the background's shadow lies under it.
const engine::Vec2 kText(0, TextBoxes::kCardTextOffsetY);
}  // namespace layout

namespace {
constexpr const char* kBackground = "play_option_bg.png";
constexpr const char* kMarkRead = "play_option_read.png";
constexpr const char* kMarkGameOver = "play_option_gameover.png";
}  // namespace

const engine::Size UIPlayOptionSprite::size(600, TextBoxes::kCardHeight);

UIPlayOptionSprite* UIPlayOptionSprite::create(const std::string& text, bool footprints, bool alreadySelected,
                                               bool isGameOver) {
    auto* card = new UIPlayOptionSprite();
    return engine::autoreleaseIfBuilt(card, card->init(text, footprints, alreadySelected, isGameOver));
}

bool UIPlayOptionSprite::init(const std::string& text, bool footprints, bool alreadySelected, bool isGameOver) {
    if (!engine::Sprite::init()) return false;
    // The origin is the card's centre: children are centred on it and scaling pivots there.
    setAnchorPoint(engine::Vec2(0, 0));

    auto* background = engine::NineSliceSprite::create(kBackground);
    background->setPreferredSize(size);
    background->setPosition(0, 0);
    addChild(background);
    setContentSize(background->getContentSize());

    if (footprints && alreadySelected) {
        auto* mark = engine::Sprite::create(isGameOver ? kMarkGameOver : kMarkRead);
        mark->setPosition(size.width / 2 - layout::kMarkInset, size.height / 2 - layout::kMarkInset);
        addChild(mark);
    }

    const TextBoxes::Box& box = TextBoxes::kCard;
    label = engine::Label::createWithTTF(text, TextBoxes::kFont, box.fontSize, engine::Size(box.width, 0),
                                         engine::TextHAlignment::Left, engine::TextVAlignment::Top);
    if (!label) return false;
    label->setLineHeight(box.lineHeight);
    label->setLineBreakWithoutSpace(box.breakWithoutSpace);
    label->setTextColor(UtilColor::getColorForHex(TextBoxes::kBalloonTextColor, 255));
    label->setPosition(layout::kText);
    addChild(label);
    return true;
}

const std::string& UIPlayOptionSprite::getText() const { return label->getString(); }
