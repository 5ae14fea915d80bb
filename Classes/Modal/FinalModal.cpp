/*
 * Shows a closing card with an OK and a share button, both hidden until the card has dropped in.
 * show() and hide() leave the movement to ModalCard and switch the buttons in step with it. OK
 * starts the way out, which ends with a report to the delegate and the modal's removal.
 */
#include "Modal/FinalModal.h"

#include "BuildSettings.h"
#include "Manager/SoundManager.h"
#include "Modal/ModalCard.h"
#include "UI/GameButton.h"
#include "Util/Share.h"
#include "engine/app/Director.h"
#include "engine/render/Sprite.h"

namespace layout {
constexpr float kCardLift = 100;     // the card's centre above the screen's middle when built
// 10 lower than the built position. The buttons have a fixed height above the screen's bottom, so
// they don't depend on where the card lands.
constexpr float kLandingLift = 90;   // and where the drop-in leaves it
constexpr float kButtonY = 150;
constexpr float kTwitterX = 100;
constexpr float kTwitterScale = 0.6f;
}  // namespace layout

FinalModal* FinalModal::create() {
    auto* modal = new FinalModal();
    return engine::autoreleaseIfBuilt(modal, modal->init());
}

bool FinalModal::init() {
    if (!Layer::init()) return false;
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    addDimLayer(ModalPattern::kFinalDimOpacity);
    container = engine::Node::create();
    card = engine::Sprite::create("final_bg.png");
    okButton = GameButton::create("final_btn_ok.png", [this] {
        SoundManager::getInstance()->playSoundEffect(SoundConst::SeClick);
        hide();
    });
    // Sharing leaves the modal open and can be repeated; only OK leads to hide().
    twitterButton = GameButton::create("final_btn_tw.png", [] {
        SoundManager::getInstance()->playSoundEffect(SoundConst::SeClick);
        Share::twitter(kShareText, kSharePicture, BuildSettings::kStoreUrl);
    });

    card->setPosition(visible.width / 2, visible.height / 2 + layout::kCardLift);
    container->addChild(card, 0, kCardTag);

    okButton->setPosition(visible.width / 2, layout::kButtonY);
    container->addChild(okButton, 0, kOkButtonTag);

    twitterButton->setScale(layout::kTwitterScale);
    twitterButton->setPosition(layout::kTwitterX, layout::kButtonY);
    container->addChild(twitterButton, 0, kTwitterButtonTag);

    // Both stay hidden until the callback in show() reveals them.
    for (engine::Button* button : {okButton, twitterButton}) button->setVisible(false);
    addChild(container);
    swallowTouches();
    return true;
}

void FinalModal::show() {
    const float landingY = engine::Director::getInstance()->getVisibleSize().height / 2 + layout::kLandingLift;
    ModalCard::dropIn(card, landingY, [this] {
        okButton->setVisible(true);
        twitterButton->setVisible(true);
    });
}

void FinalModal::hide() {
    // The buttons belong to the container, not to the card, so lifting the card out would leave
    // them on screen.
    okButton->setVisible(false);
    twitterButton->setVisible(false);
    ModalCard::liftOut(card, [this] { reportAndRemove(&FinalModalDelegate::didClose_FinalModalDelegate); });
}
