#include "UI/UITitleHeaderNode.h"

UITitleHeaderNode* UITitleHeaderNode::create(int position, const std::string& title) {
    auto* node = new UITitleHeaderNode();
    return engine::autoreleaseIfBuilt(node, node->init(position, title));
}

bool UITitleHeaderNode::init(int, const std::string&) { return engine::Node::init(); }
