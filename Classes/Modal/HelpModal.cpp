/*
 * Builds a help picture that carries its own text and close button, and moves it in and out with
 * the ModalCard helpers. The text and button are children of the picture, so animating that one
 * node moves all three while the dim layer stays still. The close button plays the click and calls
 * hide(), which removes the modal once the picture has left. No delegate is involved.
 */
#include "Modal/HelpModal.h"

#include "Manager/SoundManager.h"
#include "Modal/ModalCard.h"
#include "UI/GameButton.h"
#include "engine/app/Director.h"
#include "engine/render/Sprite.h"

namespace layout {
constexpr float kPictureLift = 100;  // the picture's centre above the screen's middle when built
constexpr float kLandingLift = 50;   // and where the drop-in leaves it
constexpr float kTextLift = 20;      // the text's centre above the picture's middle
constexpr float kCloseButtonY = 70;  // on the picture, from its bottom edge
constexpr float kSideMargin = 40;    // the text wraps this much short of the picture's width
constexpr float kFontSize = 28, kLineHeight = 40;
}  // namespace layout

const char* const HelpModal::kHelpText =
    "「谢罪」\n对于进行圆滑的交流，\n那也许是极其重要的技能。\n\n在这个游戏中，你要做的就是\n从选项之中\n选出符合对方"
    "喜好的回答，\n让记者会顺利进行。\n\n对方不喜欢，LIFE就会减少。\n这游戏基本上很不讲理，\n有时也会瞬间死亡。\n\n有的既不"
    "是谢罪也不是记者会，\n这里就请高抬贵手吧。";

HelpModal* HelpModal::create() {
    auto* modal = new HelpModal();
    return engine::autoreleaseIfBuilt(modal, modal->init());
}

bool HelpModal::init() {
    if (!Layer::init()) return false;
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    addDimLayer();
    panel = engine::Node::create();
    auto* picture = engine::Sprite::create("help_bg.png");
    // This position holds only until show(), where dropIn() starts the picture above the screen
    // and lands it 50 units lower than here.
    picture->setPosition(visible.width / 2, visible.height / 2 + layout::kPictureLift);
    panel->addChild(picture, 0, kPictureTag);
    const engine::Size size = picture->getContentSize();

    // The line breaks in the text are kept, and a line too long for the box wraps as well: a
    // picture 600 wide leaves 560 for the text.
    auto* text = ModalCard::textLabel(
        kHelpText, TextBoxes::Box{layout::kFontSize, size.width - layout::kSideMargin, layout::kLineHeight, true});
    if (!text) return false;
    // Measured from the picture's bottom-left corner, not the screen's, as is the close button's
    // position below.
    text->setPosition(size.width / 2, size.height / 2 + layout::kTextLift);
    picture->addChild(text);

    auto* close = GameButton::create("help_btn_close.png", [this] {
        SoundManager::getInstance()->playSoundEffect(SoundConst::SeClick);
        hide();
    });
    close->setPosition(size.width / 2, layout::kCloseButtonY);
    picture->addChild(close, 0, kCloseButtonTag);

    addChild(panel);
    swallowTouches();
    return true;
}

// Found by tag through the panel, so it works only after init() has built both.
engine::Node* HelpModal::getPicture() const { return panel->getChildByTag(kPictureTag); }

engine::Button* HelpModal::getCloseButton() const {
    return static_cast<engine::Button*>(getPicture()->getChildByTag(kCloseButtonTag));
}

void HelpModal::show() {
    // The panel stays at the origin, so a screen height can be used directly as the picture's y: a
    // visible height of 1136 lands it at 568 + 50 = 618.
    const float landingY = engine::Director::getInstance()->getVisibleSize().height / 2 + layout::kLandingLift;
    ModalCard::dropIn(getPicture(), landingY, [] {});
}

void HelpModal::hide() {
    ModalCard::liftOut(getPicture(), [this] { removeFromParent(); });
}
