/*
 * Plays one stage as a state machine driven by taps. init() builds the set and fades in, start()
 * brings the counterpart on, and from then on next() picks the step by the state: another line,
 * the answer choice, a reaction, the clear modal or the explosion. commentIndex names the current
 * line and moves by the nextId of lines and options, but an empty gauge ends the stage in
 * nextTalk() whatever the script says. Balloons, reactions and modals report back through
 * callbacks or delegate methods, and states such as Busy keep taps from advancing the script
 * meanwhile.
 */
#include "Scene/PlayScene.h"

#include "Ads/TrapRectangleAdModal.h"
#include "Ads/UINajimaseAdNode.h"
#include "Manager/ContrioDataManager.h"
#include "Manager/PlayRules.h"
#include "Manager/SoundManager.h"
#include "Manager/TrapRectangleAdManager.h"
#include "Manager/UserDataManager.h"
#include "Scene/LoadingScene.h"
#include "Scene/ResultScene.h"
#include "Scene/SelectContrioScene.h"
#include "UI/GameButton.h"
#include "UI/TextBoxes.h"
#include "UI/UIFukidashiNode.h"
#include "UI/UIPlayGauge.h"
#include "UI/UIPlayStage.h"
#include "UI/UIReactionBadNode.h"
#include "UI/UIReactionCrasyNode.h"
#include "UI/UIReactionGreatNode.h"
#include "Util/GoogleAnalytics.h"
#include "Util/TransitionJumpZoomBack.h"
#include "Util/UtilNumber.h"
#include "Util/UtilString.h"
#include "engine/action/Actions.h"
#include "engine/app/Director.h"
#include "engine/app/Scheduler.h"
#include "engine/base/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/render/Animation.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Transition.h"
#include "engine/ui/Button.h"

namespace layout {
// z-orders: the set under everything, the gauge over it, the balloon, the
// reaction over the balloon, the native-ad strip; covers and modals on top.
constexpr int kZStage = 0, kZGauge = 1, kZBalloon = 2, kZReaction = 3, kZNativeAd = 4, kZTop = 5;
constexpr int kZButtons = 0;

// The answer cards keep clear of the gauge.
constexpr float kGaugeBelowTop = TextBoxes::kGaugeBelowTop;
constexpr float kNativeAdY = 160;
// The toggles stand on the strip's upper edge, 10 in from the right edge and 20 apart.
constexpr float kToggleBelowAdTop = 30, kToggleRightMargin = 10, kToggleGap = 20;
constexpr float kPauseMargin = 10;

constexpr float kCoverFadeSeconds = 1.5f;
constexpr float kAfterEnterSeconds = 0.5f;

// A reporter's balloon points down into the hall; the counterpart's sits over its head.
constexpr float kReporterBalloonBelowMiddle = 105, kCharaBalloonAboveMiddle = 215;

constexpr float kShakeBeforeExplosionSeconds = 0.5f;
// With reactions on, the counterpart shakes for a while before it explodes.
constexpr float kExplosionDelaySeconds = 1.8f;
constexpr float kFlashFadeSeconds = 0.5f;
constexpr float kBombScale = 3;
// Stands for the pictures bomb_0.png to bomb_5.png; at 0.12 s each they last 0.72 s, which ends
// before the game-over modal comes at 1.5 s.
constexpr int kBombFrames = 6;
constexpr float kBombFrameSeconds = 0.12f;
constexpr float kGameOverAfterExplosionSeconds = 1.5f;

constexpr float kRetryFadeSeconds = 0.5f;
constexpr float kBackTransitionSeconds = 1;
}  // namespace layout

