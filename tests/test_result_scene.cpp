// The result scene: the progress a clear writes, the entrance timeline, the
// three ways the entrance ends, the ad calls (none on a 3.5-inch display) and
// the buttons, with the shipped stages and pictures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BuildSettings.h"
#include "Manager/ContrioDataManager.h"
#include "Manager/UserDataManager.h"
#include "Scene/BeforePlayScene.h"
#include "Scene/ResultScene.h"
#include "Scene/SelectContrioScene.h"
#include "UI/UIHyoukaManNode.h"
#include "UI/UIIconNew.h"
#include "UI/UIMicManNode.h"
#include "UI/UIPlayStage.h"
#include "UI/UIPresent.h"
#include "Util/TransitionJumpZoomBack.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/text/Label.h"
#include "support/nav_screens.h"

namespace {

using engine::Vec2;

// The usual step, also added to waits as slack: an action of 0.2 s is surely over after 0.2 s and
// one frame.
constexpr float kFrame = 1.0f / 60;
// Stage 4 is "scene 18" of the play order; its category is "Stage 5".
constexpr int kStage = 4;

// The tests read and write the raw keys here, so a renamed key fails even if the managers still
// agree with each other.
engine::KeyValueStore* store() { return engine::KeyValueStore::getInstance(); }

class ResultSceneTest : public testsupport::ScreenTest {
protected:
    // The screen is a child of the engine scene that gets run, so it is fetched back by type. Each
    // call opens a new result over whatever ran before, while stored progress carries over within
    // a test.
    ResultScene* start(int stageId, ContrioGrade grade) {
        run(ResultScene::createScene(stageId, grade));
        return running<ResultScene>();
    }

    template <class T>
    T* onScene() const { return engine::childOfType<T>(running<ResultScene>()); }

    // Lets the ending card land and presses its OK; the card has left afterwards.
    void closeEnding() {
        auto* modal = onScene<EndingModal>();
        // A failed assertion leaves this helper alone, and the calling test goes on.
        ASSERT_NE(modal, nullptr);
        // The card needs 0.8 s to land before its OK is tapped and 0.2 s to leave. A call
        // therefore moves the clock by about 1 s, which the waits in the tests take into account.
        headless.stepFor(0.8f + kFrame, kFrame);
        headless.tap(centreOf(modal->getOkButton()));
        headless.stepFor(0.2f + kFrame, kFrame);
        ASSERT_EQ(onScene<EndingModal>(), nullptr);
    }

    // The AdMob methods called since the last look.
    std::vector<std::string> takeAdmobCalls() {
        std::vector<std::string> names;
        // Each look starts where the last one ended, so a call is reported once. A test that
        // clears the bridge after a look would leave `admobSeen` past the end of the list.
        for (std::size_t i = admobSeen; i < bridge.calls().size(); ++i) {
            if (bridge.calls()[i].className == JavaClasses::kAdMob) names.push_back(bridge.calls()[i].methodName);
        }
        admobSeen = bridge.calls().size();
        return names;
    }

    // The strip is known by its z-order alone. The result is null if no child has that order or if
    // the first one that does is not a colour layer.
    static engine::ColorLayer* bannerStrip(ResultScene* result) {
        for (engine::Node* child : result->getChildren()) {
            if (child->getLocalZOrder() == BaseScene::kBottomStripZOrder) {
                return dynamic_cast<engine::ColorLayer*>(child);
            }
        }
        return nullptr;
    }

    // The icons hang under the list's first child, not under the list itself. They come in the
    // order S, A, B, so index 1 is the A ending.
    static std::vector<UIIconEnding*> iconsOf(UIEndingListNode* list) {
        return engine::childrenOfType<UIIconEnding>(list->getChildren().at(0));
    }

    // Records the presents one by one and leaves out a single pair. A stage id of -1 matches
    // nothing, so that call collects all 60: 20 stages with three grades each.
    static void collectEverythingBut(int stageId, ContrioGrade missing) {
        for (int id : Const::kPlayOrder) {
            for (ContrioGrade grade : Const::getAlignmentPresents()) {
                if (id != stageId || grade != missing) ContrioDataManager::getInstance()->setHasPresent(id, grade);
            }
        }
    }

