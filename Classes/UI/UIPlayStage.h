#pragma once
// The press-conference set: back wall, table, the counterpart and the props
// of the presents collected in the stage, each at its place in front of, on
// or behind the table; and the set's reactions to an answer.
#include <array>
#include <functional>

#include "Manager/Contrio.h"
#include "UI/UICharaNode.h"
#include "engine/scene/Node.h"

class UIPlayStage : public engine::Node {
public:
    // Number of prop places on the set.
    static constexpr int kPlaceCount = 10;
    // Z-order of each prop place: 6 in front of the table, 5 on it, 2 behind
    // the counterpart, 1 high on the back wall.
    static constexpr std::array<int, kPlaceCount> kZIndex = {6, 6, 6, 5, 5, 5, 2, 2, 2, 1};

    // Where a prop of `place` (0 to 9) stands, relative to the set's centre, on
    // a set `width` wide whose table is centred at `tableY` and `tableHeight` high.
    static engine::Vec2 propPosition(int place, float width, float tableY, float tableHeight);

    // The set of `stage` with its collected props; `size` is the visible size.
    // The counterpart waits one set width to the right until it walks in. The
    // caller places the set at the screen centre.
    static UIPlayStage* create(const engine::Size& size, const Contrio& stage);

    // The counterpart walks to its place over 2 s, then `callback` runs.
    void startCharaEnterAnimation(const std::function<void()>& callback);
    // Blink and talk, forwarded to the counterpart.
    void startCharaBlinkAnimation() { chara->startBlinkAnimation(); }
    void stopCharaBlinkAnimation() { chara->stopBlinkAnimation(); }
    void startCharaTalkAnimation() { chara->startTalkAnimation(); }
    void stopCharaTalkAnimation() { chara->stopTalkAnimation(); }
    // The counterpart's feeling for a gauge value in percent.
    void doFeelingReaction(float feeling) { chara->startFeelingAnimation(feeling); }
    // The set's reaction to an answer: for GameOver, Crasy and Bad the bad
    // sound, a down arrow over the counterpart and a short shake; nothing otherwise.
    void doLifeAction(OptionValue value);
    // The longer shake before the game-over explosion (1.2 s); stops the counterpart's other actions.
    void startCharaShakeAnimation();
    // The counterpart's position in world (scene) coordinates.
    engine::Vec2 getCharaPostion() const;
    // Makes the counterpart invisible.
    void hideChara() { chara->setVisible(false); }

    // The counterpart, for views that drive it beyond the forwarded animations.
    UICharaNode* getChara() const { return chara; }

private:
    UIPlayStage() = default;
    bool initStage(const engine::Size& size, const Contrio& stage);
    void addProps(const Contrio& stage, float width, float tableY, float tableHeight);
    void addDownArrow();

    UICharaNode* chara = nullptr;
    // The counterpart's place on the set, which its shakes return to.
    engine::Vec2 charaPlace;
};