namespace {

// Loaded with the scene, so that nothing loads during play.
constexpr const char* kPlayEffects[] = {SoundConst::SeBad,     SoundConst::SeBaku,     SoundConst::SeGameOver,
                                        SoundConst::SeClear,   SoundConst::SeGayagaya, SoundConst::SeOoo,
                                        SoundConst::SeZawazawa};

engine::Scheduler* scheduler() { return engine::Director::getInstance()->getScheduler(); }

void replaceScene(engine::Scene* scene) { engine::Director::getInstance()->replaceScene(scene); }

engine::Scene* backToStageList() {
    return TransitionJumpZoomBack::create(layout::kBackTransitionSeconds, SelectContrioScene::createScene());
}

}  // namespace

namespace PlayFlow {

Tap tapIn(PlayState state) {
    switch (state) {
        case PlayState::Entering: return Tap::FastForward;
        case PlayState::Busy:
        case PlayState::Reacting:
        case PlayState::Exploding: return Tap::Ignore;
        default: return Tap::Next;
    }
}

Reaction reactionFor(OptionValue value, bool reactionsOn) {
    if (!reactionsOn) return Reaction::None;
    switch (value) {
        case OptionValue::Bad: return Reaction::Bad;
        case OptionValue::Crasy: return Reaction::Crasy;
        case OptionValue::Great: return Reaction::Great;
        default: return Reaction::None;
    }
}

// The counterpart, and both speakers of an isTaiman stage, get Center. Otherwise the coin picks
// the side: 1 gives Right, 0 gives Left.
int balloonKind(bool reporter, bool isTaiman, int coin) {
    if (!reporter || isTaiman) return UIFukidashiNode::Center;
    return coin == 1 ? UIFukidashiNode::Right : UIFukidashiNode::Left;
}

// Lines are found by position: with 12 lines, 11 is the last valid index, and 12 or -1 gives
// nullptr. nextTalk() makes this check before a line is opened, and the later steps index comments
// by commentIndex without repeating it. The pointer refers into the stage and is good only as long
// as its comments stay in place.
const Comment* commentAt(const Contrio& stage, int index) {
    if (index < 0 || index >= static_cast<int>(stage.comments.size())) return nullptr;
    return &stage.comments[index];
}

}  // namespace PlayFlow

engine::Scene* PlayScene::createScene(int contrioId) {
    return engine::Scene::createWith(PlayScene::create(contrioId));
}

PlayScene* PlayScene::create(int contrioId) {
    auto* scene = new PlayScene();
    return engine::autoreleaseIfBuilt(scene, scene->init(contrioId));
}

PlayScene::PlayScene() {
    for (const char* effect : kPlayEffects) SoundManager::getInstance()->preloadSoundEffect(effect);
}

PlayScene::~PlayScene() {
    for (const char* effect : kPlayEffects) SoundManager::getInstance()->unloadSoundEffect(effect);
    stopRectangleFullScreenAdModal();
}

bool PlayScene::init(int contrioId) {
    if (!BaseScene::init()) return false;
    SoundManager::getInstance()->stopBgm();
    GoogleAnalytics::trackView(GAScreen::Play);
    requestedId = contrioId;
    // stageData has to be filled before drawStart(), which builds the set from it. The requested
    // id is kept separately for the log in leaveBrokenScript().
    stageData = ContrioDataManager::getInstance()->getContrioData(contrioId);
    if (!drawStart()) return false;

    engine::TouchListener* listener = engine::addTouchListener(this, true);
    listener->onTouchBegan = [this](engine::Touch*) {
        switch (PlayFlow::tapIn(state)) {
            case PlayFlow::Tap::Next: next(); break;
            case PlayFlow::Tap::FastForward: scheduler()->setTimeScale(kFastForwardScale); break;
            case PlayFlow::Tap::Ignore: break;
        }
        return false;
    };

    state = PlayState::FadingIn;
    auto* cover = engine::ColorLayer::create(engine::Color4B(0, 0, 0, 255));
    addChild(cover, layout::kZTop);
    cover->runAction(engine::Sequence::create({
        engine::FadeOut::create(layout::kCoverFadeSeconds),
        engine::CallFunc::create([this] { start(); }),
    }));
    return true;
}

