#include "UI/UIReactionBadNode.h"

namespace layout {
// Offsets from the screen centre, and the range of the random scales.
const UIReactionGoodNode::MurmurLayout kMurmur{{{120, 250}, {-120, 0}, {100, -240}}, 0.3f, 0.8f};
}  // namespace layout

UIReactionBadNode* UIReactionBadNode::create() {
    auto* reaction = new UIReactionBadNode();
    return engine::autoreleaseIfBuilt(reaction, reaction->initMurmur(layout::kMurmur));
}
