#pragma once
// The evaluator on the result screen, carrying the stage's ending counter.
// Its content size is the picture's.
#include "engine/scene/Node.h"

class UIHyoukaManNode : public engine::Node {
public:
    // `collected`: the stage's endings collected so far, 0 to 3.
    static UIHyoukaManNode* create(int collected);

protected:
    UIHyoukaManNode() = default;
    bool initWithCount(int collected);
};
