/*
 * Stacks the pictures of one character and animates them with engine actions. Blinking and talking
 * swap the visibility of picture pairs and run on the node itself, while rocking and bobbing run
 * on the head and the sweat loop on the drop. A gauge value passes through the feeling table,
 * which picks the strength of the last three. The start methods first call their matching stop,
 * which ends the old action and restores the rest pose, so restarting never stacks two loops.
 */
#include "UI/UICharaNode.h"

#include <string>

#include "Util/UtilString.h"
#include "engine/action/Actions.h"

namespace layout {
// One blink cycle is 0.05 + 0.3 + 3.0 = 3.35 seconds; the second picture of the pair shows during
// the 0.3.
constexpr float kBlinkOpenSeconds = 0.05f;
constexpr float kBlinkClosedSeconds = 0.3f;
constexpr float kBlinkPauseSeconds = 3.0f;
// Five flaps of two 0.1 second halves make one second of talking.
constexpr int kTalkFlaps = 5;
constexpr float kTalkMouthSeconds = 0.1f;
constexpr float kAseFadeFastSeconds = 0.1f, kAseFadeSlowSeconds = 0.2f;
constexpr float kAseGrowFastSeconds = 0.15f, kAseGrowSlowSeconds = 0.3f;
constexpr float kAsePauseFastSeconds = 0.25f, kAsePauseSlowSeconds = 0.5f;
constexpr float kHeadRotationLarge = 30, kHeadRotationSmall = 15;  // degrees
constexpr float kHeadRotationSeconds = 0.3f;
constexpr float kHeadUpDownLarge = 20, kHeadUpDownSmall = 10;
constexpr float kHeadUpDownSeconds = 0.2f;
}  // namespace layout

namespace {
// Character 22's head lies under its eyes and mouth; every other head over them.
constexpr int kHeadUnderFaceChara = 22;

// Bounds of the feeling table, from the strongest row down; above the last: calm.
struct FeelingRow {
    float upTo;
    CharaFeeling feeling;
};
using Level = CharaFeeling::Level;
// The lookup takes the first match, so bounds must stay in ascending order. The levels in a row
// are sweat, head rotation and bobbing, in the field order of CharaFeeling.
constexpr FeelingRow kFeelingRows[] = {
    {30, {Level::Large, Level::Large, Level::Large}},
    {40, {Level::Large, Level::Large, Level::Small}},
    {50, {Level::Large, Level::Small, Level::Small}},
    {60, {Level::Small, Level::Small, Level::Small}},
    {70, {Level::Small, Level::Small, Level::None}},
    {80, {Level::Small, Level::None, Level::None}},
};
}  // namespace

CharaFeeling charaFeelingFor(float gaugeValue) {
    for (const FeelingRow& row : kFeelingRows) {
        // Bounds are inclusive: 30 still gets the first row, 35 falls to the second with a small
        // bob, and 81 passes them all and returns the calm default. A value below zero also lands
        // in the first row.
        if (gaugeValue <= row.upTo) return row.feeling;
    }
    return {};
}

UICharaNode* UICharaNode::create(int charaId) {
    auto* chara = new UICharaNode();
    return engine::autoreleaseIfBuilt(chara, chara->initChara(charaId));
}

bool UICharaNode::initChara(int charaId) {
    if (!Node::init()) return false;
    auto picture = [charaId](const char* format) {
        return engine::Sprite::create(UtilString::format(format, charaId));
    };
    body = picture("chara_%d_play_body.png");
    eye0 = picture("chara_%d_play_eye_0.png");
    eye1 = picture("chara_%d_play_eye_1.png");
    mouth0 = picture("chara_%d_play_mouth_0.png");
    mouth1 = picture("chara_%d_play_mouth_1.png");
    head = picture("chara_%d_play_head.png");
    ase = engine::Sprite::create("chara_ase.png");
    eye1->setVisible(false);
    mouth1->setVisible(false);

    addChild(body);
    // Children at the same z-order draw in the order they are added, so the place of this call
    // decides whether the head covers the face.
    if (charaId == kHeadUnderFaceChara) addChild(head);
    for (engine::Sprite* face : {eye0, eye1, mouth0, mouth1}) addChild(face);
    if (charaId != kHeadUnderFaceChara) addChild(head);
    addChild(ase);
    // Puts the drop in its rest state, fully transparent, so it stays unseen until a feeling
    // starts it.
    stopAseAnimation();
    setContentSize(body->getContentSize());
    return true;
}

void UICharaNode::showOneOf(engine::Sprite* shown, engine::Sprite* hidden) {
    shown->setVisible(true);
    hidden->setVisible(false);
}

engine::CallFunc* UICharaNode::showing(engine::Sprite* shown, engine::Sprite* hidden) {
    // The step holds plain pointers; the sprites are children of the node that runs the action.
    return engine::CallFunc::create([shown, hidden] { showOneOf(shown, hidden); });
}

void UICharaNode::startBlinkAnimation() {
    // Also shows the first eye picture again, in case the old loop was cut off while the second
    // one was up.
    stopBlinkAnimation();
    auto* blink = engine::RepeatForever::create(engine::Sequence::create({
        showing(eye0, eye1),
        engine::DelayTime::create(layout::kBlinkOpenSeconds),
        showing(eye1, eye0),
        engine::DelayTime::create(layout::kBlinkClosedSeconds),
        showing(eye0, eye1),
        engine::DelayTime::create(layout::kBlinkPauseSeconds),
    }));
    // The tag goes on the outermost action, the one handed to runAction, since that is what the
    // stop looks up.
    blink->setTag(kTagBlink);
    runAction(blink);
}

