/*
 * Builds a fraction badge from one picture and two text boxes of fixed size laid over it. The two
 * texts come from static helpers that test the count the same way, so both sides turn into dashes
 * together. The badge has no update path: a new count needs a new node.
 */
#include "UI/UIAchievementNode.h"

#include "UI/TextBoxes.h"
#include "Util/UtilColor.h"
#include "engine/render/Sprite.h"
#include "engine/text/Label.h"

namespace layout {
constexpr float kFontSize = 36;
constexpr float kBoxSide = 40;  // each number sits centred in a 40 x 40 box
// The picture's separator runs from top right to bottom left: the count sits
// above left of it, the total below right.
const engine::Vec2 kCollectedPosition{-16, 9};
const engine::Vec2 kTotalPosition{19, -10};
constexpr int kTotal = 3;
}  // namespace layout

std::string UIAchievementNode::collectedText(int collected) {
    // Zero is a real count and shows "0"; there is no upper cap, so keeping within the total is up
    // to the caller.
    return collected < 0 ? "-" : std::to_string(collected);
}

std::string UIAchievementNode::totalText(int collected) {
    return collected < 0 ? "-" : std::to_string(layout::kTotal);
}

UIAchievementNode* UIAchievementNode::create(int collected) {
    auto* node = new UIAchievementNode();
    return engine::autoreleaseIfBuilt(node, node->initWithCount(collected));
}

bool UIAchievementNode::initWithCount(int collected) {
    if (!Node::init()) return false;
    addChild(engine::Sprite::create("ss_achievement.png"));
    const std::pair<std::string, engine::Vec2> numbers[] = {
        {collectedText(collected), layout::kCollectedPosition},
        {totalText(collected), layout::kTotalPosition},
    };
    // The picture was added first, so the numbers draw over it; it stays at the node's origin,
    // from which both offsets are measured.
    for (const auto& [text, position] : numbers) {
        auto* label = engine::Label::createWithTTF(text, TextBoxes::kFont, layout::kFontSize,
                                                   engine::Size(layout::kBoxSide, layout::kBoxSide),
                                                   engine::TextHAlignment::Center, engine::TextVAlignment::Center);
        if (!label) return false;
        label->setTextColor(UtilColor::getColorForHex(TextBoxes::kTextColor, 255));
        label->setPosition(position);
        addChild(label);
    }
    return true;
}
