/*
 * Plays the clear animation as a chain of timed actions that ends in a report to the delegate.
 * init() builds every part hidden or transparent, show() fades the layer in and hands over to
 * delayShow(), and that reveals the character, the rays and at last the OK button. Pressing OK
 * leads to hide(), which fades the character and the button and then reports the choice.
 */
#include "Modal/ClearModal.h"

#include "Manager/SoundManager.h"
#include "UI/GameButton.h"
#include "Util/GoogleAnalytics.h"
#include "engine/action/Actions.h"
#include "engine/app/Director.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"

namespace layout {
constexpr float kFlashLift = 100;     // rays centre above the screen's middle
constexpr float kCharaLift = 190;     // character centre above the screen's middle
constexpr float kOkGap = 100;         // OK button centre below the character's bottom edge
constexpr float kDimFadeIn = 0.5f;
constexpr float kBeforeCharaWait = 0.5f;
constexpr float kCharaFadeIn = 0.3f;
constexpr float kHalfTurn = 2.0f;     // the rays turn once every two half turns
// 0.6 s, so OK follows 0.3 s after the character is fully in. Counted from show(), that is 0.5 +
// 0.5 + 0.6 = 1.6 s.
constexpr float kBeforeOkWait = 2 * kCharaFadeIn;
constexpr float kExitFade = 0.2f;
// 0.4 s, so the report goes out 0.2 s after the exit fades have ended.
constexpr float kBeforeReportWait = 2 * kExitFade;
constexpr int kFlashZ = 1, kCharaZ = 2, kOkZ = 3;
}  // namespace layout

ClearModal* ClearModal::create() {
    auto* modal = new ClearModal();
    return engine::autoreleaseIfBuilt(modal, modal->init());
}

bool ClearModal::init() {
    if (!engine::Layer::init()) return false;
    GoogleAnalytics::trackView(GAScreen::Clear);
    const engine::Size size = engine::Director::getInstance()->getVisibleSize();

    addDimLayer();

    flash = engine::Sprite::create("clear_flash.png");
    chara = engine::Sprite::create("clear_chara.png");
    okButton = GameButton::create("clear_btn_ok.png", [this] {
        SoundManager::getInstance()->playSoundEffect(SoundConst::SeClick);
        hide();
    });

    flash->setPosition(size.width / 2, size.height / 2 + layout::kFlashLift);
    // The rays and the character have their own opacity of 0, so they stay unseen while show()
    // fades in the layer around them.
    flash->setOpacity(0);
    addChild(flash, layout::kFlashZ);

    chara->setPosition(size.width / 2, size.height / 2 + layout::kCharaLift);
    chara->setOpacity(0);
    addChild(chara, layout::kCharaZ);

    okButton->setVisible(false);
    // Follows the character's picture: one 400 high puts the button's centre 200 + 100 = 300 below
    // the character's centre.
    okButton->setPosition(size.width / 2,
                          chara->getPositionY() - chara->getContentSize().height / 2 - layout::kOkGap);
    addChild(okButton, layout::kOkZ);

    swallowTouches();

    // With cascading on, the one fade that show() runs on the layer also brings in the dim layer.
    setCascadeOpacityEnabled(true);
    setOpacity(0);
    return true;
}

void ClearModal::show() {
    runAction(engine::Sequence::create({
        engine::FadeIn::create(layout::kDimFadeIn),
        engine::DelayTime::create(layout::kBeforeCharaWait),
        engine::CallFunc::create([this] {
            SoundManager::getInstance()->playSoundEffect(SoundConst::SeClear);
            delayShow();
        }),
    }));
}

void ClearModal::delayShow() {
    chara->runAction(engine::FadeIn::create(layout::kCharaFadeIn));
    flash->runAction(engine::FadeIn::create(layout::kCharaFadeIn));
    // One full turn takes 4 s. The rotation has no end of its own and runs until hide() stops it.
    flash->runAction(engine::RepeatForever::create(engine::Sequence::create({
        engine::RotateTo::create(layout::kHalfTurn, 180),
        engine::RotateTo::create(layout::kHalfTurn, 360),
    })));
    runAction(engine::Sequence::create({
        engine::DelayTime::create(layout::kBeforeOkWait),
        engine::CallFunc::create([this] {
            report(&ClearModalDelegate::didShowBtn_ClearModalDelegate);
            okButton->setVisible(true);
        }),
    }));
}

void ClearModal::hide() {
    // A second press during the exit must not report OK twice.
    okButton->setEnabled(false);
    flash->stopAllActions();
    flash->setVisible(false);
    chara->runAction(engine::FadeOut::create(layout::kExitFade));
    okButton->runAction(engine::FadeOut::create(layout::kExitFade));
    // The wait runs on the modal itself, whose dim layer does not fade and stays up when the
    // delegate is told.
    runAction(engine::Sequence::create({
        engine::DelayTime::create(layout::kBeforeReportWait),
        engine::CallFunc::create([this] { report(&ClearModalDelegate::didSelectOk_ClearModalDelegate); }),
    }));
}
