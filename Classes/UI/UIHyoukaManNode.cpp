/*
 * Puts the ending counter over the evaluator's picture by adding it second, and takes the node's
 * size from the picture alone.
 */
#include "UI/UIHyoukaManNode.h"

#include "UI/UIAchievementNode.h"
#include "engine/render/Sprite.h"

namespace layout {
// The counter sits on the evaluator's board, a little above his middle.
const engine::Vec2 kCounterPosition{0, 17};
}  // namespace layout

UIHyoukaManNode* UIHyoukaManNode::create(int collected) {
    auto* node = new UIHyoukaManNode();
    return engine::autoreleaseIfBuilt(node, node->initWithCount(collected));
}

bool UIHyoukaManNode::initWithCount(int collected) {
    if (!Node::init()) return false;
    auto* picture = engine::Sprite::create("result_hyoukaman.png");
    auto* counter = UIAchievementNode::create(collected);
    // A counter that can't be built fails the whole node, before either child is attached.
    if (!counter) return false;
    addChild(picture);
    counter->setPosition(layout::kCounterPosition);
    addChild(counter);
    setContentSize(picture->getContentSize());
    return true;
}
