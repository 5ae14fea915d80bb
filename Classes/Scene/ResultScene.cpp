/*
 * Stores the outcome of a cleared run, then leads the player from a card of the ending to an
 * interactive result screen. initWithResult builds the stage set, records the grade and opens the
 * ending card; closing that card runs drawStart, which lays out the screen and starts a timed
 * entrance. The entrance ends in closeEntrance, where a tutorial text, an all-clear card or
 * neither comes up, and didStartAnimation then opens the ending list to taps. One close callback
 * serves the opening card and the cards opened from the list, told apart by isDrawn. The rectangle
 * ad is taken down while a list card is open, and the banner returns on leaving.
 */
#include "Scene/ResultScene.h"

#include <string>

#include "Ads/AdsManager.h"
#include "BuildSettings.h"
#include "Manager/ContrioDataManager.h"
#include "Manager/SoundManager.h"
#include "Manager/UserDataManager.h"
#include "Scene/BeforePlayScene.h"
#include "Scene/SelectContrioScene.h"
#include "UI/GameButton.h"
#include "UI/TextBoxes.h"
#include "UI/UIHyoukaManNode.h"
#include "UI/UIMicManNode.h"
#include "UI/UIPlayStage.h"
#include "UI/UITitleHeaderNode.h"
#include "Util/GoogleAnalytics.h"
#include "Util/Share.h"
#include "Util/TransitionJumpZoomBack.h"
#include "Util/UtilScreen.h"
#include "Util/UtilString.h"
#include "engine/action/Actions.h"
#include "engine/app/Director.h"
#include "engine/scene/Transition.h"
#include "engine/text/Label.h"

namespace layout {
// Seconds.
constexpr float kSecondRectangleHide = 1.0f;  // the ad may still be arriving from the play screen
// Counted from drawStart, the list opens at 1.0 s, the characters start to fall at 1.5 s, and the
// balloon, the buttons and the closing step follow at 2.2 s.
constexpr float kEntranceDelay = 1.0f;        // from the built screen to the list opening
constexpr float kListOpenTime = 0.2f;
constexpr float kCharaDelay = 0.5f;           // after the list starts opening
// Has to outlast the fall of the later character, 0.5 + 0.1 + 0.15 + 0.02 = 0.77 s, so that both
// stand still before the balloon appears.
constexpr float kFinishDelay = 1.2f;          // likewise, for balloon, buttons and the closing step
constexpr float kCharaFallTime = 0.15f;
constexpr float kCharaPause = 0.02f;
constexpr float kHyoukaManLag = 0.1f;         // the evaluator lands just after the mic man
constexpr float kBalloonGrowTime = 0.15f, kBalloonSettleTime = 0.05f;
constexpr float kButtonGrowTime = 0.1f, kButtonSettleTime = 0.05f;
constexpr float kRetryFadeTime = 0.5f;
constexpr float kBackTransitionTime = 1.0f;

// Design units, from the top of the screen unless said otherwise.
constexpr std::uint8_t kVeilOpacity = 180;
// Drops are subtracted from the screen height because y grows upwards: on a screen 1136 high the
// plate is centred at 1066 and the list at 776.
constexpr float kPlateDrop = 70;
constexpr float kListDrop = 360;
constexpr float kCharaSideOffset = 230;  // both characters, from the centre
constexpr float kCharaLandingDrop = 260;
constexpr float kCharaBounce = 20;       // they overshoot by this, then snap back up
constexpr float kButtonSpacing = 150;
constexpr float kButtonsBelowList = 85;
constexpr float kUnsavedBelowButtons = 90;  // under the buttons, clear of the rectangle ad
constexpr float kUnsavedFontSize = 26;
constexpr float kBalloonRightOfMicMan = 16;
constexpr float kBalloonBelowPlate = 30;
// Both grow past full size and then settle back to 1.
constexpr float kBalloonGrowScale = 1.1f, kButtonGrowScale = 1.2f;
constexpr float kRectangleBottomMargin = 10;

// Z-orders over the stage set (0).
constexpr int kVeilZ = 0, kPlateZ = 1, kCharaZ = 2, kBalloonZ = 3, kListZ = 4, kButtonZ = 6, kModalZ = 7;
}  // namespace layout

