/*
 * Loops hard colour changes over the mark's picture. A start first goes through the stop path, so
 * a single tagged loop runs and begins from the untinted picture.
 */
#include "UI/UIIconNew.h"

#include "Util/UtilColor.h"
#include "engine/action/Actions.h"

namespace layout {
constexpr float kBlinkStep = 0.2f;  // seconds on each colour
constexpr int kRed = 0xFF0000;
constexpr int kAmber = 0xFFCC00;
constexpr int kWhite = 0xFFFFFF;  // the tint that leaves the picture as drawn
}  // namespace layout

namespace {
// Duration 0 makes the tint a jump; the delays between tints set the pace.
engine::TintTo* tintTo(int hex) {
    const engine::Color3B color = UtilColor::getColorForHex(hex);
    return engine::TintTo::create(0, color.r, color.g, color.b);
}
}  // namespace

UIIconNew* UIIconNew::create() {
    auto* icon = new UIIconNew();
    return engine::autoreleaseIfBuilt(icon, icon->init());
}

bool UIIconNew::init() {
    if (!Sprite::init()) return false;
    setTexture("icon_new.png");
    return true;
}

void UIIconNew::startAnimation() {
    stopAnimation();
    auto* blink = engine::RepeatForever::create(engine::Sequence::create({
        engine::DelayTime::create(layout::kBlinkStep),
        tintTo(layout::kRed),
        engine::DelayTime::create(layout::kBlinkStep),
        tintTo(layout::kAmber),
    }));
    blink->setTag(kBlinkActionTag);
    runAction(blink);
}

void UIIconNew::stopAnimation() {
    stopActionByTag(kBlinkActionTag);
    // Removing the loop leaves its last tint on the sprite, so white has to be set here.
    setColor(UtilColor::getColorForHex(layout::kWhite));
}
