/*
 * Builds the title plate as one picture with two centred labels as its children. create() hands
 * the new node to init(), which loads the picture, takes the node's size from it, makes both
 * labels through plateLabel() and places them relative to the plate's middle. Opacity is passed on
 * from node to picture to labels, so fading the node fades the whole plate.
 */
#include "UI/UITitleHeaderNode.h"

#include "UI/SceneNumber.h"
#include "UI/TextBoxes.h"
#include "engine/render/Sprite.h"
#include "engine/text/Label.h"

namespace layout {
constexpr float kLabelHeight = 35;
// Both labels hang from their top edge: the number above the plate's middle, the title below it.
constexpr float kNumberY = 24;
constexpr float kTitleY = -12;
// The digits sit a little tighter against "scene".
constexpr float kDigitShift = -8;
}  // namespace layout

UITitleHeaderNode* UITitleHeaderNode::create(int position, const std::string& title) {
    auto* node = new UITitleHeaderNode();
    return engine::autoreleaseIfBuilt(node, node->init(position, title));
}

namespace {
engine::Label* plateLabel(const std::string& text, float width) {
    engine::Label* label = engine::Label::createWithTTF(text, TextBoxes::kFont, TextBoxes::kPlateTitle.fontSize,
                                                        engine::Size(width, layout::kLabelHeight),
                                                        engine::TextHAlignment::Center, engine::TextVAlignment::Top);
    if (!label) return nullptr;
    label->setLineBreakWithoutSpace(true);
    label->setTextColor(engine::Color4B(engine::Color3B::WHITE, 255));
    return label;
}
}  // namespace

bool UITitleHeaderNode::init(int position, const std::string& title) {
    if (!engine::Node::init()) return false;
    setCascadeOpacityEnabled(true);
    engine::Sprite* frame = engine::Sprite::create("sd_title_frame.png");
    // Needed as well as the setting on the node: without it a fade would reach the picture but
    // stop before the labels.
    frame->setCascadeOpacityEnabled(true);
    addChild(frame);
    const engine::Size size = frame->getContentSize();
    setContentSize(size);

    engine::Label* number = plateLabel(SceneNumber::text(position), size.width);
    engine::Label* titleLabel = plateLabel(title, size.width);
    // One failed label fails the whole init, before either of them is placed or attached.
    if (!number || !titleLabel) return false;
    number->setPosition(size.width / 2, size.height / 2 + layout::kNumberY);
    frame->addChild(number);
    SceneNumber::moveDigits(number, layout::kDigitShift);
    titleLabel->setPosition(size.width / 2, size.height / 2 + layout::kTitleY);
    frame->addChild(titleLabel);
    return true;
}
