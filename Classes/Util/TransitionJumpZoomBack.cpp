#include "Util/TransitionJumpZoomBack.h"

#include "Util/TransitionJumpZoom.h"

TransitionJumpZoomBack* TransitionJumpZoomBack::create(float duration, engine::Scene* scene) {
    auto* transition = new TransitionJumpZoomBack();
    if (transition->initWithDuration(duration, scene)) {
        transition->autorelease();
        return transition;
    }
    transition->release();
    return nullptr;
}

void TransitionJumpZoomBack::onEnter() {
    engine::TransitionScene::onEnter();
    TransitionJumpZoom::start(*this, TransitionJumpZoom::Direction::Right);
}