    // A missing key reads as 0, so the count starts at zero in a fresh store.
    int interstitialCount() { return store()->getIntegerForKey("count_interstitial", 0); }

    std::size_t admobSeen = 0;
};

TEST(ResultRules, AllClearCheckWalksThePlayOrderBackwardsToTheFirstGap) {
    const engine::ValueMap full = {{"s", true}, {"a", true}, {"b", true}};
    // One missing grade of the three is enough to make a stage a gap.
    const engine::ValueMap noA = {{"s", true}, {"b", true}};
    struct Row {
        const char* name;
        int gapStage;  // -1: no gap
        bool allClear;
        // How many stages were asked about, which shows both the direction of the walk and that it
        // stops early.
        std::size_t visited;
    };
    // Stage 13 is played last and asked first, so a gap there ends the walk after 1. Scene 18 of
    // 20 is third from the end and gives 3. A gap in the first stage played is found only at the
    // 20th, as many steps as a complete collection takes.
    for (const Row& row : {Row{"complete", -1, true, 20}, Row{"gap in the first stage played", 0, false, 20},
                           Row{"gap in the last stage played", 13, false, 1}, Row{"gap in scene 18", 4, false, 3}}) {
        SCOPED_TRACE(row.name);
        std::vector<int> visited;
        // The presents come from this function and not from the store, so the rule is tested
        // without saved progress.
        const bool allClear = ContrioDataManager::isCollectionComplete([&](int id) {
            visited.push_back(id);
            return id == row.gapStage ? noA : full;
        });
        EXPECT_EQ(allClear, row.allClear);
        // Stops on a wrong count, which also keeps `front()` off an empty list.
        ASSERT_EQ(visited.size(), row.visited);
        EXPECT_EQ(visited.front(), 13);
    }
    // A stage with no record at all counts as a gap, not as complete.
    EXPECT_FALSE(ContrioDataManager::isCollectionComplete([](int) { return engine::ValueMap{}; }));
}

TEST(ResultRules, TheTutorialComesFirstThenTheAllClearCard) {
    using ResultRules::Closing;
    // The first argument says whether the tutorial was already shown, the second whether this run
    // completed the collection. When both cards are due the tutorial wins.
    EXPECT_EQ(ResultRules::closingStep(false, false), Closing::ResultTutorial);
    EXPECT_EQ(ResultRules::closingStep(false, true), Closing::ResultTutorial);
    EXPECT_EQ(ResultRules::closingStep(true, true), Closing::AllClear);
    EXPECT_EQ(ResultRules::closingStep(true, false), Closing::Interactive);
}

TEST_F(ResultSceneTest, FirstClearWritesProgressAndRunsTheEntranceTimeline) {
    // With the tutorial out of the way the entrance ends in the interactive state.
    UserDataManager::setAlreadyResultTutorial(true);
    ResultScene* result = start(kStage, ContrioGrade::A);
    ASSERT_NE(result, nullptr);
    // Progress is written while the scene is being built: the checks down to the unlock hold
    // before a frame of the entrance has been waited for.
    EXPECT_EQ(result->getState(), ResultScene::kStateInitialised);
    EXPECT_TRUE(result->getIsNewPresent());
    EXPECT_FALSE(result->getIsAllClearNow());
    EXPECT_EQ(trackedViews(), std::vector<std::string>{"结果"});
    EXPECT_EQ(trackedEvents(), std::vector<std::string>{"Stage 5/获得礼物/a/0"});
    // The grade is stored as its enum number, and A is 2. S is 1, so a lower number is a better
    // grade.
    EXPECT_EQ(store()->getIntegerForKey("contrio_grade_4"), 2);
    EXPECT_TRUE(store()->getBoolForKey("unlock_grade_5"));
    EXPECT_TRUE(UserDataManager::getAlreadyTutorial());
    EXPECT_TRUE(
        EndingCollection::isCollected(ContrioDataManager::getInstance()->getHasPresents(kStage), ContrioGrade::A));
    EXPECT_TRUE(headless.getAudio()->currentMusic().ends_with("bgm.mp3"));
    // The set was built before the present was recorded.
    auto* set = onScene<UIPlayStage>();
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(find<UIPresent>(set), nullptr);
    // Taking the calls also empties the record, so the next look sees only what came later.
    EXPECT_EQ(takeAdmobCalls(), (std::vector<std::string>{"hideBanner", "hideRectangle"}));
    // The list, the two men and the buttons are built when the ending card leaves. Their getters
    // are used only after `getIsDrawn()` has turned true.
    EXPECT_FALSE(result->getIsDrawn());

    closeEnding();  // 1.0 s in: the second hide has run
    EXPECT_EQ(takeAdmobCalls(), std::vector<std::string>{"hideRectangle"});
    ASSERT_TRUE(result->getIsDrawn());
    // The label is the number of presents this stage now has: one after a first clear.
    EXPECT_EQ(trackedEvents().back(), "Stage 5/礼物获得数/1/0");
    UIEndingListNode* list = result->getEndingList();
    engine::Node* micMan = result->getMicMan();
    engine::Node* hyoukaMan = result->getHyoukaMan();
    // The design height. Positions are written from the top edge, so 360 below it is `h - 360`.
    const float h = 1136;
    EXPECT_EQ(list->getPosition(), Vec2(320, h - 360));
    // Both men start above the screen by their own height, 230 to either side of the centre at
    // 320, ready to fall in.
    EXPECT_EQ(micMan->getPosition(), Vec2(320 - 230, h + micMan->getContentSize().height));
    EXPECT_EQ(hyoukaMan->getPosition(), Vec2(320 + 230, h + hyoukaMan->getContentSize().height));
    // The buttons hang 85 below the lower edge of the list, so they move with its height. Their x
    // positions are 170, 320 and 470.
    const float buttonY = list->getPositionY() - list->getContentSize().height / 2 - 85;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(result->getButtons()[i]->getPosition(), Vec2(320 + (i - 1) * 150.0f, buttonY)) << i;
        EXPECT_FLOAT_EQ(result->getButtons()[i]->getScale(), 0);
    }
    EXPECT_FLOAT_EQ(list->getScaleY(), 0);
    EXPECT_FLOAT_EQ(result->getFukidashi()->getScale(), 0);

