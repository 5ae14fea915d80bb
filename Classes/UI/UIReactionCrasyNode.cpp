#include "UI/UIReactionCrasyNode.h"

const UIReactionGoodNode::MurmurLayout UIReactionCrasyNode::kLayout{
    {{120, 370}, {-140, 300}, {60, 0}, {-100, -180}, {220, -270}}, 0.6f, 1.0f};

UIReactionCrasyNode* UIReactionCrasyNode::create() {
    auto* reaction = new UIReactionCrasyNode();
    return engine::autoreleaseIfBuilt(reaction, reaction->initMurmur(kLayout));
}