namespace ResultRules {

// The tutorial outranks the all-clear card: with resultTutorialSeen false and isAllClearNow true
// the answer is ResultTutorial, and the card does not come up on this visit.
Closing closingStep(bool resultTutorialSeen, bool isAllClearNow) {
    if (!resultTutorialSeen) return Closing::ResultTutorial;
    return isAllClearNow ? Closing::AllClear : Closing::Interactive;
}

// None leaves the list with nothing to mark, so an ending reached again is not shown as new.
ContrioGrade newEndingGrade(bool isNewPresent, ContrioGrade grade) {
    return isNewPresent ? grade : ContrioGrade::None;
}

}  // namespace ResultRules

engine::Scene* ResultScene::createScene(int contrioId, ContrioGrade grade) {
    return engine::Scene::createWith(ResultScene::create(contrioId, grade));
}

// Creating the scene already has lasting effects, since initWithResult stores the result and
// changes the ads. Call it once per finished run, when the switch is about to happen.
ResultScene* ResultScene::create(int contrioId, ContrioGrade grade) {
    auto* scene = new ResultScene();
    return engine::autoreleaseIfBuilt(scene, scene->initWithResult(contrioId, grade));
}

ResultScene::ResultScene() { SoundManager::getInstance()->preloadBgm(SoundConst::Bgm); }

bool ResultScene::initWithResult(int contrioId, ContrioGrade grade) {
    if (!BaseScene::init()) return false;
    SoundManager::getInstance()->playBgm(SoundConst::Bgm);
    UserDataManager::setAlreadyTutorial(true);
    GoogleAnalytics::trackView(GAScreen::Result);
    // Stays at this value through the opening card and the whole entrance, which keeps the ending
    // list deaf to taps until didStartAnimation.
    state = kStateInitialised;

    auto* data = ContrioDataManager::getInstance();
    this->contrioId = contrioId;
    this->grade = grade;
    stage = data->getContrioData(contrioId);
    // Built before the present is recorded: this run's present joins the set next time.
    auto* set = UIPlayStage::create(visibleSize, stage);
    // Leaves before recordResult, so nothing is stored for a scene that does not come up.
    if (!set) return false;
    set->setPosition(visibleSize.width / 2, visibleSize.height / 2);
    addChild(set, 0);

    // The present, the best grade and the all-clear flag, written so that no kill splits them.
    const ContrioDataManager::ResultRecord record = data->recordResult(contrioId, grade);
    // Kept for later steps: drawStart marks the new ending by isNewPresent and shows the unsaved
    // line by progressSaved, and closeEntrance chooses by isAllClearNow.
    isNewPresent = record.isNewPresent;
    isAllClearNow = record.isAllClearNow;
    progressSaved = record.saved;
    if (isNewPresent) {
        GoogleAnalytics::trackEvent(GAEventCategory::contrioId(contrioId), GAEventAction::GetPresent,
                                    Const::convertContrioGradeToString(grade), 0);
    }

    // The rectangle ad is not used on a 3.5-inch display, so the banner stays up there.
    if (!UtilScreen::is3_5Display()) SDK::admob()->hideBanner();
    hideRectangleAd(false);
    // This late hide cannot take down the screen's own rectangle, which comes 1.0 + 1.2 = 2.2 s
    // after drawStart at the earliest. Keep it shorter than the entrance when changing either
    // time.
    runAfter(layout::kSecondRectangleHide, [this] { hideRectangleAd(false); });
    showEndingModal();
    return true;
}

// Opens the card for the run's ending and leaves the rest of the screen to its close callback.
// When the card cannot be created, the callback is called directly and drawStart runs inside
// initWithResult, so the members it reads must be set before this call.
void ResultScene::showEndingModal() {
    auto* modal = EndingModal::create(contrioId, grade);
    if (!modal) {
        // Without its card the player would be left without buttons.
        didClose_EndingModalDelegate();
        return;
    }
    modal->setDelegate(this);
    addChild(modal, layout::kModalZ);
    modal->show();
}

