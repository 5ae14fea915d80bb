/*
 * Plays the title's opening as a chain of timed actions and then opens the way to the game, the
 * stage list and the modals. init() builds the pictures and buttons invisible or at zero scale;
 * animationFlash() leads to animationLogo(), whose closing callback pops the buttons, starts the
 * prompt and sets isReady. That flag holds back the start, sound, share and help handlers until
 * the chain has run. The vector of buttons serves both the pop animation and the sound button's
 * picture change, so its order matters.
 */
#include "Scene/TitleScene.h"

#include <array>

#include "Ads/AdsManager.h"
#include "BuildSettings.h"
#include "Manager/SoundManager.h"
#include "Manager/UserDataManager.h"
#include "Modal/FinalModal.h"
#include "Modal/HelpModal.h"
#include "Scene/BeforePlayScene.h"
#include "Scene/SelectContrioScene.h"
#include "UI/GameButton.h"
#include "Util/GoogleAnalytics.h"
#include "Util/Share.h"
#include "Util/TransitionJumpZoomPush.h"
#include "engine/action/Actions.h"
#include "engine/app/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"

namespace layout {
// Places on the background picture, measured from its bottom edge (the container is centred on it).
constexpr float kFlashX = -40, kFlashAbove = 570;
constexpr float kLogoAbove = 890;
// The button row sits just above the bottom strip.
constexpr float kButtonSpacing = 150, kButtonY = 165;
// The all-clear button in the top right corner, in from the edges.
constexpr float kFinalInsetX = 60, kFinalInsetY = 80;
constexpr float kPromptAboveCentre = 120;
// Modals lie above the buttons, which lie above the background and the prompt.
constexpr int kButtonZ = 1, kModalZ = 2;

constexpr float kStartDelay = 0.5;
constexpr float kFlashDelay = 0.5, kFlashFadeIn = 0.2, kFlashHold = 0.03;
constexpr float kBlinkStep = 0.03;
constexpr float kFlashRepeatWait = 2;
constexpr float kLogoFadeIn = 0.5, kLogoHold = 0.5;
constexpr float kButtonGrow = 0.1, kButtonSettle = 0.05, kButtonOvershoot = 1.2;
constexpr float kPromptOn = 1, kPromptOff = 0.5;
constexpr float kIntroFade = 0.5, kListTransition = 1;
}  // namespace layout

namespace {
constexpr const char* kShareText = "我要玩这个游戏，去道个歉w #Contrio";
constexpr const char* kSharePicture = "share.png";

const char* soundPicture(bool enabled) { return enabled ? "title_btn_sound_on.png" : "title_btn_sound_off.png"; }

// hide, wait, show, wait, hide, wait, show
engine::Sequence* flashBlink() {
    using namespace engine;
    // Ends on Show, so the flash stays lit between blinks. One blink takes 3 * 0.03 = 0.09
    // seconds.
    return Sequence::create({Hide::create(), DelayTime::create(layout::kBlinkStep), Show::create(),
                             DelayTime::create(layout::kBlinkStep), Hide::create(),
                             DelayTime::create(layout::kBlinkStep), Show::create()});
}
}  // namespace

TitleScene::TitleScene() { SoundManager::getInstance()->preloadBgm(SoundConst::BgmTitle); }

engine::Scene* TitleScene::createScene() {
    return engine::Scene::createWith(TitleScene::create());
}

TitleScene* TitleScene::create() {
    auto* layer = new TitleScene();
    return engine::autoreleaseIfBuilt(layer, layer->init());
}

