#pragma once
// The stage's title plate: "scene NN" over the title, white on the plate
// picture. Its content size is the plate's.
#include <string>

#include "engine/scene/Node.h"

class UITitleHeaderNode : public engine::Node {
public:
    // `position` is the stage's place in the play order (shown plus 1).
    static UITitleHeaderNode* create(int position, const std::string& title);

protected:
    UITitleHeaderNode() = default;
    using engine::Node::init;
    bool init(int position, const std::string& title);
};
