#pragma once
// The murmur after a crazy answer: five marks, drawn at 0.6 to 1.0 of their size.
#include "UI/UIReactionGoodNode.h"

class UIReactionCrasyNode : public UIReactionGoodNode {
public:
    // Five marks at the crazy layout, each at its own random scale.
    static UIReactionCrasyNode* create();

private:
    UIReactionCrasyNode() = default;
};