// Runs once, at the first close of an ending card. What moves later is placed here in its hidden
// pose: the list flat, the characters above the screen, the balloon and buttons at scale 0.
// startAnimation then brings them in.
void ResultScene::drawStart() {
    const float w = visibleSize.width, h = visibleSize.height;
    // Has the same z-order as the stage set but is added later, so it draws over the set and
    // darkens it; 180 of 255 is about 71 % black.
    addChild(engine::ColorLayer::create(engine::Color4B(0, 0, 0, layout::kVeilOpacity)), layout::kVeilZ);

    auto* plate = UITitleHeaderNode::create(stage.orderIndex, stage.title);
    if (plate) {
        plate->setPosition(w / 2, h - layout::kPlateDrop);
        addChild(plate, layout::kPlateZ);
    }

    endingList = UIEndingListNode::create(contrioId, ResultRules::newEndingGrade(isNewPresent, grade));
    endingList->setDelegate(this);
    endingList->setPosition(w / 2, h - layout::kListDrop);
    endingList->setScaleY(0);
    addChild(endingList, layout::kListZ);

    // Read after initWithResult has recorded the run, so a new present can already be in the
    // count. The evaluator and the analytics event get the same number.
    const int collected =
        EndingCollection::collectedCount(ContrioDataManager::getInstance()->getHasPresents(contrioId));
    GoogleAnalytics::trackEvent(GAEventCategory::contrioId(contrioId), GAEventAction::PresentCount,
                                std::to_string(collected), 0);

    micMan = UIMicManNode::create();
    hyoukaMan = UIHyoukaManNode::create(collected);
    const std::pair<engine::Node*, float> characters[] = {{micMan, -layout::kCharaSideOffset},
                                                          {hyoukaMan, layout::kCharaSideOffset}};
    for (const auto& [character, offset] : characters) {
        if (!character) continue;
        // A whole character height above the top edge, so no part shows before the fall.
        character->setPosition(w / 2 + offset, h + character->getContentSize().height);
        addChild(character, layout::kCharaZ);
    }

    // Pictures and handlers are paired by index, and the header's getters expect retry at 1 and
    // back at 2.
    const char* pictures[] = {"result_btn_tw.png", "result_btn_retry.png", "result_btn_back.png"};
    const std::function<void()> handlers[] = {[this] { onClickTwitter(); }, [this] { onClickRetry(); },
                                              [this] { onClickBack(); }};
    // The content size ignores the zero scale, so this is the lower edge of the opened list, from
    // which the buttons and the unsaved line are measured.
    const float listBottom = endingList->getPositionY() - endingList->getContentSize().height / 2;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        auto* button = GameButton::create(pictures[i], handlers[i]);
        // Subtracting 1 centres the row, with offsets of -150, 0 and 150. The cast comes first
        // because i is unsigned and 0 - 1 would wrap round.
        button->setPosition(w / 2 + (static_cast<float>(i) - 1) * layout::kButtonSpacing,
                            listBottom - layout::kButtonsBelowList);
        button->setScale(0);
        addChild(button, layout::kButtonZ);
        buttons[i] = button;
    }
    if (!progressSaved) {
        // The player sees the run's ending; they must not think it is kept.
        unsavedLabel = engine::Label::createWithTTF(kUnsavedText, TextBoxes::kFont, layout::kUnsavedFontSize);
        if (unsavedLabel) {
            unsavedLabel->setTextColor(engine::Color4B(engine::Color3B::WHITE, 255));
            unsavedLabel->setPosition(w / 2, listBottom - layout::kButtonsBelowList - layout::kUnsavedBelowButtons);
            addChild(unsavedLabel, layout::kButtonZ);
        }
    }

    fukidashi = engine::Sprite::create("result_fukidashi_off.png");
    // Anchored at its lower left corner, so it grows up and to the right, away from the mic man.
    fukidashi->setAnchorPoint(engine::Vec2(0, 0));
    fukidashi->setScale(0);
    const float plateBottom = plate ? plate->getPositionY() - plate->getContentSize().height / 2 : h;
    // The mic man falls straight down, so his x is already final here. The y leaves the balloon's
    // top 30 under the plate, or under the screen's top edge when there is no plate.
    fukidashi->setPosition(micMan->getPositionX() + micMan->getContentSize().width / 2 + layout::kBalloonRightOfMicMan,
                           plateBottom - fukidashi->getContentSize().height - layout::kBalloonBelowPlate);
    addChild(fukidashi, layout::kBalloonZ);

    runAfter(layout::kEntranceDelay, [this] { startAnimation(); });
}

