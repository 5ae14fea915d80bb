/*
 * Runs one action sequence on each scene, timed in quarters of the duration, so the outgoing scene
 * has left before the incoming one moves. The last action finishes the transition.
 */
#include "Util/TransitionJumpZoom.h"

#include "engine/action/Actions.h"
#include "engine/app/Director.h"

namespace {
constexpr float kZoomedScale = 0.8f;
constexpr int kHops = 2;
}  // namespace

void TransitionJumpZoom::start(engine::TransitionScene& transition, Direction direction) {
    engine::Scene* in = transition.getInScene();
    engine::Scene* out = transition.getOutScene();
    const float width = engine::Director::getInstance()->getWinSize().width;
    const float d = transition.getDuration();
    // The incoming scene starts on the side the screens travel from.
    const float travel = direction == Direction::Right ? width : -width;

    in->setScale(kZoomedScale);
    // Going right, the scene starts at -width and the jump of +width lands it on 0.
    in->setPosition(-travel, 0);
    in->setAnchorPoint(engine::Vec2(0.5f, 0.5f));

    // Makes a new action at each call, since a running action keeps the state of one target.
    auto jump = [&] { return engine::JumpBy::create(d / 4, engine::Vec2(travel, 0), width / 4, kHops); };
    if (out) {
        out->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        out->runAction(engine::Sequence::create({engine::ScaleTo::create(d / 4, kZoomedScale), jump()}));
    }
    // d/2 + d/4 + d/4 fills the duration exactly.
    in->runAction(engine::Sequence::create({engine::DelayTime::create(d / 2), jump(),
                                            engine::ScaleTo::create(d / 4, 1.0f),
                                            engine::CallFunc::create([&transition] { transition.finish(); })}));
}
