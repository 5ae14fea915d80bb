/*
 * Builds a stage's card from its record and runs what can be done on it. show() fades the card in
 * and then cover() stops the drawing of whatever lies fully under it; hide() and onExit() undo
 * that through uncover(). The click handlers and the ending row's callback all check isEnabled
 * first, and choosing play clears it for good. Play ends in a report to the delegate, while back
 * fades the card out and removes it. An ending tapped in the row opens as an EndingModal on top of
 * the card.
 */
#include "Modal/ContrioDetailModal.h"

#include <algorithm>

#include "BuildSettings.h"
#include "Manager/ContrioDataManager.h"
#include "Manager/SoundManager.h"
#include "Modal/EndingModal.h"
#include "UI/GameButton.h"
#include "UI/TextBoxes.h"
#include "UI/UIAchievementNode.h"
#include "UI/UITitleHeaderNode.h"
#include "Util/GoogleAnalytics.h"
#include "Util/Share.h"
#include "Util/UtilString.h"
#include "engine/action/Actions.h"
#include "engine/app/Director.h"
#include "engine/render/ClippingNode.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/text/Label.h"
#include "engine/ui/Button.h"

namespace layout {
// Offsets from the screen's centre.
constexpr float kWindowY = 30;
// The mask's opening sits above the window's origin; the background inside
// is moved back so that it lines up with the one behind the window.
constexpr float kMaskY = 60, kWindowBackgroundY = -30;
constexpr float kCharaScale = 0.4;
constexpr float kPlateY = 420;
constexpr float kTextY = 275;
constexpr float kSideButtonsX = 220, kSideButtonsY = 65;
constexpr float kEndingRowY = -105;
constexpr float kPlayBelowRow = 90, kBackBelowPlay = 65;
constexpr int kBackgroundZ = 0, kPlateZ = 1, kWindowZ = 2, kTextZ = 3, kEndingZ = 4;

constexpr float kFade = 0.5;
// The window grows until it covers the whole screen.
constexpr float kOpenDuration = 1.6, kOpenScale = 9;
}  // namespace layout

ContrioDetailModal* ContrioDetailModal::create(const Contrio& record) {
    auto* modal = new ContrioDetailModal();
    return engine::autoreleaseIfBuilt(modal, modal->init(record));
}

namespace {
std::string charaPicture(int charaId) { return UtilString::format("chara_%d.png", charaId); }
}  // namespace

