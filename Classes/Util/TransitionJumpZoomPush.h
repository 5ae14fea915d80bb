#pragma once
// Going forward (title to stage list): the screens hop to the left.
#include "engine/scene/Transition.h"

class TransitionJumpZoomPush : public engine::TransitionScene {
public:
    // A transition of `duration` seconds to `scene`, or nullptr.
    static TransitionJumpZoomPush* create(float duration, engine::Scene* scene);
    void onEnter() override;

protected:
    TransitionJumpZoomPush() = default;
};
