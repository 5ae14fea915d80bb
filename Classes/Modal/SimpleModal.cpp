/*
 * Sizes a message box around its wrapped text and lays out the buttons inside it. The box starts
 * at scale zero, show() grows it, and both buttons leave through hide(), which shrinks it, runs a
 * callback and removes the modal. What differs is the callback: OK passes notifyOk(), cancel an
 * empty one, so the delegate never hears of a cancel.
 */
#include "Modal/SimpleModal.h"

#include "Manager/SoundManager.h"
#include "Modal/ModalCard.h"
#include "UI/GameButton.h"
#include "engine/action/Actions.h"
#include "engine/action/Ease.h"
#include "engine/app/Director.h"

namespace layout {
constexpr float kPadding = 40;      // above the text and below the buttons
constexpr float kGap = 20;          // between the text and the buttons
constexpr float kSideInset = 50;    // the box is 100 narrower than the screen
constexpr float kTextInset = 40;    // the text wraps this much short of the box
constexpr float kButtonShift = 120; // OK right and cancel left of the centre, with cancel
constexpr float kFontSize = 25, kLineHeight = 32;
constexpr float kGrowTime = 0.4f;
constexpr float kShrinkTime = 0.2f;
}  // namespace layout

SimpleModal* SimpleModal::create(const std::string& text, bool withCancel) {
    auto* modal = new SimpleModal();
    return engine::autoreleaseIfBuilt(modal, modal->initWithText(text, withCancel));
}

bool SimpleModal::initWithText(const std::string& text, bool withCancel) {
    if (!Layer::init()) return false;
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    // A screen 640 wide gives a box of 540, in which the text wraps at 500.
    const float boxWidth = visible.width - 2 * layout::kSideInset;
    addDimLayer();
    panel = engine::Node::create();
    box = engine::NineSliceSprite::create("modal_bg.png");
    auto* label = ModalCard::textLabel(
        text, TextBoxes::Box{layout::kFontSize, boxWidth - layout::kTextInset, layout::kLineHeight, true});
    okButton = GameButton::create("modal_btn_ok.png", [this] { hide([this] { notifyOk(); }); });
    // Must come before the label is measured below; failing here makes create() return nullptr.
    if (!label) return false;
    box->setPosition(visible.width / 2, visible.height / 2);
    panel->addChild(box, 0, kBoxTag);

    const float textHeight = label->getContentSize().height;
    const float okHeight = okButton->getContentSize().height;
    // The height follows the text. With text 64 tall and an OK button 80 tall it is 40 + 64 + 20 +
    // 80 + 40 = 244.
    const float boxHeight = layout::kPadding + textHeight + layout::kGap + okHeight + layout::kPadding;
    box->setPreferredSize(engine::Size(boxWidth, boxHeight));

    label->setPosition(boxWidth / 2, boxHeight - textHeight / 2 - layout::kPadding);
    box->addChild(label);
    // Continues that example: the label's centre is at 244 - 32 - 40 = 172 and the button's at 172
    // - 32 - 20 - 40 = 80, which leaves the 40 of padding under the button.
    const float buttonY = label->getPositionY() - textHeight / 2 - layout::kGap - okHeight / 2;
    okButton->setPosition(boxWidth / 2 + (withCancel ? layout::kButtonShift : 0), buttonY);
    box->addChild(okButton);

    if (withCancel) {
        cancelButton = GameButton::create("modal_btn_cancel.png", [this] {
            // Cancel clicks at the press, whereas the click for OK waits for notifyOk(), after the
            // box has shrunk.
            SoundManager::getInstance()->playSoundEffect(SoundConst::SeClick);
            hide([] {});
        });
        cancelButton->setPosition(boxWidth / 2 - layout::kButtonShift, buttonY);
        box->addChild(cancelButton);
    }

    addChild(panel);
    // Keeps the box unseen until show(); the dim layer is there as soon as the modal is added.
    box->setScale(0);
    swallowTouches();
    return true;
}

void SimpleModal::show() {
    box->runAction(engine::EaseBounceOut::create(engine::ScaleTo::create(layout::kGrowTime, 1)));
}

// The callback runs before the removal, so the modal is still attached when the delegate hears of
// OK.
void SimpleModal::hide(std::function<void()> callback) {
    box->runAction(engine::Sequence::create({
        engine::ScaleTo::create(layout::kShrinkTime, 0),
        engine::CallFunc::create(std::move(callback)),
        engine::CallFunc::create([this] { removeFromParent(); }),
    }));
}

void SimpleModal::notifyOk() {
    if (!delegate()) return;
    SoundManager::getInstance()->playSoundEffect(SoundConst::SeClick);
    report(&SimpleModalDelegate::didSelectOk_SimpleModalDelegate);
}
