#pragma once
// The murmur after a bad answer: three marks, drawn at 0.3 to 0.8 of their size.
#include "UI/UIReactionGoodNode.h"

class UIReactionBadNode : public UIReactionGoodNode {
public:
    static const MurmurLayout kLayout;

    // nullptr when the mark's picture is missing.
    static UIReactionBadNode* create();

private:
    UIReactionBadNode() = default;
};
