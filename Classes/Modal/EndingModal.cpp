/*
 * Builds a card for one ending from the stage's record and the present that belongs to the same
 * grade, then moves it in and out through ModalCard. Card and OK button are siblings in one
 * container, so the button stays in place while the card moves. initWithEnding() fixes all
 * positions, show() reveals OK from the drop's callback, and hide() passes the closing report to
 * the lift-out as its callback.
 */
#include "Modal/EndingModal.h"

#include <string>

#include "Manager/ContrioDataManager.h"
#include "Manager/PresentDataManager.h"
#include "Manager/SoundManager.h"
#include "Modal/ModalCard.h"
#include "UI/GameButton.h"
#include "UI/TextBoxes.h"
#include "Util/UtilString.h"
#include "engine/app/Director.h"
#include "engine/render/Sprite.h"

// The texts' places on the card are the script checker's (TextBoxes).
namespace layout {
constexpr float kCardLift = 100;    // the card's centre above the screen's middle
constexpr float kOkBelowCard = 74;  // OK's centre under the card's bottom edge
}  // namespace layout

// Character 3 with a grade whose string is "S" gives "chara_3_ending_S.png"; the picture files
// have to follow this pattern.
std::string EndingModal::pictureName(int charaId, ContrioGrade grade) {
    return UtilString::format("chara_%d_ending_%s.png", charaId, Const::convertContrioGradeToString(grade).c_str());
}

EndingModal* EndingModal::create(int stageId, ContrioGrade grade) {
    auto* modal = new EndingModal();
    return engine::autoreleaseIfBuilt(modal, modal->initWithEnding(stageId, grade));
}

bool EndingModal::initWithEnding(int stageId, ContrioGrade grade) {
    if (!Layer::init()) return false;
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    const Contrio stage = ContrioDataManager::getInstance()->getContrioData(stageId);
    const Present present = PresentDataManager::getInstance()->getPresentData(stageId, grade);

    addDimLayer();
    container = engine::Node::create();
    card = engine::Sprite::create("ending_bg.png");
    const engine::Size cardSize = card->getContentSize();
    auto* picture = engine::Sprite::create(pictureName(stage.charaId, grade));
    // A grade the record has no text for leaves the label's text empty instead of failing here.
    auto found = stage.result.find(grade);
    auto* text = ModalCard::textLabel(found == stage.result.end() ? "" : found->second,
                                      TextBoxes::endingText(cardSize.width));
    auto* presentLabel =
        ModalCard::textLabel(TextBoxes::presentLine(present.name), TextBoxes::endingPresent(cardSize.width));
    okButton = GameButton::create("ending_btn_ok.png", [this] {
        SoundManager::getInstance()->playSoundEffect(SoundConst::SeClick);
        hide();
    });
    // Checked before the layout below, which reads the sizes of both labels.
    if (!text || !presentLabel) return false;

    card->setPosition(visible.width / 2, visible.height / 2 + layout::kCardLift);
    container->addChild(card, 0, kCardTag);

    const float pictureHeight = picture->getContentSize().height;
    // Positions inside the card count from its bottom edge. Say the card is 800 high, the picture
    // 300 and the top margin 40: the centre is at 800 - 150 - 40 = 610.
    picture->setPosition(cardSize.width / 2, cardSize.height - pictureHeight / 2 - TextBoxes::kEndingPictureTop);
    card->addChild(picture);

    const float textHeight = text->getContentSize().height;
    // Continuing with a text 100 high and a gap of 20: 610 - 150 - 50 - 20 = 390. The text's top
    // edge at 440 is then 20 below the picture's bottom edge at 460, and a longer text grows
    // downwards.
    text->setPosition(cardSize.width / 2,
                      picture->getPositionY() - pictureHeight / 2 - textHeight / 2 - TextBoxes::kEndingTextGap);
    card->addChild(text);

    presentLabel->setPosition(cardSize.width / 2,
                              presentLabel->getContentSize().height + TextBoxes::kEndingPresentBottom);
    card->addChild(presentLabel);

    okButton->setVisible(false);
    okButton->setPosition(visible.width / 2, card->getPositionY() - cardSize.height / 2 - layout::kOkBelowCard);

    container->addChild(okButton, 0, kOkButtonTag);

    addChild(container);
    swallowTouches();
    return true;
}

void EndingModal::show() {
    // The same height the card was built at, so OK's place, worked out from that height, still
    // fits once the card has landed.
    const float landingY = engine::Director::getInstance()->getVisibleSize().height / 2 + layout::kCardLift;
    ModalCard::dropIn(card, landingY, [this] {
        okButton->setVisible(true);
    });
}

void EndingModal::hide() {
    // OK is not a child of the card and would otherwise stay behind while the card lifts out.
    okButton->setVisible(false);
    ModalCard::liftOut(card, [this] { reportAndRemove(&EndingModalDelegate::didClose_EndingModalDelegate); });
}
