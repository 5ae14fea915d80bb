// The intro before a stage and the loading scene before a retry: when each
// hands over to play, the typing, the speed-up tap, and the ad calls.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Manager/UserDataManager.h"
#include "Scene/BeforePlayScene.h"
#include "Scene/LoadingScene.h"
#include "Scene/PlayScene.h"
#include "Util/JavaClasses.h"
#include "engine/app/Director.h"
#include "engine/app/Scheduler.h"
#include "engine/text/Label.h"
#include "support/nav_screens.h"

namespace {

using engine::Vec2;

// One step at 60 frames a second. The tests stop a frame or two on either side of a moment, as an
// event can only show on a frame.
constexpr float kFrame = 1.0f / 60;

class IntroLoadingTest : public testsupport::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        // Stage 0 (first in the play order) titled with 10 characters, one of them a blank.
        putInWritable("contrio_0.json", testsupport::readFixture("play_modals/contrio_0.json"));
    }
    void TearDown() override {
        // A tap speeds up the scheduler that all tests share. A test that stops halfway through
        // the intro would leave it fast for the next one.
        engine::Director::getInstance()->getScheduler()->setTimeScale(1);
        ScreenTest::TearDown();
    }

    static std::vector<engine::Label*> labels(engine::Node* layer) {
        return engine::childrenOfType<engine::Label>(layer);
    }
    void runIntro(int contrioId) { run(BeforePlayScene::createScene(contrioId)); }
};

// 0.5 s, then 7 + 10 characters at 0.2 s, 0.5 s between the two lines, and
// 1.6 s after the last: 6.0 s, or a fifth of it when a tap comes first.
struct IntroTimingCase {
    const char* name;
    bool tapFirst;
    // Seconds from the start of the scene until play takes over. The sum is 0.5 + 17 x 0.2 + 0.5 +
    // 1.6 = 6.0, and 6.0 / 5 = 1.2 after a tap.
    float playAt;
};

TEST_F(IntroLoadingTest, IntroReachesPlayAtSixSecondsOrOnePointTwoAfterAnEarlyTap) {
    for (const IntroTimingCase& c : {IntroTimingCase{"no tap", false, 6.0f}, {"early tap", true, 1.2f}}) {
        SCOPED_TRACE(c.name);
        runIntro(0);
        if (c.tapFirst) {
            // If each tap sped things up five times again, two would bring play at 6.0 / 25 = 0.24
            // s, and the check that the intro is still running would fail.
            headless.tap(Vec2(320, 568));
            headless.tap(Vec2(320, 568));  // further taps change nothing
        }
        // Stops two frames early, then steps three, so the handover has to fall between 5.97 s and
        // 6.02 s in the case without a tap.
        headless.stepFor(c.playAt - 2 * kFrame);
        EXPECT_NE(running<BeforePlayScene>(), nullptr);
        headless.stepFor(3 * kFrame);
        EXPECT_NE(running<PlayScene>(), nullptr);
        // The speed-up belongs to the intro alone; play must start at normal speed even after a
        // tap.
        EXPECT_EQ(engine::Director::getInstance()->getScheduler()->getTimeScale(), 1.0f);
    }
}

TEST_F(IntroLoadingTest, IntroTypesALetterEveryFifthOfASecondWithTheSoundOnBlanksToo) {
    runIntro(0);
    EXPECT_EQ(UserDataManager::getLastPlayContrioId(), 0);
    BeforePlayScene* intro = running<BeforePlayScene>();
    ASSERT_NE(intro, nullptr);
    std::vector<engine::Label*> texts = labels(intro);
    ASSERT_EQ(texts.size(), 2u);
    engine::Label* sceneLabel = texts[0];
    engine::Label* titleLabel = texts[1];
    EXPECT_EQ(sceneLabel->getString(), "scene 1");
    EXPECT_EQ(titleLabel->getString(), "塌掉的 巨型蛋糕啊!");
    EXPECT_FALSE(sceneLabel->isVisible());

    // The full text is in the labels from the start. Typing only turns the letters white one by
    // one, so a letter's colour tells whether it has been typed.
    auto white = [](engine::Label* label, int index) {
        return label->getLetter(index)->getColor() == engine::Color3B::WHITE;
    };
    headless.stepFor(0.5f + kFrame);
    EXPECT_TRUE(sceneLabel->isVisible() && titleLabel->isVisible());
    EXPECT_TRUE(white(sceneLabel, 0));
    EXPECT_FALSE(white(sceneLabel, 1));
    EXPECT_FALSE(white(titleLabel, 0));
    EXPECT_EQ(played("text.ogg"), 1);

    // "scene 1" ends at 0.5 + 6 x 0.2 = 1.7 s; its blank (index 5) still takes a step and a sound.
    headless.stepFor(1.2f);
    EXPECT_TRUE(white(sceneLabel, 6));
    EXPECT_EQ(played("text.ogg"), 7);
    // The title starts 0.5 s after the last step of the scene number: 2.4 s.
    headless.stepFor(0.7f - 2 * kFrame);
    // The clock stands at 2.4 s less one frame here, and the two frames that follow carry it one
    // frame past 2.4 s.
    EXPECT_FALSE(white(titleLabel, 0));
    headless.stepFor(2 * kFrame);
    EXPECT_TRUE(white(titleLabel, 0));
    // The first title letter is typed already, so nine more steps of 0.2 s reach index 9, the last
    // of ten. Seven sounds from the first line and ten from this one give 17.
    headless.stepFor(9 * 0.2f);
    EXPECT_TRUE(white(titleLabel, 9));
    EXPECT_EQ(played("text.ogg"), 17);
}