bool ContrioDetailModal::init(const Contrio& record) {
    if (!engine::Layer::init()) return false;
    GoogleAnalytics::trackView(GAScreen::ContrioDetail);
    // Only the id is kept from the record. Sharing reads the title and the character again from
    // the data manager.
    contrioId = record.id;
    const engine::Size v = engine::Director::getInstance()->getVisibleSize();
    const float cx = v.width / 2, cy = v.height / 2;

    background = engine::Sprite::create("ss_bg.png");
    background->setPosition(cx, cy);
    addChild(background, layout::kBackgroundZ);

    // The mask gives the window its opening. It is kept as a member because onClickPlay() scales
    // it.
    mask = engine::Sprite::create("ss_mask.png");
    mask->setPosition(0, layout::kMaskY);
    engine::ClippingNode* window = engine::ClippingNode::create(mask);
    window->setInverted(false);
    window->setAlphaThreshold(0);
    window->setPosition(cx, cy + layout::kWindowY);
    engine::Sprite* windowBackground = engine::Sprite::create("ss_bg.png");
    windowBackground->setPosition(0, layout::kWindowBackgroundY);
    window->addChild(windowBackground);
    engine::Sprite* chara = engine::Sprite::create(charaPicture(record.charaId));
    chara->setScale(layout::kCharaScale);
    window->addChild(chara);
    // Lets the card's fade reach the picture and the character inside the window.
    window->setCascadeOpacityEnabled(true);
    addChild(window, layout::kWindowZ);

    UITitleHeaderNode* plate = UITitleHeaderNode::create(record.orderIndex, record.title);
    // A part that can't be built fails the whole card. The plate must also exist before the
    // description, whose box is derived from the plate's width.
    if (!plate) return false;
    plate->setPosition(cx, cy + layout::kPlateY);
    addChild(plate, layout::kPlateZ);

    const TextBoxes::Box box = TextBoxes::description(plate->getContentSize().width);
    textLabel = engine::Label::createWithTTF(record.text, TextBoxes::kFont, box.fontSize, engine::Size(box.width, 0),
                                             engine::TextHAlignment::Center, engine::TextVAlignment::Top);
    if (!textLabel) return false;
    textLabel->setLineHeight(box.lineHeight);
    textLabel->setLineBreakWithoutSpace(box.breakWithoutSpace);
    textLabel->setTextColor(engine::Color4B(engine::Color3B::WHITE, 255));
    textLabel->setPosition(cx, cy + layout::kTextY);
    addChild(textLabel, layout::kTextZ);

    engine::Button* twitter = GameButton::create("sd_btn_tw.png", [this] { onClickTwitter(); });
    twitter->setPosition(cx - layout::kSideButtonsX, cy + layout::kSideButtonsY);
    addChild(twitter, layout::kPlateZ);

    const int collected =
        EndingCollection::collectedCount(ContrioDataManager::getInstance()->getHasPresents(contrioId));
    UIAchievementNode* achievement = UIAchievementNode::create(collected);
    if (!achievement) return false;
    // Level with the share button and as far right of the centre as that one is left of it.
    achievement->setPosition(cx + layout::kSideButtonsX, twitter->getPositionY());
    achievement->setCascadeOpacityEnabled(true);
    addChild(achievement, layout::kBackgroundZ);

    endingList = UIEndingListNode::create(contrioId, ContrioGrade::None);
    if (!endingList) return false;
    endingList->setPosition(cx, cy + layout::kEndingRowY);
    // Taps on collected endings come back to didSelect_UIEndingListNodeDelegate() through this
    // link, until onClickPlay() cuts it.
    endingList->setDelegate(this);
    addChild(endingList, layout::kPlateZ);

    playButton = GameButton::create("sd_btn_play.png", [this] { onClickPlay(); });
    // The buttons hang below the row, so a taller row pushes both down. With a row 100 high,
    // play's centre is 105 + 50 + 90 = 245 below the screen's centre; back is then placed from
    // play's bottom edge.
    playButton->setPosition(cx, endingList->getPositionY() - endingList->getContentSize().height / 2 -
                                    layout::kPlayBelowRow);
    addChild(playButton, layout::kPlateZ);
    backButton = GameButton::create("sd_btn_back.png", [this] { onClickBack(); });
    backButton->setPosition(cx, playButton->getPositionY() - playButton->getContentSize().height / 2 -
                                    layout::kBackBelowPlay);
    addChild(backButton, layout::kPlateZ);

    swallowTouches();
    setCascadeOpacityEnabled(true);
    setOpacity(0);
    return true;
}

void ContrioDetailModal::show() {
    // Back can be pressed while the card is still fading in. Pressed at 0.3 s, the card is removed
    // at 0.8 s, but this callback still runs at 0.5 s. Without the check it would hide the
    // siblings again just after hide() had shown them.
    runAction(engine::Sequence::create({engine::FadeIn::create(layout::kFade), engine::CallFunc::create([this] {
                                            if (!closing) cover();
                                        })}));
}

void ContrioDetailModal::hide() {
    closing = true;
    // Has to come before the fade: the card turns see-through at once, and the list must already
    // be drawn behind it.
    uncover();
    runAction(engine::Sequence::create({engine::FadeOut::create(layout::kFade), engine::RemoveSelf::create()}));
}

// Catches the ways out that don't pass through hide(), such as the scene being replaced. Otherwise
// siblings hidden by cover() would stay invisible if they outlived the card.
void ContrioDetailModal::onExit() {
    uncover();
    engine::Layer::onExit();
}