bool PlayScene::drawStart() {
    const float width = visibleSize.width, height = visibleSize.height;
    stageNode = UIPlayStage::create(visibleSize, stageData);
    gauge = UIPlayGauge::create();
    auto* nativeAd = UINajimaseAdNode::create();
    // The rest of the scene uses stageNode and gauge unchecked, so init() must fail when one is
    // missing. Nothing has been added yet at this point.
    if (!stageNode || !gauge || !nativeAd) return false;

    stageNode->setPosition(width / 2, height / 2);
    addChild(stageNode, layout::kZStage);
    gauge->setPosition(width / 2, height - layout::kGaugeBelowTop);
    addChild(gauge, layout::kZGauge);
    nativeAd->setPosition(width / 2, layout::kNativeAdY);
    addChild(nativeAd, layout::kZNativeAd);

    const float toggleY = nativeAd->getPositionY() + nativeAd->getContentSize().height / 2 - layout::kToggleBelowAdTop;
    reactionButton = addToggleButton("play_btn_reaction_on.png", "play_btn_reaction_off.png",
                                     &UserDataManager::enableReaction, &UserDataManager::setEnableReaction);
    const float reactionWidth = reactionButton->getContentSize().width;
    reactionButton->setPosition(width - reactionWidth / 2 - layout::kToggleRightMargin, toggleY);
    ashiatoButton = addToggleButton("play_btn_ashiato_on.png", "play_btn_ashiato_off.png",
                                    &UserDataManager::enableAshiato, &UserDataManager::setEnableAshiato);
    // Both toggles are placed from the right edge. On a screen 640 wide with buttons 80 wide, the
    // first is centred at 640 - 40 - 10 = 590 and this one at 590 - 40 - 40 - 20 = 490, which
    // leaves 20 between their edges.
    ashiatoButton->setPosition(reactionButton->getPositionX() - reactionWidth / 2 -
                                   ashiatoButton->getContentSize().width / 2 - layout::kToggleGap,
                               toggleY);

    if (UserDataManager::getAlreadyTutorial()) {
        pauseButton = GameButton::create("play_btn_pause.png", [this] { onClickPause(); });
        const engine::Size size = pauseButton->getContentSize();
        pauseButton->setPosition(size.width / 2 + layout::kPauseMargin, height - size.height / 2 - layout::kPauseMargin);
        addChild(pauseButton, layout::kZButtons);
    }
    return true;
}

// isOn and setOn must be the getter and setter of the same setting. The handler asks isOn again at
// each click instead of remembering the last state, so what it flips is the current value.
engine::Button* PlayScene::addToggleButton(const char* onPicture, const char* offPicture, bool (*isOn)(),
                                           void (*setOn)(bool)) {
    // Built by hand rather than by GameButton: the handler changes the button's own picture.
    auto* button = engine::Button::create(isOn() ? onPicture : offPicture);
    button->setZoomScale(0);
    button->addClickEventListener([=](engine::Ref*) {
        SoundManager::getInstance()->playSoundEffect(SoundConst::SeClick);
        const bool on = !isOn();
        setOn(on);
        button->loadTextureNormal(on ? onPicture : offPicture);
    });
    addChild(button, layout::kZButtons);
    return button;
}

void PlayScene::onClickPause() {
    SoundManager::getInstance()->playSoundEffect(SoundConst::SeClick);
    auto* modal = PauseModal::create();
    // This return has to come before pause(): without a modal there would be nothing on screen to
    // resume the director.
    if (!modal) return;
    modal->setDelegate(this);
    addChild(modal, layout::kZTop);
    engine::Director::getInstance()->pause();
}

