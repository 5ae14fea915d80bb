// The title: nothing answers during its 2.32 s animation, the two ways a start
// tap leaves it, the house-ad interstitial for returning players, the sound
// switch, and the buttons that open cards without starting the game.
#include <gtest/gtest.h>

#include <string>

#include "Manager/SoundManager.h"
#include "Manager/UserDataManager.h"
#include "Modal/FinalModal.h"
#include "Modal/HelpModal.h"
#include "Scene/BeforePlayScene.h"
#include "Scene/SelectContrioScene.h"
#include "Scene/TitleScene.h"
#include "Util/TransitionJumpZoomPush.h"
#include "engine/ui/Button.h"
#include "support/nav_screens.h"

namespace {

using engine::Vec2;

// The tests step to 0.02 s before this moment and then 0.04 s further, so they look at 2.30 s and
// 2.34 s and a small drift in the frame steps cannot change the outcome.
constexpr float kReady = 2.32f;
// No button lies here, so a tap on this point counts as the tap that starts the game.
const Vec2 kAnywhere{320, 700};
const Vec2 kTwitterButton{170, 165}, kSoundButton{320, 165}, kHelpButton{470, 165}, kAllClearButton{580, 1056};

class TitleSceneTest : public testsupport::ScreenTest {
protected:
    // Leaves the title at the very start of its animation; a test has to step past kReady before
    // its taps count. The returned layer belongs to the running scene.
    TitleScene* open() {
        run(TitleScene::createScene());
        return running<TitleScene>();
    }
    // Counts over the whole test, so a second visit to the title brings the number to 2.
    std::size_t houseAdRequests() const { return calls(JavaClasses::kHouseAd, "showInterstitial").size(); }
};

TEST_F(TitleSceneTest, TapsDuringTheAnimationDoNothing) {
    TitleScene* title = open();
    engine::Scene* scene = runningScene();
    headless.stepFor(kReady - 0.02f);
    // The start point and three buttons are all tried, because an early tap on a button must be as
    // dead as an early start.
    for (const Vec2& point : {kAnywhere, kTwitterButton, kSoundButton, kHelpButton}) headless.tap(point);
    EXPECT_FALSE(title->getIsReady());
    EXPECT_EQ(clicks(), 0);
    EXPECT_EQ(runningScene(), scene);
    EXPECT_EQ(find<HelpModal>(title), nullptr);
    EXPECT_TRUE(calls(JavaClasses::kShare, "twitter").empty());

    headless.stepFor(0.04f);
    EXPECT_TRUE(title->getIsReady());
    headless.tap(kAnywhere);
    EXPECT_EQ(clicks(), 1);
    EXPECT_NE(runningScene(), scene);
}

TEST_F(TitleSceneTest, FirstTimePlayerGoesToTheFirstIntroWithoutAnAd) {
    TitleScene* title = open();
    // The fourth button comes with the all-clear flag, which this player does not have.
    EXPECT_EQ(title->getButtons().size(), 3u);
    headless.stepFor(kReady + 0.5f);
    EXPECT_EQ(houseAdRequests(), 0u);
    headless.tap(kAnywhere);
    auto* fade = dynamic_cast<engine::TransitionCrossFade*>(runningScene());
    ASSERT_NE(fade, nullptr);
    EXPECT_FLOAT_EQ(fade->getDuration(), 0.5f);
    EXPECT_NE(find<BeforePlayScene>(fade->getInScene()), nullptr);
}

TEST_F(TitleSceneTest, ReturningPlayerSeesTheHouseAdAndGoesToTheList) {
    // Set before open(), so the flag is in place whenever the title reads it.
    UserDataManager::setAlreadyTutorial(true);
    open();
    headless.stepFor(kReady - 0.02f);
    EXPECT_EQ(houseAdRequests(), 0u);
    headless.stepFor(0.04f);
    EXPECT_EQ(houseAdRequests(), 1u);
    EXPECT_EQ(trackedViews(), (std::vector<std::string>{"首页"}));
    headless.tap(kAnywhere);
    auto* push = dynamic_cast<TransitionJumpZoomPush*>(runningScene());
    ASSERT_NE(push, nullptr);
    EXPECT_FLOAT_EQ(push->getDuration(), 1.0f);
    EXPECT_NE(find<SelectContrioScene>(push->getInScene()), nullptr);

    // Every visit to the title asks again.
    headless.stepFor(1.0f);
    // The step before this is as long as the push, which gives the transition time to end before
    // the title is opened again.
    open();
    headless.stepFor(kReady + 0.02f);
    EXPECT_EQ(houseAdRequests(), 2u);
}

TEST_F(TitleSceneTest, SoundButtonSwitchesMusicAndEffectsTogether) {
    // Both switches start off, so that the first tap below has to turn on the two of them.
    SoundManager::getInstance()->setBgmEnable(false);
    SoundManager::getInstance()->setSeEnable(false);
    TitleScene* title = open();
    // The same button object is kept for the whole test: its texture must change in place.
    engine::Button* sound = title->getButtons().at(1);
    EXPECT_TRUE(sound->getNormalTexture()->getPath().ends_with("title_btn_sound_off.png"));
    EXPECT_EQ(headless.getAudio()->currentMusic(), "");
    engine::Scene* scene = runningScene();

    headless.stepFor(kReady + 0.2f);
    headless.tap(kSoundButton);
    EXPECT_TRUE(SoundManager::getInstance()->getBgmEnable());
    EXPECT_TRUE(SoundManager::getInstance()->getSeEnable());
    EXPECT_TRUE(headless.getAudio()->currentMusic().ends_with("title.mp3"));
    EXPECT_TRUE(sound->getNormalTexture()->getPath().ends_with("title_btn_sound_on.png"));
    // The sound button plays no click, and its tap must not fall through to the title as a start.
    EXPECT_EQ(clicks(), 0);
    EXPECT_EQ(runningScene(), scene);

    headless.tap(kSoundButton);
    EXPECT_FALSE(SoundManager::getInstance()->getBgmEnable());
    EXPECT_FALSE(SoundManager::getInstance()->getSeEnable());
    EXPECT_FALSE(headless.getAudio()->isMusicPlaying());
}

TEST_F(TitleSceneTest, ButtonsOpenTheirCardsWithoutStartingTheGame) {
    // Must come before open(): the fourth button, at index 3, is there because of it.
    UserDataManager::setIsAllClear(true);
    TitleScene* title = open();
    ASSERT_EQ(title->getButtons().size(), 4u);
    EXPECT_EQ(title->getButtons()[3]->getPosition(), kAllClearButton);
    engine::Scene* scene = runningScene();
    headless.stepFor(kReady + 0.2f);

    headless.tap(kTwitterButton);
    const auto shares = calls(JavaClasses::kShare, "twitter");
    ASSERT_EQ(shares.size(), 1u);
    EXPECT_EQ(std::get<std::string>(shares[0].arguments[0]), "我要玩这个游戏，去道个歉w #Contrio");
    EXPECT_EQ(std::get<std::string>(shares[0].arguments[1]), "share.png");

    headless.tap(kAllClearButton);
    FinalModal* final = find<FinalModal>(title);
    ASSERT_NE(final, nullptr);
    EXPECT_EQ(final->getLocalZOrder(), 2);
    // The card is taken away by hand so that it does not lie over the help button tapped next.
    final->removeFromParent();

    headless.tap(kHelpButton);
    HelpModal* help = find<HelpModal>(title);
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->getLocalZOrder(), 2);
    EXPECT_EQ(clicks(), 2);  // twitter and help; the all-clear button plays none
    EXPECT_EQ(runningScene(), scene);
}

}  // namespace
