/*
 * Plays a cheer from a flipping background and two shaking exclamations. All three pictures are
 * built hidden, and start reveals them, the second exclamation late. Its callback comes from a
 * timer on this node, independent of the picture loops, which run until stop. There is no
 * fade-out: stop calls back at once, then halts the pictures and detaches the node.
 */
#include "UI/UIReactionGreatNode.h"

#include "Util/UtilNumber.h"
#include "engine/action/Actions.h"
#include "engine/render/Animation.h"

namespace layout {
constexpr engine::Vec2 kWaaa0Position{-180, -150};
constexpr engine::Vec2 kWaaa1Position{180, -160};
constexpr float kSettleSeconds = 0.5f;
constexpr float kFlipSeconds = 0.05f;
// The shake jumps between its place and two offsets, holding each.
constexpr engine::Vec2 kShakeOffsets[] = {{0, 0}, {5, 5}, {-5, 8}};
constexpr float kShakeHoldSeconds = 0.05f;
// The second exclamation pops up at a random moment in this window.
constexpr float kWaaa1MinDelaySeconds = 0.2f, kWaaa1MaxDelaySeconds = 0.7f;
}  // namespace layout

namespace {
constexpr const char* kFlipBook[] = {"play_waaa_bg_0.png", "play_waaa_bg_1.png", "play_waaa_bg_2.png"};
}  // namespace

UIReactionGreatNode* UIReactionGreatNode::create() {
    auto* reaction = new UIReactionGreatNode();
    return engine::autoreleaseIfBuilt(reaction, reaction->initGreat());
}

bool UIReactionGreatNode::initGreat() {
    if (!UIReactionNode::init()) return false;
    background = engine::Sprite::create(kFlipBook[0]);
    waaa0 = engine::Sprite::create("play_waaa_0.png");
    waaa1 = engine::Sprite::create("play_waaa_1.png");
    waaa0->setPosition(layout::kWaaa0Position);
    waaa1->setPosition(layout::kWaaa1Position);
    for (engine::Sprite* picture : {background, waaa0, waaa1}) {
        picture->setVisible(false);
        addChild(picture);
    }
    return true;
}

void UIReactionGreatNode::start(const std::function<void()>& callback) {
    runAction(engine::Sequence::create({
        engine::DelayTime::create(layout::kSettleSeconds),
        engine::CallFunc::create(callback),
    }));

    auto* flipBook = engine::Animation::create();
    for (const char* frame : kFlipBook) flipBook->addSpriteFrameWithFile(frame);
    flipBook->setDelayPerUnit(layout::kFlipSeconds);
    background->setVisible(true);
    // When no animation can be made, the background stays still on its first picture.
    if (auto* flip = engine::Animate::create(flipBook)) background->runAction(engine::RepeatForever::create(flip));

    waaa0->setVisible(true);
    runShake(waaa0);
    // The delayed Show is its own action beside the shake, so the second exclamation is already
    // shaking when it appears.
    waaa1->runAction(engine::Sequence::create({
        engine::DelayTime::create(UtilNumber::getRandomFloat(layout::kWaaa1MinDelaySeconds, layout::kWaaa1MaxDelaySeconds)),
        engine::Show::create(),
    }));
    runShake(waaa1);
}

void UIReactionGreatNode::runShake(engine::Sprite* sprite) {
    // Read once, so the offsets don't add up; the sprite must be at rest here, or a shaken
    // position would become its place. The first exclamation jumps between (-180, -150), (-175,
    // -145) and (-185, -142), a round of 0.15 s.
    const engine::Vec2 place = sprite->getPosition();
    std::vector<engine::FiniteTimeAction*> steps;
    for (const engine::Vec2& offset : layout::kShakeOffsets) {
        steps.push_back(engine::Place::create(place + offset));
        steps.push_back(engine::DelayTime::create(layout::kShakeHoldSeconds));
    }
    sprite->runAction(engine::RepeatForever::create(engine::Sequence::create(steps)));
}

void UIReactionGreatNode::stop(const std::function<void()>& callback) {
    // Keep this node alive through the callback, which may move the script on.
    engine::RefPtr<UIReactionGreatNode> keep(this);
    // Runs before the pictures stop and while the node is still attached; an empty callback is
    // allowed.
    if (callback) callback();
    for (engine::Sprite* picture : {background, waaa0, waaa1}) picture->stopAllActions();
    removeFromParent();
}
