#pragma once
// A speech balloon showing one whole line of the script inside a picture of
// fixed size. Its anchor is the tip of the tail, so the caller places it by
// that point and it pops in and shrinks away about it.
#include <functional>
#include <string>

#include "engine/scene/Node.h"

class UIFukidashiNode : public engine::Node {
public:
    // Where the tail points; any value other than Left or Right gives the centre balloon.
    enum kHorizontal : int { Left = 0, Center = 1, Right = 2 };

    // A balloon showing `text`, at scale 0 until shown; nullptr when the font is missing.
    static UIFukidashiNode* create(std::string text, kHorizontal horizontal);

    // Pops in (to 1.1 over 0.15 s, then 1.0 over 0.05 s), then calls `callback`.
    void show(const std::function<void()>& callback);
    // Shrinks to 0 over 0.1 s, calls `callback`, then removes itself from its parent.
    void hide(const std::function<void()>& callback);

private:
    UIFukidashiNode() = default;
    bool initBalloon(const std::string& text, kHorizontal horizontal);
};