void PlayScene::start() {
    SoundManager::getInstance()->playSoundEffect(SoundConst::SeGayagaya);
    stageNode->startCharaBlinkAnimation();
    state = PlayState::Entering;
    // No line is current during the walk-in; next() sets the index to 0 when it is over. The state
    // stays Entering through the 0.5 s delay too, since that is the case next() has to find.
    commentIndex = -1;
    stageNode->startCharaEnterAnimation([this] { runAfter(layout::kAfterEnterSeconds, [this] { next(); }); });
}

void PlayScene::next() {
    switch (state) {
        case PlayState::Entering:
            // The director's scheduler serves the whole game, so a fast-forward started by a tap
            // has to end here, before the first line.
            scheduler()->setTimeScale(1);
            commentIndex = 0;
            nextTalk();
            break;
        case PlayState::WaitLine: {
            stageNode->stopCharaTalkAnimation();
            const Comment& comment = stageData.comments[commentIndex];
            // gameover is tested before clear, so a line marked with both ends in game over.
            // Either ending calls next() again at once and needs no second tap. commentIndex stays
            // on this line, and didSelectOk_ClearModalDelegate() later takes the resultKey from
            // it.
            if (comment.gameover) {
                gauge->gameOver();
                state = PlayState::GameOverPending;
                next();
            } else if (comment.clear) {
                state = PlayState::ClearPending;
                next();
            } else {
                commentIndex = comment.nextId;
                nextTalk();
            }
            break;
        }
        case PlayState::WaitQuestion:
            stageNode->stopCharaTalkAnimation();
            if (UIFukidashiNode* balloon = getBalloon()) {
                // Busy keeps a second tap from hiding the balloon again and opening a second
                // choice. Answering then lasts until the modal reports the option.
                state = PlayState::Busy;
                balloon->hide([this] {
                    state = PlayState::Answering;
                    showOption();
                });
            }
            break;
        case PlayState::WaitAnswer: {
            const Option& option = stageData.comments[commentIndex].options[selectedOptionId];
            const OptionValue value = option.value;
            commentIndex = option.nextId;
            // The answer takes effect here, when its balloon is tapped, not when it is chosen. The
            // gauge must be set before its feeling value is read for the counterpart's expression,
            // and before nextTalk() tests it: an answer that empties the gauge leads to the
            // explosion, even though commentIndex already holds its nextId.
            gauge->setValue(value);
            stageNode->doLifeAction(value);
            stageNode->doFeelingReaction(gauge->getFeelingValue());
            if (PlayFlow::reactionFor(value, UserDataManager::enableReaction()) != PlayFlow::Reaction::None) {
                reaction(value);
            } else {
                nextTalk();
            }
            break;
        }
        case PlayState::WaitReaction:
            if (UIReactionNode* shown = getReactionNode()) {
                // A murmur takes 0.5 s to fade out; a tap meanwhile must not stop it again.
                state = PlayState::Busy;
                shown->stop([this] { nextTalk(); });
            } else {
                nextTalk();
            }
            break;
        case PlayState::ClearPending:
            if (UIFukidashiNode* balloon = getBalloon()) {
                state = PlayState::Busy;
                balloon->hide([this] { clear(); });
            }
            break;
        case PlayState::GameOverPending:
            if (UIFukidashiNode* balloon = getBalloon()) {
                state = PlayState::Exploding;
                balloon->hide([this] { bombAnimation(); });
            }
            break;
        default:
            break;
    }
}

// Opens the line at commentIndex after two checks whose order matters. An empty gauge comes first
// and wins over whatever the index points to, even a line that would clear the stage; after that,
// an index outside the script leaves the stage.
void PlayScene::nextTalk() {
    if (gauge->getFeelingValue() <= 0) {
        state = PlayState::Exploding;
        removeChildByTag(kBalloonTag);
        bombAnimation();
        return;
    }
    const Comment* comment = PlayFlow::commentAt(stageData, commentIndex);
    if (!comment) {
        leaveBrokenScript(commentIndex);
        return;
    }
    state = PlayState::Busy;
    const bool charaTalk = comment->charaTalk;
    const bool question = comment->hasOption();
    // The flags are copied into the callback, so it does not depend on the comment pointer. The
    // state it sets decides what the next tap does: open the choice for a line with options, or
    // move on from a plain line.
    showTalk(comment->text, !charaTalk, [this, charaTalk, question] {
        if (charaTalk) stageNode->startCharaTalkAnimation();
        state = question ? PlayState::WaitQuestion : PlayState::WaitLine;
    });
}