TEST_F(IntroLoadingTest, IntroNumbersTheSceneByThePlayOrder) {
    // The number shown is the place in the play order, not the id: id 19 gives scene 4, just as id
    // 0 gives scene 1.
    runIntro(19);  // fourth in the play order
    BeforePlayScene* intro = running<BeforePlayScene>();
    ASSERT_NE(intro, nullptr);
    EXPECT_EQ(labels(intro).front()->getString(), "scene 4");
    EXPECT_EQ(UserDataManager::getLastPlayContrioId(), 19);
}

TEST_F(IntroLoadingTest, IntroPreloadsTheTypingSoundAndUnloadsItWhenGone) {
    using Kind = engine::AudioCall::Kind;
    auto count = [this](Kind kind) {
        const auto& calls = headless.getAudio()->calls();
        return std::count_if(calls.begin(), calls.end(), [kind](const engine::AudioCall& call) {
            return call.kind == kind && call.name.ends_with("text.ogg");
        });
    };
    runIntro(0);
    EXPECT_EQ(count(Kind::PreloadEffect), 1);
    EXPECT_EQ(count(Kind::UnloadEffect), 0);
    // Just past the handover at 6.0 s, when the intro scene has been replaced and must have given
    // its sound back.
    headless.stepFor(6.1f);
    EXPECT_EQ(count(Kind::UnloadEffect), 1);
}

TEST_F(IntroLoadingTest, LoadingCallsTheAdsInOrderAndCrossFadesToPlayAtFivePointFive) {
    run(LoadingScene::createScene(0));
    EXPECT_EQ(trackedViews(), std::vector<std::string>{"读取"});
    EXPECT_EQ(adCalls(), std::vector<std::string>{"hideBanner"});

    // The stops fall at 2.0 s less a frame, 2.0 s plus one, 5.0 s less two, 5.0 s plus one and 5.5
    // s plus two. Each group of ad calls is thus checked just before and just after it is due.
    headless.stepFor(2.0f - kFrame);
    EXPECT_EQ(adCalls().size(), 1u);
    headless.stepFor(2 * kFrame);
    EXPECT_EQ(adCalls(), (std::vector<std::string>{"hideBanner", "setRectangleBottomMargin", "showRectangle"}));

    headless.stepFor(3.0f - 3 * kFrame);
    EXPECT_EQ(adCalls().size(), 3u);
    headless.stepFor(3 * kFrame);
    EXPECT_EQ(adCalls(), (std::vector<std::string>{"hideBanner", "setRectangleBottomMargin", "showRectangle",
                                                 "hideRectangle", "showBanner"}));
    // The cross-fade starts together with the last ad calls at 5.0 s and takes 0.5 s, which makes
    // 5.5 s in all.
    EXPECT_TRUE(engine::Director::getInstance()->isInTransition());

    headless.stepFor(0.5f + kFrame);
    EXPECT_FALSE(engine::Director::getInstance()->isInTransition());
    EXPECT_NE(running<PlayScene>(), nullptr);
}

TEST_F(IntroLoadingTest, LoadingShowsOneOfTheFourTipsAndNoBottomStrip) {
    run(LoadingScene::createScene(0));
    LoadingScene* loading = running<LoadingScene>();
    ASSERT_NE(loading, nullptr);
    const auto& tips = LoadingScene::getTips();
    int tipsShown = 0;
    for (engine::Label* label : labels(loading)) {
        // Labels that hold other text add nothing, so the sum is the number of tips on screen,
        // whichever one was picked.
        tipsShown += static_cast<int>(std::count(tips.begin(), tips.end(), label->getString()));
    }
    EXPECT_EQ(tipsShown, 1);
    for (engine::Node* child : loading->getChildren()) {
        EXPECT_NE(child->getLocalZOrder(), BaseScene::kBottomStripZOrder);
    }
}

}  // namespace
