/*
 * Builds a speech balloon from a picture and a wrapped text, then pops it open and shut with scale
 * actions. The side chosen at creation sets both the picture and the anchor, so the balloon scales
 * around its tail. A new balloon has scale zero and stays unseen until show() runs; hide() shrinks
 * it and takes it out of the scene, so it serves one appearance.
 */
#include "UI/UIFukidashiNode.h"

#include "UI/TextBoxes.h"
#include "Util/UtilColor.h"
#include "engine/action/Actions.h"
#include "engine/render/Sprite.h"
#include "engine/text/Label.h"

namespace layout {
// The anchor lies on the bottom edge at the tip of the tail.
constexpr engine::Vec2 kLeftAnchor{0.2f, 0};
// Anchors are fractions of the picture size: on a picture 300 wide, the left, centre and right
// tips would lie at 60, 150 and 240.
constexpr engine::Vec2 kCenterAnchor{0.5f, 0};
constexpr engine::Vec2 kRightAnchor{0.8f, 0};
constexpr float kOvershootScale = 1.1f;
constexpr float kOvershootSeconds = 0.15f;
constexpr float kSettleSeconds = 0.05f;
constexpr float kHideSeconds = 0.1f;
}  // namespace layout

UIFukidashiNode* UIFukidashiNode::create(std::string text, kHorizontal horizontal) {
    auto* balloon = new UIFukidashiNode();
    return engine::autoreleaseIfBuilt(balloon, balloon->initBalloon(text, horizontal));
}

bool UIFukidashiNode::initBalloon(const std::string& text, kHorizontal horizontal) {
    if (!Node::init()) return false;
    // The centre balloon is the default, kept for a value that is neither Left nor Right.
    const char* pictureName = "play_fukidashi_center.png";
    engine::Vec2 anchor = layout::kCenterAnchor;
    if (horizontal == Left) {
        pictureName = "play_fukidashi_left.png";
        anchor = layout::kLeftAnchor;
    } else if (horizontal == Right) {
        pictureName = "play_fukidashi_right.png";
        anchor = layout::kRightAnchor;
    }
    setAnchorPoint(anchor);

    auto* picture = engine::Sprite::create(pictureName);
    const engine::Size size = picture->getContentSize();
    // Children are placed from the node's lower left corner, so half the size centres the picture
    // within the content size set below.
    picture->setPosition(size.width / 2, size.height / 2);
    addChild(picture);
    setContentSize(size);

    const TextBoxes::Box box = TextBoxes::balloon(size.width);
    auto* label = engine::Label::createWithTTF("", TextBoxes::kFont, box.fontSize, engine::Size(0, 0),
                                               engine::TextHAlignment::Left, engine::TextVAlignment::Top);
    if (!label) return false;
    label->setHorizontalAlignment(engine::TextHAlignment::Left);
    // Height 0 leaves the text block as tall as its wrapped lines need.
    label->setDimensions(box.width, 0);
    label->setLineHeight(box.lineHeight);
    label->setString(text);
    label->setLineBreakWithoutSpace(box.breakWithoutSpace);
    label->setTextColor(UtilColor::getColorForHex(TextBoxes::kBalloonTextColor, 255));
    label->setPosition(size.width / 2, size.height / 2 + TextBoxes::kBalloonLift);
    addChild(label);

    // The opening action scales up from this zero.
    setScale(0);
    return true;
}

void UIFukidashiNode::show(const std::function<void()>& callback) {
    // The callback runs once the balloon has settled at its normal size, 0.15 + 0.05 = 0.2 seconds
    // after the start.
    runAction(engine::Sequence::create({
        engine::ScaleTo::create(layout::kOvershootSeconds, layout::kOvershootScale),
        engine::ScaleTo::create(layout::kSettleSeconds, 1),
        engine::CallFunc::create(callback),
    }));
}

void UIFukidashiNode::hide(const std::function<void()>& callback) {
    // The callback comes before the removal, so the balloon is still in the scene, at scale zero,
    // while it runs.
    runAction(engine::Sequence::create({
        engine::ScaleTo::create(layout::kHideSeconds, 0),
        engine::CallFunc::create(callback),
        engine::RemoveSelf::create(),
    }));
}