    // t = 1.0: the list opens over 0.2 s.
    headless.stepFor(1.0f - kFrame, kFrame);
    EXPECT_FLOAT_EQ(list->getScaleY(), 0);
    headless.stepFor(0.2f + 2 * kFrame, kFrame);
    EXPECT_FLOAT_EQ(list->getScaleY(), 1);
    // t = 1.5: the two fall in, the evaluator 0.1 s behind; each stops 20
    // short of its mark and 0.02 s later jumps onto it at once.
    headless.stepFor(0.3f - 2 * kFrame, kFrame);
    EXPECT_FLOAT_EQ(micMan->getPositionY(), h + micMan->getContentSize().height);
    // Watched in quarter frames: from the low point it is at the mark within 0.02 s, with nothing between.
    const float quarter = kFrame / 4;
    // -1 stands for not seen yet; each variable keeps the first time its height was met.
    float lowAt = -1, markAt = -1;
    for (float t = 0; t < 0.22f; t += quarter) {
        headless.step(quarter);
        const float y = micMan->getPositionY();
        // The low point is y 856 and the mark is y 876. Exact comparison works because both are
        // whole numbers that the move ends on.
        if (lowAt < 0 && y == h - 280) lowAt = t;
        if (markAt < 0 && y == h - 260) markAt = t;
        // From the low point on just those two heights are allowed, so a man easing back up would
        // fail at an in-between value.
        if (lowAt >= 0) {
            EXPECT_TRUE(y == h - 280 || y == h - 260) << y << " at +" << t - lowAt << " s";
        }
    }
    ASSERT_GE(lowAt, 0);
    EXPECT_NEAR(markAt - lowAt, 0.02f, quarter);
    // The evaluator started 0.1 s later and is still above the mark; the wait that follows gives
    // him that time.
    EXPECT_GT(hyoukaMan->getPositionY(), h - 260);
    headless.stepFor(0.1f, kFrame);
    EXPECT_FLOAT_EQ(hyoukaMan->getPositionY(), h - 260);
    // t = 2.2: balloon and buttons pop, and the scene becomes interactive.
    EXPECT_EQ(result->getState(), ResultScene::kStateInitialised);
    EXPECT_TRUE(takeAdmobCalls().empty());
    // 1.5 s, the 0.22 s watched and the 0.1 s after it make 1.82 s, which is taken off the 2.2 s
    // mark. Three frames of slack follow.
    headless.stepFor(2.2f - 1.82f + 3 * kFrame, kFrame);
    EXPECT_EQ(result->getState(), ResultScene::kStateInteractive);
    // The margin is sent before the rectangle is shown. The list compares the order too, so a swap
    // of the two calls fails.
    EXPECT_EQ(takeAdmobCalls(), (std::vector<std::string>{"setRectangleBottomMargin", "showRectangle"}));
    EXPECT_EQ(calls(JavaClasses::kAdMob, "setRectangleBottomMargin").back().arguments,
              std::vector<engine::JavaArgument>{10.0f});
    EXPECT_FALSE(bannerStrip(result)->isVisible());
    // The count goes up when the scene becomes interactive, not when it opens.
    EXPECT_EQ(interstitialCount(), 1);
    // The pop takes 0.2 s, so full scale is checked only after that.
    headless.stepFor(0.2f, kFrame);
    EXPECT_FLOAT_EQ(result->getFukidashi()->getScale(), 1);
    for (engine::Button* button : result->getButtons()) EXPECT_FLOAT_EQ(button->getScale(), 1);

