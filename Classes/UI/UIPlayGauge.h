#pragma once
// The LIFE gauge at the top of the play screen: LIFE starts full, bad answers
// take it down, and the bar shows it as a percentage.
#include "Util/Const.h"
#include "engine/render/ProgressBar.h"
#include "engine/scene/Node.h"

class UIPlayGauge : public engine::Node {
public:
    // The frame, the bar at 100 % and the icon.
    static UIPlayGauge* create();

    // Applies an answer's rating to LIFE (Crasy -3, Bad -1, never below 0) and
    // animates the bar to it; other ratings change nothing.
    void setValue(OptionValue value);
    // LIFE as a percentage of full, 0 to 100; exactly 0 only when LIFE is 0.
    float getFeelingValue() const;
    // The empty look of a scripted game over: a sliver of LIFE and of the bar.
    void gameOver();

    // LIFE, 0 to 10.
    float getLife() const { return life; }
    // The bar's fill, 0 to 100 percent.
    float getBarPercentage() const { return bar->getPercentage(); }

private:
    UIPlayGauge() = default;
    bool initGauge();
    void animateBarTo(float percent);

    engine::ProgressBar* bar = nullptr;
    float life = 0;
};