bool TitleScene::init() {
    if (!BaseScene::init()) return false;
    const float w = visibleSize.width, h = visibleSize.height;
    SoundManager::getInstance()->playBgm(SoundConst::BgmTitle);
    GoogleAnalytics::trackView(GAScreen::Top);
    // Read once per build: the all-clear button appears on the next title scene built after the
    // condition is met.
    const bool allClear = UserDataManager::isAllClear();

    engine::Node* container = engine::Node::create();
    engine::Sprite* background = engine::Sprite::create("title_bg.png");
    container->addChild(background);
    const float backgroundHeight = background->getContentSize().height;
    container->setContentSize(background->getContentSize());
    container->setPosition(w / 2, h / 2);
    addChild(container, 0);

    flash = engine::Sprite::create("title_flash.png");
    logo = engine::Sprite::create("title_logo.png");
    // Children are placed from the middle of the background, so half its height turns a distance
    // from the bottom edge into a local y. For a picture 1200 high, the flash lands at 570 - 600 =
    // -30 and the logo at 890 - 600 = 290.
    flash->setPosition(layout::kFlashX, layout::kFlashAbove - backgroundHeight / 2);
    container->addChild(flash);
    // Zero opacity gives the later FadeIn something to raise; the logo is prepared in the same
    // way.
    flash->setOpacity(0);
    logo->setPosition(0, layout::kLogoAbove - backgroundHeight / 2);
    container->addChild(logo);
    logo->setOpacity(0);

    // Keep the sound button second: onClickSound() reaches it as buttons[1].
    const std::array<std::pair<std::string, std::function<void()>>, 3> row = {{
        {"title_btn_twitter.png", [this] { onClickTwitter(); }},
        {soundPicture(SoundManager::getInstance()->getBgmEnable()), [this] { onClickSound(); }},
        {"title_btn_help.png", [this] { onClickHelp(); }},
    }};
    for (std::size_t i = 0; i < row.size(); ++i) {
        engine::Button* button = GameButton::create(row[i].first, row[i].second);
        // The middle button is centred and its neighbours lie 150 to either side; at a width of
        // 640 the three stand at 170, 320 and 470.
        button->setPosition(w / 2 + (static_cast<float>(i) - 1) * layout::kButtonSpacing, layout::kButtonY);
        // Hidden by scale until animationBtns() grows it.
        button->setScale(0);
        addChild(button, layout::kButtonZ);
        buttons.push_back(button);
    }
    if (allClear) {
        engine::Button* allClearButton = GameButton::create("title_btn_final.png", [this] { onClickFinal(); });
        allClearButton->setPosition(w - layout::kFinalInsetX, h - layout::kFinalInsetY);
        allClearButton->setScale(0);
        addChild(allClearButton, layout::kButtonZ);
        // Appended after the row, so the sound button keeps its index and this one joins the same
        // pop animation.
        buttons.push_back(allClearButton);
    }

    startPrompt = engine::Sprite::create("title_btn_start.png");
    startPrompt->setPosition(w / 2, h / 2 + layout::kPromptAboveCentre);
    // The first Show of the blinking loop in animationBtnStart() reveals it.
    startPrompt->setVisible(false);
    addChild(startPrompt, 0);

    engine::TouchListener* listener = engine::addTouchListener(this, true);
    // The game starts when the finger goes down, not when it lifts. Before isReady is set the
    // touch is still claimed but has no effect.
    listener->onTouchBegan = [this](engine::Touch*) {
        onClickStart();
        return true;
    };

    runAfter(layout::kStartDelay, [this] { animationFlash(); });
    return true;
}

void TitleScene::onExit() {
    // Also ends an opening flash that is still running, so its closing callback does not start the
    // logo after the scene has been left.
    flash->stopAllActions();
    startPrompt->stopAllActions();
    BaseScene::onExit();
}

void TitleScene::animationFlash() {
    using namespace engine;
    flash->runAction(Sequence::create({DelayTime::create(layout::kFlashDelay), FadeIn::create(layout::kFlashFadeIn),
                                       DelayTime::create(layout::kFlashHold), flashBlink(), CallFunc::create([this] {
                                           // The logo and the repeating blink start together. The
                                           // loop opens with its 2 second wait, so the next blink
                                           // does not run into the one just finished.
                                           animationLogo();
                                           startFlashRepeatAnimation();
                                       })}));
}