    // The new ending carries the mark; a tap on it replays it over the screen.
    const auto icons = iconsOf(list);
    // Stops on a wrong count, since the icons are used by index from here on.
    ASSERT_EQ(icons.size(), 3u);
    EXPECT_NE(find<UIIconNew>(list), nullptr);
    headless.tap(centreOf(icons[0]));  // S is locked
    EXPECT_EQ(onScene<EndingModal>(), nullptr);
    headless.tap(centreOf(icons[1]));
    EXPECT_EQ(trackedEvents().back(), "Stage 5/查看结局/a/0");
    // The rectangle ad must not lie over the replayed card; it is hidden for that time and comes
    // back when the card closes.
    EXPECT_EQ(takeAdmobCalls(), std::vector<std::string>{"hideRectangle"});
    closeEnding();
    EXPECT_EQ(takeAdmobCalls(), (std::vector<std::string>{"setRectangleBottomMargin", "showRectangle"}));
    // A replay returns to the same list. It builds no second one and does not count towards the
    // interstitial again.
    EXPECT_EQ(result->getEndingList(), list);
    EXPECT_EQ(interstitialCount(), 1);
}

// A full disk: the run's ending and present still show, and one line under
// the buttons tells the player the record was not kept.
TEST_F(ResultSceneTest, ProgressThatCannotBeStoredIsToldInOneLine) {
    // Declared outside the block because the scene is used after the size limit has ended with it.
    ResultScene* result = nullptr;
    {
        // Limits file size just while the scene is built, which is when progress is written.
        testsupport::FileSizeLimit full(16);
        result = start(kStage, ContrioGrade::A);
    }
    ASSERT_NE(result, nullptr);
    // The present counts as new although the write failed: what the player sees follows the run,
    // not the disk.
    EXPECT_TRUE(result->getIsNewPresent());
    EXPECT_FALSE(result->getProgressSaved());
    closeEnding();
    ASSERT_NE(result->getUnsavedLabel(), nullptr);
    EXPECT_EQ(result->getUnsavedLabel()->getString(), ResultScene::kUnsavedText);
    // Compared in world space because the label and the buttons need not share a parent.
    const Vec2 at = result->getUnsavedLabel()->convertToWorldSpace(Vec2(0, 0));
    EXPECT_GT(at.y, result->getButtons()[0]->convertToWorldSpace(Vec2(0, 0)).y - 200);
    EXPECT_GT(at.y, 360) << "above the rectangle ad and the strip";

    // With room again, the next result stores both runs and says nothing.
    result = start(kStage, ContrioGrade::B);
    EXPECT_TRUE(result->getProgressSaved());
    closeEnding();
    EXPECT_EQ(result->getUnsavedLabel(), nullptr);
    EXPECT_EQ(ContrioDataManager::getInstance()->getBestContrioGrade(kStage), ContrioGrade::A);
    // True with nothing left to store, as the second run has already written both.
    EXPECT_TRUE(ContrioDataManager::getInstance()->retryUnsavedProgress());
}

