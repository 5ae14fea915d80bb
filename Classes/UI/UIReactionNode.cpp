#include "UI/UIReactionNode.h"

#include "engine/app/Director.h"

bool UIReactionNode::init() {
    if (!Node::init()) return false;
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    setContentSize(visible);
    // The anchor stays at the bottom left, so the origin is the screen centre.
    setPosition(visible.width / 2, visible.height / 2);
    return true;
}

void UIReactionNode::start(const std::function<void()>&) {}

void UIReactionNode::stop(const std::function<void()>&) {}