// Removes the old balloon first, so that the tag finds the new one in getBalloon(). If no balloon
// can be made, the callback runs at once and the state still moves on.
void PlayScene::showTalk(const std::string& text, bool reporter, const std::function<void()>& callback) {
    removeChildByTag(kBalloonTag);
    const bool fromTheHall = reporter && !stageData.isTaiman;
    const int kind = PlayFlow::balloonKind(reporter, stageData.isTaiman,
                                           fromTheHall ? UtilNumber::getRandomInteger(0, 1) : 0);
    UIFukidashiNode* balloon = UIFukidashiNode::create(text, static_cast<UIFukidashiNode::kHorizontal>(kind));
    if (!balloon) {
        callback();
        return;
    }
    const float middle = visibleSize.height / 2;
    // The anchor doubles as a fraction of the screen width: 0 puts the balloon's left edge on the
    // left border, 1 its right edge on the right border, and 0.5 centres it.
    balloon->setPosition(visibleSize.width * balloon->getAnchorPoint().x,
                         reporter ? middle - layout::kReporterBalloonBelowMiddle
                                  : middle + layout::kCharaBalloonAboveMiddle);
    addChild(balloon, layout::kZBalloon, kBalloonTag);
    balloon->show(callback);
}

// The choice depends on the line and on the items gathered so far. The answer returns through
// didSelectOption_SelectOptionModal(), and commentIndex must still name this line then, because
// chooseOption() looks the option up by it.
void PlayScene::showOption() {
    const Comment& comment = stageData.comments[commentIndex];
    auto* modal = SelectOptionModal::create(stageData.charaId, PlayRules::offeredOptions(comment, items),
                                            UserDataManager::enableAshiato());
    if (!modal) return;
    modal->setDelegate(this);
    addChild(modal, layout::kZTop);
    modal->show();
}

void PlayScene::chooseOption(int optionId) {
    Comment& comment = stageData.comments[commentIndex];
    // optionId is taken as a position in the line's own options, not in the list made by
    // offeredOptions(). next() uses the stored value later without checking it again.
    if (optionId < 0 || optionId >= static_cast<int>(comment.options.size())) {
        leaveBrokenScript(commentIndex, optionId);
        return;
    }
    selectedOptionId = optionId;
    state = PlayState::Busy;
    Option& option = comment.options[optionId];
    // The mark goes into stageData and to the manager, which is given the line's id rather than
    // its position. An item won here joins items and counts for the questions that follow.
    option.alreadySelected = true;
    ContrioDataManager::getInstance()->alreadySelectedOption(stageData.id, comment.id, optionId);
    if (!option.getItem.isNull()) items.push_back(option.getItem);
    showTalk(option.text, false, [this] {
        stageNode->startCharaTalkAnimation();
        state = PlayState::WaitAnswer;
    });
}