TEST_F(ResultSceneTest, RepeatedGradeRecordsNothingNewEvenWithTheCollectionComplete) {
    UserDataManager::setAlreadyResultTutorial(true);
    // As a kill between the sixtieth present and its flag leaves it: the flag is set
    // again, but nothing is celebrated twice.
    collectEverythingBut(-1, ContrioGrade::None);
    ASSERT_FALSE(UserDataManager::isAllClear());
    // Drops what the bridge has noted so far, so that the empty event list below speaks for this
    // scene alone.
    bridge.clear();
    ResultScene* result = start(kStage, ContrioGrade::A);
    EXPECT_FALSE(result->getIsNewPresent());
    EXPECT_FALSE(result->getIsAllClearNow());
    EXPECT_TRUE(UserDataManager::isAllClear());
    EXPECT_EQ(trackedEvents(), std::vector<std::string>{});
    auto* set = onScene<UIPlayStage>();
    // The set is built from presents already stored, so all three stand on it from the start.
    EXPECT_EQ(engine::childrenOfType<UIPresent>(set).size(), 3u);

    closeEnding();
    // The count is the one event of a repeated run; no present is reported as won again.
    EXPECT_EQ(trackedEvents(), std::vector<std::string>{"Stage 5/礼物获得数/3/0"});
    EXPECT_EQ(find<UIIconNew>(result->getEndingList()), nullptr);
    headless.stepFor(2.2f + 2 * kFrame, kFrame);
    EXPECT_EQ(onScene<FinalModal>(), nullptr);
    EXPECT_EQ(result->getState(), ResultScene::kStateInteractive);
}

TEST_F(ResultSceneTest, BestGradeMovesOnlyTowardsBetterGrades) {
    struct Row {
        const char* name;
        ContrioGrade stored;
        ContrioGrade run;
        int best;
        bool nextUnlocked;
    };
    UserDataManager::setAlreadyResultTutorial(true);
    // S against a stored B moves the best to 1 and unlocks stage 5. B against a stored S leaves
    // the 1 in place and does not touch the unlock.
    for (const Row& row : {Row{"better", ContrioGrade::B, ContrioGrade::S, 1, true},
                           Row{"worse", ContrioGrade::S, ContrioGrade::B, 1, false}}) {
        SCOPED_TRACE(row.name);
        store()->setIntegerForKey("contrio_grade_4", static_cast<int>(row.stored));
        // Reset for each row, so that a true value can come only from this run.
        store()->setBoolForKey("unlock_grade_5", false);
        ResultScene* result = start(kStage, row.run);
        // Presents are kept per grade: the first row wins S and the second wins B, so both are
        // new, even the one with the worse result.
        EXPECT_TRUE(result->getIsNewPresent());
        EXPECT_EQ(store()->getIntegerForKey("contrio_grade_4"), row.best);
        EXPECT_EQ(store()->getBoolForKey("unlock_grade_5"), row.nextUnlocked);
        // The ending shown is the run's, whatever is stored.
        EXPECT_EQ(result->getGrade(), row.run);
    }
}