void ResultScene::startAnimation() {
    // Only y starts at 0, so the list unfolds vertically while its width stays put.
    endingList->runAction(engine::ScaleTo::create(layout::kListOpenTime, 1));
    runAfter(layout::kCharaDelay, [this] { startShowCharaAnimation(); });
    runAfter(layout::kFinishDelay, [this] {
        // None of the three waits for another to finish: the closing step does not hold back for
        // the 0.2 s of the balloon or the 0.15 s of the buttons.
        runAfter(0, [this] { startFukidashiAnimation(); });
        runAfter(0, [this] { startBtnAnimation(); });
        runAfter(0, [this] { closeEntrance(); });
    });
}

void ResultScene::startShowCharaAnimation() {
    const float landingY = visibleSize.height - layout::kCharaLandingDrop;
    const std::pair<engine::Node*, float> characters[] = {{micMan, 0}, {hyoukaMan, layout::kHyoukaManLag}};
    for (const auto& [character, lag] : characters) {
        if (!character) continue;
        const float x = character->getPositionX();
        // Falls 20 below the landing height, holds for 0.02 s, then jumps up to it: on a screen
        // 1136 high, down to 856 and back to 876. The lag only delays the start, so both
        // characters move alike.
        character->runAction(engine::Sequence::create({
            engine::DelayTime::create(lag),
            engine::MoveTo::create(layout::kCharaFallTime, engine::Vec2(x, landingY - layout::kCharaBounce)),
            engine::DelayTime::create(layout::kCharaPause),
            engine::Place::create(engine::Vec2(x, landingY)),
        }));
    }
}

void ResultScene::startFukidashiAnimation() {
    fukidashi->runAction(engine::Sequence::create({
        engine::ScaleTo::create(layout::kBalloonGrowTime, layout::kBalloonGrowScale),
        engine::ScaleTo::create(layout::kBalloonSettleTime, 1),
    }));
}

// The button handlers do not check state; the zero scale from drawStart is what keeps them out of
// reach until this runs.
void ResultScene::startBtnAnimation() {
    for (engine::Button* button : buttons) {
        button->runAction(engine::Sequence::create({
            engine::ScaleTo::create(layout::kButtonGrowTime, layout::kButtonGrowScale),
            engine::ScaleTo::create(layout::kButtonSettleTime, 1),
        }));
    }
}

// Picks the last step of the entrance. After the tutorial text the state stays as it was: closing
// the text brings the rectangle ad, but no interstitial step and no taps on the list.
void ResultScene::closeEntrance() {
    switch (ResultRules::closingStep(UserDataManager::getAlreadyResultTutorial(), isAllClearNow)) {
        case ResultRules::Closing::ResultTutorial: {
            // Stored before the text is built, so it is not repeated even if the app is closed
            // while the text is open.
            UserDataManager::setAlreadyResultTutorial(true);
            auto* modal = SimpleModal::create(kResultTutorialText, false);
            if (!modal) return;
            modal->setDelegate(this);
            addChild(modal, layout::kModalZ);
            modal->show();
            return;
        }
        case ResultRules::Closing::AllClear: {
            auto* modal = FinalModal::create();
            // Without the card nothing would call didClose_FinalModalDelegate, and the list would
            // stay closed to taps, so the final step is taken here.
            if (!modal) {
                didStartAnimation();
                return;
            }
            modal->setDelegate(this);
            addChild(modal, layout::kModalZ);
            modal->show();
            return;
        }
        case ResultRules::Closing::Interactive:
            didStartAnimation();
            return;
    }
}

