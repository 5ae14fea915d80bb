#pragma once
// The murmur after a bad answer: three marks, drawn at 0.3 to 0.8 of their size.
#include "UI/UIReactionGoodNode.h"

class UIReactionBadNode : public UIReactionGoodNode {
public:
    // Three marks at the bad layout, each at its own random scale.
    static UIReactionBadNode* create();

private:
    UIReactionBadNode() = default;
};
