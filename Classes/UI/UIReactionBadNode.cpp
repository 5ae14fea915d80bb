#include "UI/UIReactionBadNode.h"

const UIReactionGoodNode::MurmurLayout UIReactionBadNode::kLayout{{{120, 250}, {-120, 0}, {100, -240}}, 0.3f, 0.8f};

UIReactionBadNode* UIReactionBadNode::create() {
    auto* reaction = new UIReactionBadNode();
    return engine::autoreleaseIfBuilt(reaction, reaction->initMurmur(kLayout));
}
