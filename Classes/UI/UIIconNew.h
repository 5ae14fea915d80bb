#pragma once
// The blinking "new" mark put on an ending collected by the run just ended.
#include "engine/render/Sprite.h"

class UIIconNew : public engine::Sprite {
public:
    // Tag of the blinking loop, so a second start replaces the first.
    static constexpr int kBlinkActionTag = 99;

    // The mark "icon_new.png", not blinking.
    static UIIconNew* create();
    // Blinks red and amber, 0.2 s each, until stopped.
    void startAnimation();
    // Stops blinking and restores the picture's own colours.
    void stopAnimation();

protected:
    UIIconNew() = default;
    bool init() override;
};
