/*
 * Keeps LIFE as a number and lets the bar follow it. An answer's rating becomes a loss, the loss
 * lowers LIFE, and the resulting percentage is the target of a short bar animation, so LIFE is
 * already final while the bar still moves.
 */
#include "UI/UIPlayGauge.h"

#include <algorithm>

#include "Manager/PlayRules.h"
#include "engine/render/Sprite.h"

namespace layout {
constexpr engine::Vec2 kBarPosition{26, 6};
constexpr float kBarSeconds = 0.1f;
// A scripted game over leaves LIFE just above 0, so the gauge reads as empty
// without counting as spent: the play scene ends that run by its own path.
constexpr float kGameOverLife = 0.01f;
// The same sliver as a percentage: 0.01 of 10 LIFE is 0.1 %.
constexpr float kGameOverPercent = 0.1f;
}  // namespace layout

UIPlayGauge* UIPlayGauge::create() {
    auto* gauge = new UIPlayGauge();
    return engine::autoreleaseIfBuilt(gauge, gauge->initGauge());
}

bool UIPlayGauge::initGauge() {
    if (!Node::init()) return false;
    life = PlayRules::kStartLife;
    auto* frame = engine::Sprite::create("play_gauge.png");
    bar = engine::ProgressBar::create("play_gauge_bar.png");
    auto* icon = engine::Sprite::create("play_gauge_icon.png");
    addChild(frame);
    // Midpoint and change rate together pin the bar's left end and let only its width shrink.
    bar->setMidpoint(engine::Vec2(0, 0));
    bar->setBarChangeRate(engine::Vec2(1, 0));
    bar->setPercentage(100);
    bar->setPosition(layout::kBarPosition);
    addChild(bar);
    addChild(icon);
    return true;
}

void UIPlayGauge::setValue(OptionValue value) {
    const int loss = PlayRules::lifeLoss(value);
    if (loss == 0) return;
    // The floor matters when the loss exceeds what is left: 2 LIFE minus 3 gives 0, not -1.
    life = std::max(0.0f, life - float(loss));
    animateBarTo(getFeelingValue());
}

float UIPlayGauge::getFeelingValue() const {
    if (life <= 0) return 0;
    return life / float(PlayRules::kStartLife) * 100;
}

void UIPlayGauge::gameOver() {
    life = layout::kGameOverLife;
    animateBarTo(layout::kGameOverPercent);
}

void UIPlayGauge::animateBarTo(float percent) {
    // Two answers in quick succession would otherwise leave two animations setting the same
    // percentage.
    bar->stopAllActions();
    bar->runAction(engine::ProgressTo::create(layout::kBarSeconds, percent));
}
