/*
 * Builds the game-over screen with both buttons hidden, then reveals them through a timed chain
 * that show() starts. The chain begins on the white flash and carries on as an action of the modal
 * itself. A button press plays the click and goes through hide(), which passes the choice to the
 * delegate and leaves the modal in place. The delegate therefore has to be set before show() if it
 * is to hear every event.
 */
#include "Modal/GameOverModal.h"

#include "Manager/SoundManager.h"
#include "UI/GameButton.h"
#include "Util/GoogleAnalytics.h"
#include "engine/action/Actions.h"
#include "engine/app/Director.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"

namespace layout {
constexpr float kCharaLift = 210;  // character centre above the screen's middle
constexpr float kRetryGap = 80;    // Retry centre below the character's bottom edge
constexpr float kBackGap = 70;     // Back centre below Retry's bottom edge
constexpr float kFlashFadeOut = 1.0f;
constexpr float kBeforeButtonsWait = 0.3f;
constexpr int kCharaZ = 2, kButtonZ = 3, kFlashZ = 4;
}  // namespace layout

GameOverModal* GameOverModal::create() {
    auto* modal = new GameOverModal();
    return engine::autoreleaseIfBuilt(modal, modal->init());
}

bool GameOverModal::init() {
    if (!engine::Layer::init()) return false;
    GoogleAnalytics::trackView(GAScreen::GameOver);
    const engine::Size size = engine::Director::getInstance()->getVisibleSize();

    addDimLayer();

    chara = engine::Sprite::create("gameover_chara.png");
    // Makes one press handler per button type, so both buttons share the click sound and the way
    // into hide().
    auto hideBy = [this](kBtnType type) {
        return [this, type] {
            SoundManager::getInstance()->playSoundEffect(SoundConst::SeClick);
            hide(type);
        };
    };
    retryButton = GameButton::create("gameover_btn_retry.png", hideBy(kBtnType::Retry));
    backButton = GameButton::create("gameover_btn_back.png", hideBy(kBtnType::Back));

    chara->setPosition(size.width / 2, size.height / 2 + layout::kCharaLift);
    addChild(chara, layout::kCharaZ);

    // Hangs a button under the node above it, measured from that node's bottom edge. With that
    // node centred at y 700 and 400 tall, a gap of 80 gives 700 - 200 - 80 = 420. The node above
    // must already have its final position, hence character, Retry, Back in that order.
    auto placeButton = [this](engine::Button* button, const engine::Node* above, float gap) {
        button->setVisible(false);
        button->setPosition(above->getPositionX(),
                            above->getPositionY() - above->getContentSize().height / 2 - gap);
        addChild(button, layout::kButtonZ);
    };
    placeButton(retryButton, chara, layout::kRetryGap);
    placeButton(backButton, retryButton, layout::kBackGap);

    swallowTouches();
    setCascadeOpacityEnabled(true);
    return true;
}

void GameOverModal::show() {
    SoundManager::getInstance()->playSoundEffect(SoundConst::SeGameOver);
    auto* whiteFlash = engine::ColorLayer::create(engine::Color4B(255, 255, 255, 255));
    addChild(whiteFlash, layout::kFlashZ);
    whiteFlash->runAction(engine::Sequence::create({
        engine::FadeOut::create(layout::kFlashFadeOut),
        engine::CallFunc::create([this] {
            // The wait runs on the modal because the flash removes itself right after this
            // callback, and an action running on the flash would end with it.
            runAction(engine::Sequence::create({
                engine::DelayTime::create(layout::kBeforeButtonsWait),
                engine::CallFunc::create([this] {
                    report(&GameOverModalDelegate::didShowButton_GameOverModalDelegate);
                    retryButton->setVisible(true);
                    backButton->setVisible(true);
                }),
            }));
        }),
        engine::RemoveSelf::create(),
    }));
}

// Nothing here disables the buttons, so another press reports again for as long as the modal stays
// attached.
void GameOverModal::hide(kBtnType button) {
    report(button == kBtnType::Back ? &GameOverModalDelegate::didSelectBack_GameOverModalDelegate
                                    : &GameOverModalDelegate::didSelectRetry_GameOverModalDelegate);
}
