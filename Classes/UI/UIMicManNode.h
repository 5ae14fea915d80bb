#pragma once
// The man with the microphone on the result screen: body, then head over it.
// Its content size is the body's.
#include "engine/scene/Node.h"

class UIMicManNode : public engine::Node {
public:
    static UIMicManNode* create();

protected:
    UIMicManNode() = default;
    bool init() override;
};
