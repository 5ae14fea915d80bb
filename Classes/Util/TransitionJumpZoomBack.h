#pragma once
// Going back to the stage list: the screens hop to the right.
#include "engine/scene/Transition.h"

class TransitionJumpZoomBack : public engine::TransitionScene {
public:
    // A transition of `duration` seconds to `scene`, or nullptr.
    static TransitionJumpZoomBack* create(float duration, engine::Scene* scene);
    void onEnter() override;

protected:
    TransitionJumpZoomBack() = default;
};
