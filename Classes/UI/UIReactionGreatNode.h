#pragma once
// The cheer after a great answer: a flickering background flip-book and two
// shaking exclamation pictures, the second popping up a random moment later.
#include <functional>

#include "UI/UIReactionNode.h"
#include "engine/render/Sprite.h"

class UIReactionGreatNode : public UIReactionNode {
public:
    // The three pictures, hidden until start().
    static UIReactionGreatNode* create();

    // Starts the flip-book and the shakes; `callback` after 0.5 s.
    void start(const std::function<void()>& callback) override;
    // At once: calls `callback`, stops the loops and removes the node.
    void stop(const std::function<void()>& callback) override;

private:
    UIReactionGreatNode() = default;
    bool initGreat();
    static void runShake(engine::Sprite* sprite);

    engine::Sprite* background = nullptr;
    engine::Sprite* waaa0 = nullptr;
    engine::Sprite* waaa1 = nullptr;
};
