#include "UI/UIReactionCrasyNode.h"

namespace layout {
// Offsets from the screen centre, and the range of the random scales.
const UIReactionGoodNode::MurmurLayout kMurmur{
    {{120, 370}, {-140, 300}, {60, 0}, {-100, -180}, {220, -270}}, 0.6f, 1.0f};
}  // namespace layout

UIReactionCrasyNode* UIReactionCrasyNode::create() {
    auto* reaction = new UIReactionCrasyNode();
    return engine::autoreleaseIfBuilt(reaction, reaction->initMurmur(layout::kMurmur));
}