void ContrioDetailModal::cover() {
    engine::Node* parent = getParent();
    engine::Texture2D* texture = background ? background->getTexture() : nullptr;
    // Gives up wherever the siblings could show through: a picture with transparent parts, or one
    // not yet at full opacity. They then simply go on being drawn.
    if (!parent || !texture || !texture->isOpaque() || background->getDisplayedOpacity() != 255) return;
    // The picture's box on screen against the visible area.
    const engine::Size size = background->getContentSize();
    // Two opposite corners are enough for the box. Taking the minimum and maximum below makes the
    // test hold whichever corner ends up lower or further left.
    const engine::Vec2 low = background->convertToWorldSpace(engine::Vec2(0, 0));
    const engine::Vec2 high = background->convertToWorldSpace(engine::Vec2(size.width, size.height));
    auto* director = engine::Director::getInstance();
    const engine::Vec2 origin = director->getVisibleOrigin();
    const engine::Size visible = director->getVisibleSize();
    // Every side must reach the edge of the visible area or pass it. For an area from 0 to 640, a
    // box from -10 to 650 covers the width and one from 5 to 650 does not.
    if (std::min(low.x, high.x) > origin.x || std::min(low.y, high.y) > origin.y ||
        std::max(low.x, high.x) < origin.x + visible.width || std::max(low.y, high.y) < origin.y + visible.height) {
        return;
    }
    // Siblings in drawing order: those before the card lie under it.
    for (engine::Node* sibling : parent->getChildren()) {
        // Stopping here spares the card itself and whatever is drawn over it.
        if (sibling == this) break;
        // A node that was already invisible must not enter the list, or uncover() would show
        // something that others had hidden.
        if (!sibling->isVisible()) continue;
        sibling->setVisible(false);
        // The list holds a reference, so a sibling removed from the parent in the meantime still
        // exists when uncover() touches it.
        covered.emplace_back(sibling);
    }
}

void ContrioDetailModal::uncover() {
    for (const engine::RefPtr<engine::Node>& node : covered) node->setVisible(true);
    // Emptying the list makes a second call do nothing, which matters because onExit() follows
    // hide() and uncovers again.
    covered.clear();
}

void ContrioDetailModal::onClickTwitter() {
    if (!isEnabled) return;
    SoundManager::getInstance()->playSoundEffect(SoundConst::SeClick);
    GoogleAnalytics::trackEvent(GAEventCategory::contrioId(contrioId), GAEventAction::Twitter,
                                GAEventLabel::SelectStage, 0);
    const Contrio record = ContrioDataManager::getInstance()->getContrioData(contrioId);
    Share::twitter(UtilString::format(kShareFormat, record.title.c_str()), charaPicture(record.charaId),
                   BuildSettings::kStoreUrl);
}

void ContrioDetailModal::onClickPlay() {
    if (!isEnabled) return;
    SoundManager::getInstance()->playSoundEffect(SoundConst::SeClick);
    // From here on play, share, back and the endings return early, so the opening can neither be
    // started twice nor be interrupted by back.
    isEnabled = false;
    // Without a delegate the row no longer clicks either.
    endingList->setDelegate(nullptr);
    // The description is drawn above the window (z 3 over 2) and would stay on top of the growing
    // opening. The plate and the buttons are at z 1, so the window covers them by itself.
    textLabel->setVisible(false);
    // Only the mask is scaled: the opening grows while the background and the character behind it
    // keep their size.
    mask->runAction(engine::Sequence::create(
        {engine::ScaleTo::create(layout::kOpenDuration, layout::kOpenScale), engine::CallFunc::create([this] {
             report(&ContrioDetailModalDelegate::didSelectPlay_ContrioDetailModalDelegate);
         })}));
}

void ContrioDetailModal::onClickBack() {
    if (!isEnabled) return;
    SoundManager::getInstance()->playSoundEffect(SoundConst::SeClick);
    GoogleAnalytics::trackView(GAScreen::SelectContrio);
    hide();
}

void ContrioDetailModal::didSelect_UIEndingListNodeDelegate(int index) {
    if (!isEnabled) return;
    // The index is a place in the row, turned into a grade by the same order of grades. It must
    // lie within that table.
    const ContrioGrade grade = Const::getAlignmentPresents()[static_cast<std::size_t>(index)];
    GoogleAnalytics::trackEvent(GAEventCategory::contrioId(contrioId), GAEventAction::Ending,
                                Const::convertContrioGradeToString(grade), 0);
    // If the build fails, the card just stays as it is. No delegate is set, because the ending
    // removes itself when closed and the card needs no word of it.
    if (EndingModal* ending = EndingModal::create(contrioId, grade)) {
        addChild(ending, layout::kEndingZ);
        ending->show();
    }
}