void TitleScene::startFlashRepeatAnimation() {
    using namespace engine;
    flash->runAction(
        RepeatForever::create(Sequence::create({DelayTime::create(layout::kFlashRepeatWait), flashBlink()})));
}

void TitleScene::animationLogo() {
    using namespace engine;
    logo->runAction(Sequence::create(
        {FadeIn::create(layout::kLogoFadeIn), DelayTime::create(layout::kLogoHold), CallFunc::create([this] {
             animationBtns();
             animationBtnStart();
             showHouseAdToReturningPlayer();
         })}));
}

void TitleScene::showHouseAdToReturningPlayer() {
    // A player still before the tutorial sees no house ad here.
    if (!UserDataManager::getAlreadyTutorial()) return;
    Singleton<SDK::AdsManager>::getInstance()->getAds(SDK::kAdTypeHouseAd)->showInterstitial();
}

void TitleScene::animationBtns() {
    using namespace engine;
    for (Button* button : buttons) {
        // The scale goes from 0 to 1.2 in 0.1 seconds and back to 1 in 0.05.
        button->runAction(Sequence::create({ScaleTo::create(layout::kButtonGrow, layout::kButtonOvershoot),
                                            ScaleTo::create(layout::kButtonSettle, 1.0f)}));
    }
}

void TitleScene::animationBtnStart() {
    using namespace engine;
    // One round lasts 1.5 seconds: 1 shown and 0.5 hidden.
    startPrompt->runAction(
        RepeatForever::create(Sequence::create({Show::create(), DelayTime::create(layout::kPromptOn), Hide::create(),
                                                DelayTime::create(layout::kPromptOff)})));
    // Set as the buttons begin to grow, so input is accepted during their 0.15 second pop.
    isReady = true;
}

void TitleScene::onClickStart() {
    if (!isReady) return;
    SoundManager::getInstance()->playSoundEffect(SoundConst::SeClick);
    auto* director = engine::Director::getInstance();
    // The tutorial flag is read at the tap, so the choice follows the stored state at that moment.
    if (!UserDataManager::getAlreadyTutorial()) {
        director->replaceScene(
            engine::TransitionCrossFade::create(layout::kIntroFade, BeforePlayScene::createScene(0)));
    } else {
        director->replaceScene(
            TransitionJumpZoomPush::create(layout::kListTransition, SelectContrioScene::createScene()));
    }
}

void TitleScene::onClickSound() {
    if (!isReady) return;
    SoundManager* sound = SoundManager::getInstance();
    // The music setting alone decides the new state of both. If music is on and effects are off,
    // one click turns both off, and the next turns both on.
    const bool enable = !sound->getBgmEnable();
    sound->setBgmEnable(enable);
    sound->setSeEnable(enable);
    if (enable) {
        // The title music was stopped when sound was switched off, so it is started again here.
        sound->playBgm(SoundConst::BgmTitle);
    } else {
        sound->stopBgm();
    }
    buttons[1]->loadTextureNormal(soundPicture(enable));
}

void TitleScene::onClickTwitter() {
    if (!isReady) return;
    SoundManager::getInstance()->playSoundEffect(SoundConst::SeClick);
    Share::twitter(kShareText, kSharePicture, BuildSettings::kStoreUrl);
}

void TitleScene::onClickHelp() {
    if (!isReady) return;
    SoundManager::getInstance()->playSoundEffect(SoundConst::SeClick);
    // If the modal cannot be made, the click sound is the only effect.
    if (HelpModal* help = HelpModal::create()) {
        addChild(help, layout::kModalZ);
        help->show();
    }
}

void TitleScene::onClickFinal() {
    if (FinalModal* modal = FinalModal::create()) {
        addChild(modal, layout::kModalZ);
        modal->show();
    }
}
