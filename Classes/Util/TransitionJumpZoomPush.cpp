#include "Util/TransitionJumpZoomPush.h"

#include "Util/TransitionJumpZoom.h"

TransitionJumpZoomPush* TransitionJumpZoomPush::create(float duration, engine::Scene* scene) {
    auto* transition = new TransitionJumpZoomPush();
    if (transition->initWithDuration(duration, scene)) {
        transition->autorelease();
        return transition;
    }
    transition->release();
    return nullptr;
}

void TransitionJumpZoomPush::onEnter() {
    engine::TransitionScene::onEnter();
    TransitionJumpZoom::start(*this, TransitionJumpZoom::Direction::Left);
}