TEST_F(ResultSceneTest, VeryFirstResultExplainsEndingsAndStaysNonInteractive) {
    // The tutorial flag is left unset here, which leads the entrance to the tutorial card instead
    // of the interactive state.
    ResultScene* result = start(kStage, ContrioGrade::B);
    closeEnding();
    headless.stepFor(2.2f + 2 * kFrame, kFrame);
    auto* tutorial = onScene<SimpleModal>();
    ASSERT_NE(tutorial, nullptr);
    EXPECT_EQ(tutorial->getLocalZOrder(), 7);
    EXPECT_EQ(find<engine::Label>(tutorial->getBox())->getString(),
              ResultScene::kResultTutorialText);
    EXPECT_EQ(tutorial->getCancelButton(), nullptr);
    // The flag is set when the card appears, not when OK is pressed, so leaving at this point does
    // not bring it back.
    EXPECT_TRUE(UserDataManager::getAlreadyResultTutorial());
    // Drops the calls made during the entrance, so the next look shows what the OK button causes.
    takeAdmobCalls();

    headless.stepFor(0.4f, kFrame);
    const int clicksBefore = clicks();
    headless.tap(centreOf(tutorial->getOkButton()));
    headless.stepFor(0.2f + kFrame, kFrame);
    EXPECT_EQ(onScene<SimpleModal>(), nullptr);
    EXPECT_EQ(clicks(), clicksBefore + 1);
    EXPECT_EQ(takeAdmobCalls(), (std::vector<std::string>{"setRectangleBottomMargin", "showRectangle"}));
    // Closing the tutorial brings the rectangle ad but not the interactive state, and the
    // interstitial count stays at 0.
    EXPECT_EQ(result->getState(), ResultScene::kStateInitialised);
    EXPECT_EQ(interstitialCount(), 0);

    // The collected B ending does not open during this visit.
    const std::size_t events = trackedEvents().size();
    // Index 2 is the B ending just won. It is unlocked, so the tap fails because of the scene's
    // state and not because of the icon.
    headless.tap(centreOf(iconsOf(result->getEndingList())[2]));
    EXPECT_EQ(onScene<EndingModal>(), nullptr);
    EXPECT_EQ(trackedEvents().size(), events);
}

TEST_F(ResultSceneTest, SixtiethPresentShowsTheAllClearCardBeforeInteractivity) {
    UserDataManager::setAlreadyResultTutorial(true);
    // Leaves 59 presents, so the S of this run is the sixtieth.
    collectEverythingBut(kStage, ContrioGrade::S);
    ResultScene* result = start(kStage, ContrioGrade::S);
    EXPECT_TRUE(result->getIsAllClearNow());
    EXPECT_TRUE(UserDataManager::isAllClear());

    closeEnding();
    headless.stepFor(2.2f + 2 * kFrame, kFrame);
    auto* final = onScene<FinalModal>();
    ASSERT_NE(final, nullptr);
    EXPECT_EQ(final->getLocalZOrder(), 7);
    EXPECT_EQ(result->getState(), ResultScene::kStateInitialised);
    // Clears the record while the card is still up, so the calls found after OK belong to its
    // closing.
    takeAdmobCalls();
    EXPECT_EQ(interstitialCount(), 0);

    headless.stepFor(0.8f + kFrame, kFrame);
    headless.tap(centreOf(final->getOkButton()));
    headless.stepFor(0.2f + kFrame, kFrame);
    EXPECT_EQ(onScene<FinalModal>(), nullptr);
    // Unlike the tutorial card, this one leads on to the interactive state, and the interstitial
    // is counted then.
    EXPECT_EQ(result->getState(), ResultScene::kStateInteractive);
    EXPECT_EQ(takeAdmobCalls(), (std::vector<std::string>{"setRectangleBottomMargin", "showRectangle"}));
    EXPECT_EQ(interstitialCount(), 1);
}

TEST_F(ResultSceneTest, OnA35InchDisplayNoBannerOrRectangleCallIsMade) {
    // Set before the scene is created, as its very first ad calls already depend on the display.
    engine::Director::getInstance()->setFrameSize(640, 960);
    UserDataManager::setAlreadyResultTutorial(true);
    ResultScene* result = start(kStage, ContrioGrade::A);
    closeEnding();
    headless.stepFor(2.2f + 2 * kFrame, kFrame);
    EXPECT_EQ(result->getState(), ResultScene::kStateInteractive);
    EXPECT_EQ(interstitialCount(), 1);
    // The replay and the retry button below cover the other moments at which ad calls are made on
    // a taller display.
    headless.tap(centreOf(iconsOf(result->getEndingList())[1]));
    closeEnding();
    headless.tap(centreOf(result->getButtons()[1]));
    // The first look in this test, so it covers the whole visit from opening to leaving.
    EXPECT_TRUE(takeAdmobCalls().empty());
    EXPECT_TRUE(bannerStrip(result)->isVisible());
}

