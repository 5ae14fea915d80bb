/*
 * Stacks the head picture over the body, both at the node's origin, and takes the node's size from
 * the body alone.
 */
#include "UI/UIMicManNode.h"

#include "engine/render/Sprite.h"

UIMicManNode* UIMicManNode::create() {
    auto* node = new UIMicManNode();
    return engine::autoreleaseIfBuilt(node, node->init());
}

bool UIMicManNode::init() {
    if (!Node::init()) return false;
    auto* body = engine::Sprite::create("result_micman.png");
    addChild(body);
    addChild(engine::Sprite::create("result_micman_head.png"));
    setContentSize(body->getContentSize());
    return true;
}