void PlayScene::reaction(OptionValue value) {
    state = PlayState::Reacting;
    auto showReaction = [this, value] {
        UIReactionNode* shown = nullptr;
        auto* sound = SoundManager::getInstance();
        // next() has already checked the setting, so true is passed here. The toggle may be
        // switched while the balloon is hiding, and that must not drop a reaction under way.
        switch (PlayFlow::reactionFor(value, true)) {
            case PlayFlow::Reaction::Bad:
                shown = UIReactionBadNode::create();
                sound->playSoundEffect(SoundConst::SeZawazawa);
                break;
            case PlayFlow::Reaction::Crasy:
                sound->playSoundEffect(SoundConst::SeZawazawa);
                shown = UIReactionCrasyNode::create();
                break;
            case PlayFlow::Reaction::Great:
                sound->playSoundEffect(SoundConst::SeOoo);
                shown = UIReactionGreatNode::create();
                break;
            case PlayFlow::Reaction::None:
                break;
        }
        if (!shown) {
            state = PlayState::WaitReaction;
            return;
        }
        addChild(shown, layout::kZReaction, kReactionTag);
        shown->start([this] { state = PlayState::WaitReaction; });
    };
    if (UIFukidashiNode* balloon = getBalloon()) {
        balloon->hide(showReaction);
    } else {
        showReaction();
    }
}

void PlayScene::clear() {
    auto* modal = ClearModal::create();
    if (!modal) return;
    modal->setDelegate(this);
    addChild(modal, layout::kZTop);
    modal->show();
}

void PlayScene::bombAnimation() {
    if (!UserDataManager::enableReaction()) {
        explode();
        return;
    }
    runAfter(layout::kShakeBeforeExplosionSeconds, [this] { stageNode->startCharaShakeAnimation(); });
    runAfter(layout::kExplosionDelaySeconds, [this] { explode(); });
}

void PlayScene::explode() {
    SoundManager::getInstance()->playSoundEffect(SoundConst::SeBaku);

    // The layer starts fully transparent and is solid white after 0.5 s. It stays until the modal
    // has been added at 1.5 s, so the counterpart is hidden behind the white and not in plain
    // view.
    auto* flash = engine::ColorLayer::create(engine::Color4B(255, 255, 255, 0));
    addChild(flash, layout::kZTop);
    flash->runAction(engine::FadeIn::create(layout::kFlashFadeSeconds));

    auto* bomb = engine::Sprite::create("bomb_0.png");
    // The counterpart belongs to stageNode but the bomb is a child of this scene, so the position
    // has to be converted into this scene's space.
    bomb->setPosition(convertToNodeSpace(stageNode->getCharaPostion()));
    bomb->setScale(layout::kBombScale);
    addChild(bomb, layout::kZTop);
    auto* animation = engine::Animation::create();
    for (int frame = 0; frame < layout::kBombFrames; ++frame) {
        animation->addSpriteFrameWithFile(UtilString::format("bomb_%d.png", frame));
    }
    animation->setDelayPerUnit(layout::kBombFrameSeconds);
    bomb->runAction(engine::Sequence::create({engine::Animate::create(animation), engine::RemoveSelf::create()}));

    runAfter(layout::kGameOverAfterExplosionSeconds, [this, flash] {
        stageNode->hideChara();
        if (auto* modal = GameOverModal::create()) {
            modal->setDelegate(this);
            addChild(modal, layout::kZTop);
            modal->show();
        }
        flash->removeFromParent();
    });
}

void PlayScene::leaveBrokenScript(int lineIndex, int optionId) {
    if (optionId < 0) {
        engine::log("PlayScene: stage %d has no line %d", requestedId, lineIndex);
    } else {
        engine::log("PlayScene: stage %d, line %d has no option %d", requestedId, lineIndex, optionId);
    }
    // The way back is a transition of 1 s, during which this scene may still receive taps; Busy
    // makes it ignore them.
    state = PlayState::Busy;
    replaceScene(backToStageList());
}

// An earlier request is cancelled first, so at most one ad is waiting. The callback empties
// fullScreenAdAction before it opens the modal, so that a later stop does not act on a finished
// action.
void PlayScene::showRectangleFullScreenAdModal(double delay) {
    stopRectangleFullScreenAdModal();
    fullScreenAdAction = runAfter(static_cast<float>(delay), [this] {
        fullScreenAdAction.reset();
        if (auto* modal = TrapRectangleAdModal::create()) addChild(modal, layout::kZTop);
    });
}

