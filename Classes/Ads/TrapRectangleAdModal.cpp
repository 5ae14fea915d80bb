/*
 * Shows the rectangle ad in place of the banner while a modal is open, and swaps them back on
 * close. The AdMob provider must be registered before the modal is built.
 */
#include "Ads/TrapRectangleAdModal.h"

#include "Ads/AdsManager.h"
#include "Manager/SoundManager.h"
#include "UI/GameButton.h"
#include "engine/app/Director.h"
#include "engine/ui/Button.h"

namespace layout {
// With a visible size of 640 x 1136 the button's centre is at (320, 748).
constexpr float kCloseLift = 180;          // close button centre above the screen's middle
constexpr float kRectangleBottomMargin = 65;  // keeps the ad clear of the close button
}  // namespace layout

TrapRectangleAdModal* TrapRectangleAdModal::create() {
    auto* modal = new TrapRectangleAdModal();
    return engine::autoreleaseIfBuilt(modal, modal->init());
}

bool TrapRectangleAdModal::init() {
    if (!engine::Layer::init()) return false;
    const engine::Size size = engine::Director::getInstance()->getVisibleSize();

    addDimLayer();

    closeButton = GameButton::create("ra_btn_close.png", [this] {
        SoundManager::getInstance()->playSoundEffect(SoundConst::SeClick);
        SDK::admob()->showBanner();
        // The ad is not a child of this layer, so removing the modal alone would leave it on
        // screen.
        SDK::admob()->hideRectangle();
        // Comes last so that nothing in the handler runs after the modal has left its parent.
        removeFromParent();
    });
    closeButton->setPosition(size.width / 2, size.height / 2 + layout::kCloseLift);
    addChild(closeButton);

    SDK::admob()->hideBanner();
    SDK::admob()->showRectangle();
    SDK::admob()->setRectangleBottomMargin(layout::kRectangleBottomMargin);

    swallowTouches();
    return true;
}