void UICharaNode::stopBlinkAnimation() {
    stopAllActionsByTag(kTagBlink);
    showOneOf(eye0, eye1);
}

void UICharaNode::startTalkAnimation() {
    stopTalkAnimation();
    auto* flap = engine::Sequence::create({
        showing(mouth0, mouth1),
        engine::DelayTime::create(layout::kTalkMouthSeconds),
        showing(mouth1, mouth0),
        engine::DelayTime::create(layout::kTalkMouthSeconds),
    });
    // A flap ends with the second mouth showing, so a last step brings back the first one when the
    // talking runs out by itself.
    auto* talk = engine::Sequence::create({engine::Repeat::create(flap, layout::kTalkFlaps), showing(mouth0, mouth1)});
    talk->setTag(kTagTalk);
    runAction(talk);
}

void UICharaNode::stopTalkAnimation() {
    stopAllActionsByTag(kTagTalk);
    showOneOf(mouth0, mouth1);
}

void UICharaNode::startFeelingAnimation(float value) {
    // Clears all three parts first, because the new feeling may leave some out: going from 45 to
    // 75 must end the rocking and bobbing and keep just a slow sweat.
    stopFeelingAnimation();
    using Level = CharaFeeling::Level;
    const CharaFeeling feeling = charaFeelingFor(value);
    if (feeling.sweat != Level::None) startAseAnimation(feeling.sweat == Level::Large);
    if (feeling.headRotation != Level::None) startHeadRotationAnimation(feeling.headRotation == Level::Large);
    if (feeling.headUpDown != Level::None) startHeadUpDownAnimation(feeling.headUpDown == Level::Large);
}

void UICharaNode::stopFeelingAnimation() {
    stopAseAnimation();
    stopHeadRotationAnimation();
    stopHeadUpDownAnimation();
}

void UICharaNode::startAseAnimation(bool fast) {
    stopAseAnimation();
    // Growth and fade need a start from nothing; the stop above leaves the scale at 1.
    ase->setOpacity(0);
    ase->setScale(0);
    auto* drop = engine::Sequence::create({
        engine::Spawn::create({
            engine::FadeIn::create(fast ? layout::kAseFadeFastSeconds : layout::kAseFadeSlowSeconds),
            engine::ScaleTo::create(fast ? layout::kAseGrowFastSeconds : layout::kAseGrowSlowSeconds, 1),
        }),
        engine::CallFunc::create([drop = ase] {
            // Inside the lambda, drop is the sweat sprite, not the sequence of the same name being
            // built around it. Without this reset the next round would scale from 1 to 1 and the
            // drop would not grow again.
            drop->setOpacity(0);
            drop->setScale(0);
        }),
        engine::DelayTime::create(fast ? layout::kAsePauseFastSeconds : layout::kAsePauseSlowSeconds),
    });
    ase->runAction(engine::RepeatForever::create(drop));
}

void UICharaNode::stopAseAnimation() {
    // The sweat loop carries no tag, so it is ended by clearing all actions of the sprite, which
    // runs nothing else in this class.
    ase->stopAllActions();
    ase->setOpacity(0);
    ase->setScale(1);
}

void UICharaNode::startHeadRotationAnimation(bool large) {
    stopHeadRotationAnimation();
    const float angle = large ? layout::kHeadRotationLarge : layout::kHeadRotationSmall;
    // The angles are absolute, so the first swing covers half the arc, 0 to 30 when large, and
    // later ones the full 60 degrees in the same time.
    auto* rocking = engine::RepeatForever::create(engine::Sequence::create({
        engine::RotateTo::create(layout::kHeadRotationSeconds, angle),
        engine::RotateTo::create(layout::kHeadRotationSeconds, -angle),
    }));
    rocking->setTag(kTagHeadRotation);
    head->runAction(rocking);
}

void UICharaNode::stopHeadRotationAnimation() {
    // Stopping by tag leaves a bobbing that runs on the same head untouched.
    head->stopAllActionsByTag(kTagHeadRotation);
    head->setRotation(0);
}

void UICharaNode::startHeadUpDownAnimation(bool large) {
    stopHeadUpDownAnimation();
    // The stop above has just put the head back at the origin, so both targets are fixed points,
    // (0, 20) and (0, 0) when large, and the loop cannot drift.
    const engine::Vec2 place = head->getPosition();
    const float lift = large ? layout::kHeadUpDownLarge : layout::kHeadUpDownSmall;
    auto* bobbing = engine::RepeatForever::create(engine::Sequence::create({
        engine::MoveTo::create(layout::kHeadUpDownSeconds, place + engine::Vec2(0, lift)),
        engine::MoveTo::create(layout::kHeadUpDownSeconds, place),
    }));
    bobbing->setTag(kTagHeadUpDown);
    head->runAction(bobbing);
}

void UICharaNode::stopHeadUpDownAnimation() {
    head->stopAllActionsByTag(kTagHeadUpDown);
    // Left mid-bob, the next bobbing would start from there and the head would
    // creep up off the body over a run; every picture's place is the origin.
    head->setPosition(engine::Vec2(0, 0));
}
