/*
 * Lets the base class enter first, then starts the shared movement to the left, passing itself as
 * the transition to be finished.
 */
#include "Util/TransitionJumpZoomPush.h"

#include "Util/TransitionJumpZoom.h"

TransitionJumpZoomPush* TransitionJumpZoomPush::create(float duration, engine::Scene* scene) {
    auto* transition = new TransitionJumpZoomPush();
    return engine::autoreleaseIfBuilt(transition, transition->initWithDuration(duration, scene));
}

void TransitionJumpZoomPush::onEnter() {
    engine::TransitionScene::onEnter();
    TransitionJumpZoom::start(*this, TransitionJumpZoom::Direction::Left);
}