// Cancels an ad that is still waiting. One that is already open is left alone, because the pointer
// is empty by then.
void PlayScene::stopRectangleFullScreenAdModal() {
    if (!fullScreenAdAction) return;
    stopAction(fullScreenAdAction.get());
    fullScreenAdAction.reset();
}

void PlayScene::didSelectOption_SelectOptionModal(int optionId) { chooseOption(optionId); }

// If the ad is due, it is set to open after the manager's delay; if not, measuring starts. Both
// ways out of the modal cancel a waiting ad and stop the game-over clock, whichever branch ran
// here.
void PlayScene::didShowButton_GameOverModalDelegate() {
    auto* trap = TrapRectangleAdManager::getInstance();
    if (trap->needShow()) {
        showRectangleFullScreenAdModal(trap->getDelayTimeOnGameOverModal());
    } else {
        trap->startMeasurement();
    }
}

void PlayScene::didShowBtn_ClearModalDelegate() {
    auto* trap = TrapRectangleAdManager::getInstance();
    if (trap->needShow()) {
        showRectangleFullScreenAdModal(trap->getDelayTimeOnClearModal());
    } else {
        trap->startMeasurement();
    }
}

void PlayScene::didSelectOk_ClearModalDelegate() {
    stopRectangleFullScreenAdModal();
    TrapRectangleAdManager::getInstance()->stopMeasurement(TrapRectangleAdManager::kClearModalClock);
    replaceScene(ResultScene::createScene(stageData.id, stageData.comments[commentIndex].resultKey));
}

void PlayScene::didSelectRetry_GameOverModalDelegate() {
    GoogleAnalytics::trackEvent(GAEventCategory::contrioId(stageData.id), GAEventAction::Retry, GAEventLabel::GameOver,
                                0);
    stopRectangleFullScreenAdModal();
    TrapRectangleAdManager::getInstance()->stopMeasurement(TrapRectangleAdManager::kGameOverModalClock);
    // This retry passes through LoadingScene, while the retry of the pause modal opens a new
    // PlayScene directly.
    replaceScene(engine::TransitionCrossFade::create(layout::kRetryFadeSeconds, LoadingScene::createScene(stageData.id)));
}

void PlayScene::didSelectBack_GameOverModalDelegate() {
    stopRectangleFullScreenAdModal();
    TrapRectangleAdManager::getInstance()->stopMeasurement(TrapRectangleAdManager::kGameOverModalClock);
    replaceScene(backToStageList());
}

// A pause during the walk-in may find the walk fast-forwarded; the scene that
// follows must not inherit that.
void PlayScene::didSelectRetry_PauseModalDelegate() {
    scheduler()->setTimeScale(1);
    replaceScene(engine::TransitionCrossFade::create(layout::kRetryFadeSeconds, PlayScene::createScene(stageData.id)));
    // onClickPause() paused the director, which outlives this scene. Each of the three choices in
    // the pause modal has to resume it, or the game would stand still afterwards.
    engine::Director::getInstance()->resume();
}

void PlayScene::didSelectGiveup_PauseModalDelegate() {
    scheduler()->setTimeScale(1);
    replaceScene(backToStageList());
    engine::Director::getInstance()->resume();
}

void PlayScene::didSelectClose_PauseModalDelegate() { engine::Director::getInstance()->resume(); }

UIFukidashiNode* PlayScene::getBalloon() const { return dynamic_cast<UIFukidashiNode*>(getChildByTag(kBalloonTag)); }

UIReactionNode* PlayScene::getReactionNode() const {
    return dynamic_cast<UIReactionNode*>(getChildByTag(kReactionTag));
}

// The modal is added without a tag, so it is looked up by type; nullptr means that no choice is
// open.
SelectOptionModal* PlayScene::getAnswerModal() const {
    for (engine::Node* child : getChildren()) {
        if (auto* modal = dynamic_cast<SelectOptionModal*>(child)) return modal;
    }
    return nullptr;
}
