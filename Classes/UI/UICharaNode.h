#pragma once
// The counterpart behind the table: a stack of pictures of one character
// (body, eyes, mouths, head, a sweat drop) drawn on one canvas centred on the
// node's position, with looping blink, talk and feeling animations.
#include "engine/action/Actions.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Node.h"

// How strongly the character reacts to a gauge value: the first row of the
// feeling table whose bound the value does not exceed.
struct CharaFeeling {
    enum class Level { None, Small, Large };  // sweat: Small is slow, Large is fast
    Level sweat = Level::None;
    Level headRotation = Level::None;
    Level headUpDown = Level::None;

    bool operator==(const CharaFeeling&) const = default;
};
// The feeling for a gauge value in percent (0 to 100).
CharaFeeling charaFeelingFor(float gaugeValue);

class UICharaNode : public engine::Node {
public:
    // Tags of the looping actions.
    static constexpr int kTagBlink = 0;
    static constexpr int kTagTalk = 1;
    static constexpr int kTagHeadRotation = 2;
    static constexpr int kTagHeadUpDown = 3;

    // The character of number `charaId` ("chara_%d_play_*.png").
    static UICharaNode* create(int charaId);

    // Blinks every 3.35 s until stopped (tag 0 on this node).
    void startBlinkAnimation();
    void stopBlinkAnimation();
    // Flaps the mouth for 1 s and ends on the rest mouth (tag 1 on this node).
    void startTalkAnimation();
    void stopTalkAnimation();
    // Sweat, head rotation and bobbing for a gauge value in percent (charaFeelingFor).
    void startFeelingAnimation(float value);
    void stopFeelingAnimation();
    // The sweat drop loops, a 0.4 s cycle when fast, 0.8 s when slow.
    void startAseAnimation(bool fast);
    void stopAseAnimation();
    // The head rocks between +-30 degrees (large) or +-15, 0.3 s each way (tag 2 on the head).
    void startHeadRotationAnimation(bool large);
    // Stops the rocking and stands the head upright.
    void stopHeadRotationAnimation();
    // The head moves 20 (large) or 10 up and back, 0.2 s each way (tag 3 on the head).
    void startHeadUpDownAnimation(bool large);
    // Stops the bobbing and puts the head back in its place on the body.
    void stopHeadUpDownAnimation();

private:
    UICharaNode() = default;
    bool initChara(int charaId);
    static void showOneOf(engine::Sprite* shown, engine::Sprite* hidden);
    // The same as an instant step of a sequence.
    static engine::CallFunc* showing(engine::Sprite* shown, engine::Sprite* hidden);

    engine::Sprite* body = nullptr;
    engine::Sprite* mouth0 = nullptr;
    engine::Sprite* mouth1 = nullptr;
    engine::Sprite* eye0 = nullptr;
    engine::Sprite* eye1 = nullptr;
    engine::Sprite* head = nullptr;
    engine::Sprite* ase = nullptr;
};