TEST_F(ResultSceneTest, TwitterSharesTheEndingAndTheScreenStays) {
    UserDataManager::setAlreadyResultTutorial(true);
    ResultScene* result = start(kStage, ContrioGrade::A);
    closeEnding();
    // 2.2 s until the buttons pop and 0.2 s for them to reach full size, so the tap meets a button
    // that is ready.
    headless.stepFor(2.4f, kFrame);
    const Contrio stage = result->getStage();
    headless.tap(centreOf(result->getButtons()[0]));
    EXPECT_EQ(trackedEvents().back(), "Stage 5/Twitter/结果/0");
    const auto shares = calls(JavaClasses::kShare, "twitter");
    ASSERT_EQ(shares.size(), 1u);
    // The arguments are the text with the stage's title, the picture named after its character and
    // the grade, and the store page, in that order.
    EXPECT_EQ(shares[0].arguments,
              (std::vector<engine::JavaArgument>{"「" + stage.title + "」的结局好冷w 好像还有其他结局呢！ #Contrio",
                                                 "chara_" + std::to_string(stage.charaId) + "_ending_a.png",
                                                 std::string(BuildSettings::kStoreUrl)}));
    headless.step(kFrame);
    // The same scene object is still running a frame later, so no change of scene was waiting.
    EXPECT_EQ(running<ResultScene>(), result);
    EXPECT_EQ(result->getState(), ResultScene::kStateInteractive);
}

TEST_F(ResultSceneTest, RetryAndBackRestoreTheBannerAndLeave) {
    struct Row {
        const char* name;
        int button;
        const char* event;  // "" for none
        float duration;
    };
    UserDataManager::setAlreadyResultTutorial(true);
    // The second row opens a result for a grade already won in the first, which changes nothing in
    // how the buttons behave.
    for (const Row& row : {Row{"retry", 1, "Stage 5/重试/通过/0", 0.5f}, Row{"back", 2, "", 1.0f}}) {
        SCOPED_TRACE(row.name);
        ResultScene* result = start(kStage, ContrioGrade::A);
        closeEnding();
        headless.stepFor(2.4f, kFrame);
        // Drops the entrance's calls, so the next look holds those of the tapped button alone.
        takeAdmobCalls();
        const std::size_t events = trackedEvents().size();
        const int clicksBefore = clicks();
        headless.tap(centreOf(result->getButtons()[row.button]));
        EXPECT_EQ(clicks(), clicksBefore + 1);
        EXPECT_EQ(takeAdmobCalls(), (std::vector<std::string>{"hideRectangle", "showBanner"}));
        EXPECT_TRUE(bannerStrip(result)->isVisible());
        if (*row.event) {
            EXPECT_EQ(trackedEvents().back(), row.event);
        } else {
            // The back button sends no event, so the count must stay as it was before the tap.
            EXPECT_EQ(trackedEvents().size(), events);
        }

        // The change of scene happens with the next frame; until then the result scene is still
        // the running one.
        headless.step(kFrame);
        auto* transition = dynamic_cast<engine::TransitionScene*>(engine::Director::getInstance()->getRunningScene());
        ASSERT_NE(transition, nullptr);
        EXPECT_FLOAT_EQ(transition->getDuration(), row.duration);
        // The screen is the first child of the scene being brought in.
        engine::Node* incoming = transition->getInScene()->getChildren().at(0);
        if (row.button == 1) {
            EXPECT_NE(dynamic_cast<engine::TransitionCrossFade*>(transition), nullptr);
            EXPECT_NE(dynamic_cast<BeforePlayScene*>(incoming), nullptr);
        } else {
            EXPECT_NE(dynamic_cast<TransitionJumpZoomBack*>(transition), nullptr);
            EXPECT_NE(dynamic_cast<SelectContrioScene*>(incoming), nullptr);
        }
        // Lets the transition finish, so the next row does not start a scene in the middle of it.
        headless.stepFor(row.duration + kFrame, kFrame);
    }
}

}  // namespace
