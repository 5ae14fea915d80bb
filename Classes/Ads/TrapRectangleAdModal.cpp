#include "Ads/TrapRectangleAdModal.h"

#include "Ads/AdsManager.h"
#include "Manager/SoundManager.h"
#include "Modal/ModalPattern.h"
#include "UI/GameButton.h"
#include "engine/app/Director.h"
#include "engine/ui/Button.h"

namespace layout {
constexpr float kCloseLift = 180;          // close button centre above the screen's middle
constexpr float kRectangleBottomMargin = 65;  // keeps the ad clear of the close button
}  // namespace layout

namespace {
SDK::Ads* admob() { return Singleton<SDK::AdsManager>::getInstance()->getAds(SDK::kAdTypeAdmob); }
}  // namespace

TrapRectangleAdModal* TrapRectangleAdModal::create() {
    auto* modal = new TrapRectangleAdModal();
    return engine::autoreleaseIfBuilt(modal, modal->init());
}

bool TrapRectangleAdModal::init() {
    if (!engine::Layer::init()) return false;
    const engine::Size size = engine::Director::getInstance()->getVisibleSize();

    ModalPattern::addDimLayer(this);

    auto* close = GameButton::create("ra_btn_close.png", [this] {
        SoundManager::getInstance()->playSoundEffect(SoundConst::SeClick);
        admob()->showBanner();
        admob()->hideRectangle();
        removeFromParent();
    });
    close->setPosition(size.width / 2, size.height / 2 + layout::kCloseLift);
    addChild(close);

    admob()->hideBanner();
    admob()->showRectangle();
    admob()->setRectangleBottomMargin(layout::kRectangleBottomMargin);

    ModalPattern::swallowTouches(this);
    return true;
}
