/*
 * Lets the base class enter first, then starts the shared movement to the right, passing itself as
 * the transition to be finished.
 */
#include "Util/TransitionJumpZoomBack.h"

#include "Util/TransitionJumpZoom.h"

TransitionJumpZoomBack* TransitionJumpZoomBack::create(float duration, engine::Scene* scene) {
    auto* transition = new TransitionJumpZoomBack();
    return engine::autoreleaseIfBuilt(transition, transition->initWithDuration(duration, scene));
}

void TransitionJumpZoomBack::onEnter() {
    engine::TransitionScene::onEnter();
    TransitionJumpZoom::start(*this, TransitionJumpZoom::Direction::Right);
}