void ResultScene::didStartAnimation() {
    state = kStateInteractive;
    showRectangleAd();
    Singleton<SDK::AdsManager>::getInstance()->showInterstitialIfNeed();
}

// The rectangle and the bottom strip trade places, and hideRectangleAd(true) trades them back.
// Both methods return early on the same display, so neither can undo what the other did not do.
void ResultScene::showRectangleAd() {
    if (UtilScreen::is3_5Display()) return;
    SDK::Ads* ads = SDK::admob();
    ads->setRectangleBottomMargin(layout::kRectangleBottomMargin);
    ads->showRectangle();
    bottomStrip->setVisible(false);
}

// With restoreBanner false the strip is left as it is and no banner is asked for, as when a card
// opens over the screen. True is for leaving, so that the next scene starts with the banner.
void ResultScene::hideRectangleAd(bool restoreBanner) {
    if (UtilScreen::is3_5Display()) return;
    SDK::Ads* ads = SDK::admob();
    ads->hideRectangle();
    if (!restoreBanner) return;
    ads->showBanner();
    bottomStrip->setVisible(true);
}

void ResultScene::onClickTwitter() {
    SoundManager::getInstance()->playSoundEffect(SoundConst::SeClick);
    GoogleAnalytics::trackEvent(GAEventCategory::contrioId(contrioId), GAEventAction::Twitter, GAEventLabel::Result, 0);
    // Shares the picture of the run's own ending, even after another one was opened from the list,
    // because that choice does not change grade.
    Share::twitter(UtilString::format(kShareTextFormat, stage.title.c_str()),
                   EndingModal::pictureName(stage.charaId, grade), BuildSettings::kStoreUrl);
}

void ResultScene::onClickRetry() {
    SoundManager::getInstance()->playSoundEffect(SoundConst::SeClick);
    GoogleAnalytics::trackEvent(GAEventCategory::contrioId(contrioId), GAEventAction::Retry, GAEventLabel::Clear, 0);
    hideRectangleAd(true);
    engine::Director::getInstance()->replaceScene(
        engine::TransitionCrossFade::create(layout::kRetryFadeTime, BeforePlayScene::createScene(contrioId)));
}

void ResultScene::onClickBack() {
    SoundManager::getInstance()->playSoundEffect(SoundConst::SeClick);
    hideRectangleAd(true);
    engine::Director::getInstance()->replaceScene(
        TransitionJumpZoomBack::create(layout::kBackTransitionTime, SelectContrioScene::createScene()));
}

// The first close builds the screen and leaves the ad to the end of the entrance. Later closes
// belong to cards from the list and put back the ad that was hidden for them.
void ResultScene::didClose_EndingModalDelegate() {
    if (isDrawn) {
        showRectangleAd();
        return;
    }
    isDrawn = true;
    drawStart();
}

void ResultScene::didSelectOk_SimpleModalDelegate() { showRectangleAd(); }

// `index` is a position in Const::getAlignmentPresents() and must lie within it, so the list has
// to use the same order.
void ResultScene::didSelect_UIEndingListNodeDelegate(int index) {
    if (state != kStateInteractive) return;
    const ContrioGrade chosen = Const::getAlignmentPresents()[index];
    auto* modal = EndingModal::create(contrioId, chosen);
    // Checked before the ad is hidden: with no card there would be no close callback to bring it
    // back.
    if (!modal) return;
    hideRectangleAd(false);
    GoogleAnalytics::trackEvent(GAEventCategory::contrioId(contrioId), GAEventAction::Ending,
                                Const::convertContrioGradeToString(chosen), 0);
    addChild(modal, layout::kModalZ);
    modal->setDelegate(this);
    modal->show();
}

void ResultScene::didClose_FinalModalDelegate() { didStartAnimation(); }
