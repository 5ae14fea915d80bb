/*
 * Hands over from one scene to another. Both are held by reference and not added as children, so
 * enter, exit, cleanup and drawing are forwarded to them by hand. The cross-fade's onEnter starts
 * an action that moves the progress from 0 to 1 and then calls finish().
 */
#include "engine/scene/Transition.h"

#include "engine/action/Actions.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"

namespace engine {

TransitionScene::~TransitionScene() = default;

bool TransitionScene::initWithDuration(float duration, Scene* in) {
    if (!in) {
        log("transition: no incoming scene");
        return false;
    }
    if (!Scene::init()) return false;
    inScene_ = in;
    duration_ = duration;
    return true;
}

void TransitionScene::onEnter() {
    Scene::onEnter();
    if (outScene_) outScene_->onExitTransitionDidStart();
    inScene_->onEnter();
}

void TransitionScene::onExit() {
    Scene::onExit();
    if (outScene_) {
        // Exit comes before cleanup, and the reference goes last because it may be what keeps the
        // scene alive.
        outScene_->onExit();
        outScene_->cleanup();
        outScene_.reset();
    }
    // Torn down before the end: the incoming scene never got to run.
    if (!finished_ && inScene_->isRunning()) inScene_->onExit();
}

void TransitionScene::cleanup() {
    Scene::cleanup();
    // After a finished transition the incoming scene goes on to run, so it must not be cleaned up
    // here.
    if (!finished_) inScene_->cleanup();
}

void TransitionScene::finish() {
    // A repeated call must not reset the frame of a scene that has since moved on.
    if (finished_) return;
    finished_ = true;
    // What the transition did to the incoming scene's frame must not outlive it.
    inScene_->setPosition(Vec2());
    inScene_->setScale(1.0f);
    inScene_->setRotation(0.0f);
    inScene_->setVisible(true);
}

void TransitionScene::visit(Renderer& renderer, const AffineTransform& parentTransform) {
    if (outScene_) outScene_->visit(renderer, parentTransform);
    inScene_->visit(renderer, parentTransform);
}

TransitionCrossFade* TransitionCrossFade::create(float duration, Scene* in) {
    auto* transition = new TransitionCrossFade();
    return autoreleaseIfBuilt(transition, transition->initWithDuration(duration, in));
}

void TransitionCrossFade::onEnter() {
    TransitionScene::onEnter();
    progress_ = 0.0f;
    runAction(Sequence::create({
        ActionFloat::create(getDuration(), 0.0f, 1.0f, [this](float progress) { progress_ = progress; }),
        CallFunc::create([this] { finish(); }),
    }));
}

}  // namespace engine
