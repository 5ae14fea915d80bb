// The play scene driven the way a player drives it: taps on the screen and on
// the answer cards, fixed steps of time, small fixture stages. Each timeline
// row says what the screen shows after its tap or step.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Ads/TrapRectangleAdModal.h"
#include "Manager/PlayRules.h"
#include "Manager/TrapRectangleAdManager.h"
#include "Manager/UserDataManager.h"
#include "Modal/ClearModal.h"
#include "Modal/GameOverModal.h"
#include "Modal/PauseModal.h"
#include "Scene/LoadingScene.h"
#include "Scene/PlayScene.h"
#include "Scene/ResultScene.h"
#include "Scene/SelectContrioScene.h"
#include "UI/UIFukidashiNode.h"
#include "UI/UIPlayGauge.h"
#include "UI/UIPlayStage.h"
#include "UI/UIReactionBadNode.h"
#include "UI/UIReactionCrasyNode.h"
#include "UI/UIReactionGreatNode.h"
#include "Util/TransitionJumpZoomBack.h"
#include "engine/app/Scheduler.h"
#include "engine/base/Log.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/text/Label.h"
#include "engine/ui/Button.h"
#include "support/nav_screens.h"

namespace {

using engine::Vec2;
using PlayFlow::Reaction;
using S = PlayState;

constexpr int kHallStage = 4;        // tests/fixtures/play/hall.json
constexpr int kPastTheEndStage = 6;  // tests/fixtures/play/past_the_end.json
constexpr int kLockedStage = 7;      // tests/fixtures/play/locked.json
constexpr int kEmptyStage = 20;      // no such stage file: the empty record
constexpr float kFrame = 1.0f / 60;
// Nothing on the play screen takes a tap here: the scene's own listener gets it.
const Vec2 kScreenTap(320, 600);

// Where the balloon's tail points, as the row checks it.
enum class Balloon { None, Centre, Hall };  // Hall: left or right, a reporter in the hall

enum class Act { Wait, Tap, Choose };

struct Row {
    Act act;
    float value;  // seconds for Wait, the option id for Choose
    S state;
    Balloon balloon;
    const char* text;  // the balloon's text; "" without a balloon
    Reaction reaction;
    float life;
};

Row wait(float seconds, S state, Balloon balloon, const char* text, Reaction reaction, float life) {
    return {Act::Wait, seconds, state, balloon, text, reaction, life};
}
Row tap(S state, Balloon balloon, const char* text, Reaction reaction, float life) {
    return {Act::Tap, 0, state, balloon, text, reaction, life};
}
Row choose(int optionId, S state, Balloon balloon, const char* text, Reaction reaction, float life) {
    return {Act::Choose, static_cast<float>(optionId), state, balloon, text, reaction, life};
}

const char* stateName(S state) {
    switch (state) {
        case S::Created: return "Created";
        case S::FadingIn: return "FadingIn";
        case S::Entering: return "Entering";
        case S::Busy: return "Busy";
        case S::WaitLine: return "WaitLine";
        case S::WaitQuestion: return "WaitQuestion";
        case S::Answering: return "Answering";
        case S::WaitAnswer: return "WaitAnswer";
        case S::Reacting: return "Reacting";
        case S::WaitReaction: return "WaitReaction";
        case S::ClearPending: return "ClearPending";
        case S::GameOverPending: return "GameOverPending";
        case S::Exploding: return "Exploding";
    }
    return "?";
}

// The button showing `picture` anywhere under `root`.
engine::Button* findButton(engine::Node* root, const std::string& picture) {
    for (engine::Node* child : root->getChildren()) {
        if (auto* button = dynamic_cast<engine::Button*>(child)) {
            if (button->showsPicture(picture)) return button;
        }
        if (engine::Button* found = findButton(child, picture)) return found;
    }
    return nullptr;
}

class PlaySceneTest : public testsupport::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        putInWritable("contrio_4.json", testsupport::readFixture("play/hall.json"));
        putInWritable("contrio_6.json", testsupport::readFixture("play/past_the_end.json"));
        putInWritable("contrio_7.json", testsupport::readFixture("play/locked.json"));
        previousSink = engine::setLogSink([this](engine::LogPriority, std::string_view, std::string_view message) {
            logLines.emplace_back(message);
        });
    }
    void TearDown() override {
        engine::setLogSink(previousSink);
        // The time scale is global: no test may leave it fast.
        EXPECT_FLOAT_EQ(engine::Director::getInstance()->getScheduler()->getTimeScale(), 1.0f);
        ScreenTest::TearDown();
    }

    PlayScene* open(int stageId) {
        engine::Scene* scene = PlayScene::createScene(stageId);
        if (!scene) return nullptr;
        run(scene);
        play = running<PlayScene>();
        return play;
    }
    // Opens the stage and steps until its first line is waiting for a tap.
    PlayScene* openAtFirstLine(int stageId) {
        if (!open(stageId)) return nullptr;
        headless.stepFor(4.3f);
        return play;
    }
    void tapScreen() { headless.tap(kScreenTap); }
    // Waits for the answer modal to take taps, taps the card of `optionId`
    // and steps until its answer is on screen.
    void chooseOption(int optionId) {
        SelectOptionModal* modal = play->getAnswerModal();
        ASSERT_NE(modal, nullptr);
        for (int frame = 0; frame < 120 && !modal->isAcceptingTaps(); ++frame) headless.step(kFrame);
        const auto cards = modal->getCardViews();
        auto card = std::find_if(cards.begin(), cards.end(), [&](const auto& view) { return view.optionId == optionId; });
        ASSERT_NE(card, cards.end()) << "no card for option " << optionId;
        headless.tap(card->worldCentre);
        headless.stepFor(1.0f);
    }
    // Plays the fixture stage to its scripted game over and steps until the
    // game-over modal's buttons have just appeared.
    GameOverModal* reachGameOverButtons() {
        if (!openAtFirstLine(kHallStage)) return nullptr;
        tapScreen();
        headless.stepFor(0.2f);
        openQuestion();
        chooseOption(4);
        tapScreen();
        headless.stepFor(1.0f);
        tapScreen();
        headless.stepFor(0.1f + 1.8f + 1.5f);
        GameOverModal* modal = find<GameOverModal>(play);
        if (modal) headless.stepFor(1.31f);
        return modal;
    }
    // Taps through a question to the answer modal.
    void openQuestion() {
        tapScreen();
        headless.stepFor(0.15f);
    }

    void runTimeline(const std::vector<Row>& rows) {
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const Row& row = rows[i];
            SCOPED_TRACE(testing::Message() << "row " << i);
            switch (row.act) {
                case Act::Wait: headless.stepFor(row.value); break;
                case Act::Tap: tapScreen(); break;
                case Act::Choose: chooseOption(static_cast<int>(row.value)); break;
            }
            EXPECT_EQ(play->getState(), row.state) << stateName(play->getState()) << " for " << stateName(row.state);
            UIFukidashiNode* balloon = play->getBalloon();
            Balloon shown = Balloon::None;
            std::string text;
            if (balloon) {
                shown = balloon->getAnchorPoint().x == 0.5f ? Balloon::Centre : Balloon::Hall;
                text = find<engine::Label>(balloon)->getString();
            }
            EXPECT_EQ(shown, row.balloon);
            EXPECT_EQ(text, row.text);
            UIReactionNode* reaction = play->getReactionNode();
            const Reaction kind = dynamic_cast<UIReactionCrasyNode*>(reaction) ? Reaction::Crasy
                                  : dynamic_cast<UIReactionBadNode*>(reaction) ? Reaction::Bad
                                  : dynamic_cast<UIReactionGreatNode*>(reaction) ? Reaction::Great
                                                                                  : Reaction::None;
            EXPECT_EQ(kind, row.reaction);
            EXPECT_NEAR(play->getGauge()->getLife(), row.life, 1e-4);
        }
    }

    PlayScene* play = nullptr;
    std::vector<std::string> logLines;
    engine::LogSink previousSink;
};

// The tap rule, the reaction rule and the balloon side as plain functions.
TEST(PlayFlowRules, TapRuleByState) {
    using PlayFlow::Tap;
    const std::vector<std::pair<S, Tap>> cases = {
        {S::Created, Tap::Next},       {S::FadingIn, Tap::Next},        {S::Entering, Tap::FastForward},
        {S::Busy, Tap::Ignore},        {S::WaitLine, Tap::Next},        {S::WaitQuestion, Tap::Next},
        {S::Answering, Tap::Next},     {S::WaitAnswer, Tap::Next},      {S::Reacting, Tap::Ignore},
        {S::WaitReaction, Tap::Next},  {S::ClearPending, Tap::Next},    {S::GameOverPending, Tap::Next},
        {S::Exploding, Tap::Ignore},
    };
    for (const auto& [state, tap] : cases) EXPECT_EQ(PlayFlow::tapIn(state), tap) << stateName(state);
}

TEST(PlayFlowRules, ReactionsAndBalloonSides) {
    using V = OptionValue;
    const std::vector<std::tuple<V, Reaction>> reactions = {
        {V::GameOver, Reaction::None}, {V::Crasy, Reaction::Crasy}, {V::Bad, Reaction::Bad},
        {V::Normal, Reaction::None},   {V::Great, Reaction::Great},
    };
    for (const auto& [value, reaction] : reactions) {
        EXPECT_EQ(PlayFlow::reactionFor(value, true), reaction);
        EXPECT_EQ(PlayFlow::reactionFor(value, false), Reaction::None);
    }
    // (reporter, one-on-one, coin) -> balloon kind
    EXPECT_EQ(PlayFlow::balloonKind(true, false, 0), UIFukidashiNode::Left);
    EXPECT_EQ(PlayFlow::balloonKind(true, false, 1), UIFukidashiNode::Right);
    EXPECT_EQ(PlayFlow::balloonKind(true, true, 1), UIFukidashiNode::Center);
    EXPECT_EQ(PlayFlow::balloonKind(false, false, 1), UIFukidashiNode::Center);

    Contrio stage;
    stage.comments.resize(2);
    EXPECT_EQ(PlayFlow::commentAt(stage, 1), &stage.comments[1]);
    EXPECT_EQ(PlayFlow::commentAt(stage, 2), nullptr);
    EXPECT_EQ(PlayFlow::commentAt(stage, -1), nullptr);
    EXPECT_EQ(PlayFlow::commentAt(Contrio{}, 0), nullptr);
}

// "回到问题。" has just popped in; on through the question to its answer modal.
std::vector<Row> lineTwoThenTheQuestion(float life) {
    return {
        wait(0.2f, S::WaitLine, Balloon::Centre, "回到问题。", Reaction::None, life),
        tap(S::Busy, Balloon::Hall, "请回答。", Reaction::None, life),
        wait(0.2f, S::WaitQuestion, Balloon::Hall, "请回答。", Reaction::None, life),
        tap(S::Busy, Balloon::Hall, "请回答。", Reaction::None, life),  // the question's balloon shrinks away
        wait(0.15f, S::Answering, Balloon::None, "", Reaction::None, life),
    };
}

std::vector<Row> joined(std::initializer_list<std::vector<Row>> parts) {
    std::vector<Row> rows;
    for (const auto& part : parts) rows.insert(rows.end(), part.begin(), part.end());
    return rows;
}

// From the fade-in through a plain line and every rating to the scripted game
// over. Each answered question loops back to the same question via line 2.
TEST_F(PlaySceneTest, TimelineWithReactionsOn) {
    ASSERT_NE(open(kHallStage), nullptr);
    const auto N = Reaction::None;
    const auto B = Balloon::None, C = Balloon::Centre, H = Balloon::Hall;
    runTimeline(joined({
        {
            wait(1.4f, S::FadingIn, B, "", N, 10),
            tap(S::FadingIn, B, "", N, 10),  // nothing happens while the cover fades
            wait(0.2f, S::Entering, B, "", N, 10),
            wait(2.3f, S::Entering, B, "", N, 10),  // the walk (2 s) and 0.5 s more
            wait(0.15f, S::Busy, H, "第一行。", N, 10),
            wait(0.2f, S::WaitLine, H, "第一行。", N, 10),
            tap(S::Busy, H, "请回答。", N, 10),
            tap(S::Busy, H, "请回答。", N, 10),  // a quick second tap advances nothing
            wait(0.2f, S::WaitQuestion, H, "请回答。", N, 10),
            tap(S::Busy, H, "请回答。", N, 10),
            wait(0.15f, S::Answering, B, "", N, 10),
            // Crasy: -3, the murmur, and the counterpart's line after it.
            choose(0, S::WaitAnswer, C, "疯狂的回答。", N, 10),
            tap(S::Reacting, C, "疯狂的回答。", N, 7),
            wait(0.15f, S::Reacting, B, "", Reaction::Crasy, 7),
            tap(S::Reacting, B, "", Reaction::Crasy, 7),  // ignored while the reaction comes in
            wait(0.5f, S::WaitReaction, B, "", Reaction::Crasy, 7),
            tap(S::Busy, B, "", Reaction::Crasy, 7),  // the murmur fades out for 0.5 s
            tap(S::Busy, B, "", Reaction::Crasy, 7),
            wait(0.55f, S::Busy, C, "回到问题。", N, 7),
        },
        lineTwoThenTheQuestion(7),
        {
            // Bad: -1 and the smaller murmur.
            choose(1, S::WaitAnswer, C, "不好的回答。", N, 7),
            tap(S::Reacting, C, "不好的回答。", N, 6),
            wait(0.7f, S::WaitReaction, B, "", Reaction::Bad, 6),
            tap(S::Busy, B, "", Reaction::Bad, 6),
            wait(0.55f, S::Busy, C, "回到问题。", N, 6),
        },
        lineTwoThenTheQuestion(6),
        {
            // Great: LIFE unchanged, the cheer; it vanishes at once when stopped.
            choose(2, S::WaitAnswer, C, "很好的回答。", N, 6),
            tap(S::Reacting, C, "很好的回答。", N, 6),
            wait(0.7f, S::WaitReaction, B, "", Reaction::Great, 6),
            tap(S::Busy, C, "回到问题。", N, 6),
        },
        lineTwoThenTheQuestion(6),
        {
            // Normal: nothing happens, the next line follows at once.
            choose(3, S::WaitAnswer, C, "普通的回答。", N, 6),
            tap(S::Busy, C, "回到问题。", N, 6),
        },
        lineTwoThenTheQuestion(6),
        {
            // GameOver: LIFE unchanged, no reaction; its line has gameover and clear set.
            choose(4, S::WaitAnswer, C, "致命的回答。", N, 6),
            tap(S::Busy, C, "结束了。", N, 6),
            wait(0.2f, S::WaitLine, C, "结束了。", N, 6),
            tap(S::Exploding, C, "结束了。", N, 0.01f),  // the gauge drops to its empty look
            wait(0.15f, S::Exploding, B, "", N, 0.01f),
            tap(S::Exploding, B, "", N, 0.01f),
        },
    }));
    EXPECT_EQ(find<ClearModal>(play), nullptr);
    headless.stepFor(1.8f + 1.5f);
    EXPECT_NE(find<GameOverModal>(play), nullptr);
    EXPECT_EQ(find<ClearModal>(play), nullptr);
    EXPECT_EQ(played("zawazawa.ogg"), 2);
    EXPECT_EQ(played("ooo.ogg"), 1);
    EXPECT_EQ(played("bad.ogg"), 3);  // Crasy, Bad, GameOver
}

TEST_F(PlaySceneTest, TimelineWithReactionsOff) {
    UserDataManager::setEnableReaction(false);
    ASSERT_NE(openAtFirstLine(kHallStage), nullptr);
    const auto N = Reaction::None;
    const auto B = Balloon::None, C = Balloon::Centre, H = Balloon::Hall;
    runTimeline(joined({
        {
            tap(S::Busy, H, "请回答。", N, 10),
            wait(0.2f, S::WaitQuestion, H, "请回答。", N, 10),
            tap(S::Busy, H, "请回答。", N, 10),
            wait(0.15f, S::Answering, B, "", N, 10),
            // Crasy still costs 3, but no reaction: the next line follows at once.
            choose(0, S::WaitAnswer, C, "疯狂的回答。", N, 10),
            tap(S::Busy, C, "回到问题。", N, 7),
        },
        lineTwoThenTheQuestion(7),
        {
            choose(1, S::WaitAnswer, C, "不好的回答。", N, 7),
            tap(S::Busy, C, "回到问题。", N, 6),
        },
        lineTwoThenTheQuestion(6),
        {
            choose(2, S::WaitAnswer, C, "很好的回答。", N, 6),
            tap(S::Busy, C, "回到问题。", N, 6),
        },
    }));
    EXPECT_EQ(played("zawazawa.ogg"), 0);
    EXPECT_EQ(played("ooo.ogg"), 0);
    EXPECT_EQ(played("bad.ogg"), 2);  // the down arrow and the shake stay
}

// 10 - 3 - 3 - 3 = 1, and a fourth Crasy answer leaves 0, not -2: its answer
// and reaction still play, then the bomb comes instead of the next line.
TEST_F(PlaySceneTest, CrazyAnswersSpendLifeAndTheBombReplacesTheNextLine) {
    ASSERT_NE(openAtFirstLine(kHallStage), nullptr);
    tapScreen();
    headless.stepFor(0.2f);
    openQuestion();
    const auto N = Reaction::None;
    const auto B = Balloon::None, C = Balloon::Centre;
    auto crazyAnswer = [&](float life) {
        const float after = life - 3;
        return std::vector<Row>{
            choose(0, S::WaitAnswer, C, "疯狂的回答。", N, life),
            tap(S::Reacting, C, "疯狂的回答。", N, after),
            wait(0.7f, S::WaitReaction, B, "", Reaction::Crasy, after),
            tap(S::Busy, B, "", Reaction::Crasy, after),
        };
    };
    std::vector<Row> rows;
    for (float life : {10.0f, 7.0f, 4.0f}) {
        rows = joined({rows, crazyAnswer(life), {wait(0.55f, S::Busy, C, "回到问题。", N, life - 3)},
                       lineTwoThenTheQuestion(life - 3)});
    }
    rows = joined({rows,
                   {
                       choose(0, S::WaitAnswer, C, "疯狂的回答。", N, 1),
                       tap(S::Reacting, C, "疯狂的回答。", N, 0),
                       wait(0.7f, S::WaitReaction, B, "", Reaction::Crasy, 0),
                       tap(S::Busy, B, "", Reaction::Crasy, 0),
                       wait(0.55f, S::Exploding, B, "", N, 0),  // no "回到问题。"
                       tap(S::Exploding, B, "", N, 0),
                   }});
    runTimeline(rows);
    EXPECT_FLOAT_EQ(play->getGauge()->getFeelingValue(), 0);
    EXPECT_FLOAT_EQ(play->getGauge()->getBarPercentage(), 0);
}

// With reactions on, the counterpart shakes from 0.5 s and explodes at 1.8 s;
// without them it explodes at once and never shakes. The game-over modal
// follows 1.5 s after the explosion, and the counterpart is gone by then.
TEST_F(PlaySceneTest, ExplosionTiming) {
    struct Case {
        bool reactionsOn;
        double explosionAt;  // seconds after the last balloon has gone
    };
    for (const Case& c : {Case{true, 1.8}, Case{false, 0.0}}) {
        SCOPED_TRACE(c.reactionsOn);
        UserDataManager::setEnableReaction(c.reactionsOn);
        headless.getAudio()->clearCalls();
        ASSERT_NE(openAtFirstLine(kHallStage), nullptr);
        tapScreen();
        headless.stepFor(0.2f);
        openQuestion();
        chooseOption(4);
        tapScreen();
        headless.stepFor(1.0f);  // the down arrow and the shake of the answer are over
        tapScreen();  // "结束了。" has gameover set
        while (play->getBalloon()) headless.step(kFrame);
        ASSERT_EQ(play->getState(), S::Exploding);
        UICharaNode* chara = play->getStageNode()->getChara();
        const Vec2 place = chara->getPosition();
        double now = 0;
        auto until = [&](double t) {
            headless.stepFor(static_cast<float>(t - now));
            now = t;
        };

        until(0.45);
        EXPECT_EQ(chara->getPosition(), place);
        until(0.55);
        EXPECT_EQ(chara->getPosition() != place, c.reactionsOn) << "the shake before the explosion";
        if (c.reactionsOn) {
            until(c.explosionAt - 0.02);
            EXPECT_EQ(played("baku.ogg"), 0);
        }
        until(c.explosionAt + 0.02 > now ? c.explosionAt + 0.02 : now);
        EXPECT_EQ(played("baku.ogg"), 1);
        until(c.explosionAt + 1.48 > now ? c.explosionAt + 1.48 : now);
        EXPECT_EQ(find<GameOverModal>(play), nullptr);
        EXPECT_TRUE(chara->isVisible());
        until(c.explosionAt + 1.52);
        EXPECT_NE(find<GameOverModal>(play), nullptr);
        EXPECT_FALSE(chara->isVisible());
    }
}

// A tap during the walk-in runs it five times as fast; the first line then
// pops in at normal speed.
TEST_F(PlaySceneTest, TapDuringTheWalkInFastForwards) {
    ASSERT_NE(open(kHallStage), nullptr);
    auto* scheduler = engine::Director::getInstance()->getScheduler();
    headless.stepFor(1.55f);
    ASSERT_EQ(play->getState(), S::Entering);
    tapScreen();
    EXPECT_FLOAT_EQ(scheduler->getTimeScale(), 5.0f);
    headless.stepFor(0.49f);  // 2.45 s of walk and wait at five times
    EXPECT_EQ(play->getState(), S::Entering);
    headless.stepFor(0.02f);
    EXPECT_EQ(play->getState(), S::Busy);
    EXPECT_FLOAT_EQ(scheduler->getTimeScale(), 1.0f);
    headless.stepFor(0.15f);
    EXPECT_EQ(play->getState(), S::Busy) << "the balloon pops in over 0.2 s at normal speed";
    headless.stepFor(0.06f);
    EXPECT_EQ(play->getState(), S::WaitLine);
}

// An item handed out by an answer opens options at later questions of the
// same run; a chosen answer shows its footprint when the question comes
// again; a retry starts without items but keeps the footprints.
TEST_F(PlaySceneTest, ItemsLastOneRunFootprintsShowAtOnce) {
    UserDataManager::setAlreadyTutorial(true);
    ASSERT_NE(openAtFirstLine(kHallStage), nullptr);
    tapScreen();
    headless.stepFor(0.2f);
    openQuestion();
    auto offeredIds = [&] {
        std::vector<int> ids;
        for (const auto& card : play->getAnswerModal()->getCardViews()) ids.push_back(card.optionId);
        std::sort(ids.begin(), ids.end());
        return ids;
    };
    EXPECT_EQ(offeredIds(), (std::vector<int>{0, 1, 2, 3, 4}));
    chooseOption(0);
    ASSERT_EQ(play->getItems().size(), 1u);
    EXPECT_EQ(play->getItems().front().id, 7);
    EXPECT_TRUE(play->getStageData().comments[1].options[0].alreadySelected);
    tapScreen();  // reaction
    headless.stepFor(0.7f);
    tapScreen();
    headless.stepFor(0.75f);
    tapScreen();  // "回到问题。" -> the question again
    headless.stepFor(0.2f);
    openQuestion();
    EXPECT_EQ(offeredIds(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    // The card of option 0 carries the read mark now.
    SelectOptionModal* modal = play->getAnswerModal();
    bool marked = false;
    std::function<void(engine::Node*)> look = [&](engine::Node* node) {
        for (engine::Node* child : node->getChildren()) {
            auto* card = dynamic_cast<UIPlayOptionSprite*>(child);
            if (card && card->getTag() == 0) {
                for (engine::Node* part : card->getChildren()) {
                    auto* picture = dynamic_cast<engine::Sprite*>(part);
                    marked |= picture && picture->getTexture()->getPath().ends_with("play_option_read.png");
                }
            }
            look(child);
        }
    };
    look(modal);
    EXPECT_TRUE(marked);
    chooseOption(3);

    // Retry from the pause modal: a new run, without the item.
    headless.tap(centreOf(play->getPauseButton()));
    PauseModal* pause = find<PauseModal>(play);
    ASSERT_NE(pause, nullptr);
    headless.tap(centreOf(findButton(pause, "play_btn_retry.png")));
    headless.stepFor(0.6f);
    auto* retried = running<PlayScene>();
    ASSERT_NE(retried, nullptr);
    ASSERT_NE(retried, play);
    play = retried;
    EXPECT_TRUE(play->getItems().empty());
    headless.stepFor(4.3f);
    tapScreen();
    headless.stepFor(0.2f);
    openQuestion();
    EXPECT_EQ(offeredIds(), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_TRUE(play->getStageData().comments[1].options[0].alreadySelected) << "read back from the store";
}

TEST_F(PlaySceneTest, PauseButtonOnlyOnceTheTutorialIsDone) {
    ASSERT_NE(open(kHallStage), nullptr);
    EXPECT_EQ(play->getPauseButton(), nullptr);
    EXPECT_EQ(findButton(play, "play_btn_pause.png"), nullptr);
    UserDataManager::setAlreadyTutorial(true);
    ASSERT_NE(open(kHallStage), nullptr);
    ASSERT_NE(play->getPauseButton(), nullptr);
    const engine::Size size = play->getPauseButton()->getContentSize();
    EXPECT_EQ(play->getPauseButton()->getPosition(), Vec2(size.width / 2 + 10, 1136 - size.height / 2 - 10));
}

// The pause stops every action and timer of the scene; the pause modal's
// buttons still work, and Close carries on where the walk stopped.
TEST_F(PlaySceneTest, PauseFreezesThePlayButNotThePauseModal) {
    UserDataManager::setAlreadyTutorial(true);
    ASSERT_NE(open(kHallStage), nullptr);
    headless.stepFor(2.0f);
    ASSERT_EQ(play->getState(), S::Entering);
    UICharaNode* chara = play->getStageNode()->getChara();
    headless.tap(centreOf(play->getPauseButton()));
    EXPECT_TRUE(engine::Director::getInstance()->isPaused());
    EXPECT_EQ(play->getState(), S::Entering) << "the pause tap is not a fast-forward";
    EXPECT_FLOAT_EQ(engine::Director::getInstance()->getScheduler()->getTimeScale(), 1.0f);
    const Vec2 frozen = chara->getPosition();
    headless.stepFor(3.0f);
    EXPECT_EQ(chara->getPosition(), frozen);
    EXPECT_EQ(play->getState(), S::Entering);

    PauseModal* pause = find<PauseModal>(play);
    ASSERT_NE(pause, nullptr);
    headless.tap(centreOf(findButton(pause, "play_btn_close.png")));
    EXPECT_FALSE(engine::Director::getInstance()->isPaused());
    EXPECT_EQ(find<PauseModal>(play), nullptr);
    headless.stepFor(0.1f);
    EXPECT_NE(chara->getPosition(), frozen);
    headless.stepFor(2.2f);
    EXPECT_EQ(play->getState(), S::WaitLine);
}

// A fast-forwarded walk-in must not carry over into the scene a pause leads to.
TEST_F(PlaySceneTest, GivingUpDuringAFastWalkInLeavesNormalSpeed) {
    UserDataManager::setAlreadyTutorial(true);
    ASSERT_NE(open(kHallStage), nullptr);
    headless.stepFor(1.6f);
    tapScreen();
    ASSERT_FLOAT_EQ(engine::Director::getInstance()->getScheduler()->getTimeScale(), 5.0f);
    headless.tap(centreOf(play->getPauseButton()));
    headless.tap(centreOf(findButton(find<PauseModal>(play), "play_btn_giveup.png")));
    EXPECT_FLOAT_EQ(engine::Director::getInstance()->getScheduler()->getTimeScale(), 1.0f);
    EXPECT_FALSE(engine::Director::getInstance()->isPaused());
    headless.step(0);
    EXPECT_NE(dynamic_cast<TransitionJumpZoomBack*>(engine::Director::getInstance()->getRunningScene()), nullptr);
    headless.stepFor(1.1f);
    EXPECT_NE(running<SelectContrioScene>(), nullptr);
}

// A line index outside the comments: one log line naming the stage and the
// index, then the stage list through the jump-zoom back transition.
TEST_F(PlaySceneTest, BadLineIndexGoesBackToTheStageList) {
    struct Case {
        int stage;
        int tapsAfterWalkIn;
        const char* log;
    };
    const std::vector<Case> cases = {
        {kEmptyStage, 0, "PlayScene: stage 20 has no line 0"},     // the empty record
        {kPastTheEndStage, 1, "PlayScene: stage 6 has no line 9"},  // a nextId past the end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stage);
        logLines.clear();
        ASSERT_NE(open(c.stage), nullptr);
        headless.stepFor(4.3f);
        for (int i = 0; i < c.tapsAfterWalkIn; ++i) tapScreen();
        headless.step(kFrame);
        EXPECT_EQ(std::count(logLines.begin(), logLines.end(), c.log), 1);
        EXPECT_NE(dynamic_cast<TransitionJumpZoomBack*>(engine::Director::getInstance()->getRunningScene()), nullptr);
        EXPECT_EQ(play->getState(), S::Busy);
        headless.stepFor(1.1f);
        EXPECT_NE(running<SelectContrioScene>(), nullptr);
        EXPECT_EQ(std::count(logLines.begin(), logLines.end(), c.log), 1);
    }
}

// The clear line: the balloon shrinks away, the clear modal opens, and its
// OK leads straight to the result of the line's grade.
TEST_F(PlaySceneTest, ClearLineOpensTheClearModalAndOkShowsTheResult) {
    ASSERT_NE(openAtFirstLine(kHallStage), nullptr);
    tapScreen();
    headless.stepFor(0.2f);
    openQuestion();
    chooseOption(0);  // hands out the item that option 5 needs
    tapScreen();
    headless.stepFor(0.7f);
    tapScreen();
    headless.stepFor(0.75f);
    tapScreen();
    headless.stepFor(0.2f);
    openQuestion();
    chooseOption(5);
    tapScreen();
    headless.stepFor(0.2f);
    ASSERT_EQ(play->getState(), S::WaitLine);
    tapScreen();  // "通过了。" has clear set
    EXPECT_EQ(play->getState(), S::Busy);
    EXPECT_EQ(find<ClearModal>(play), nullptr);
    headless.stepFor(0.15f);
    auto* clear = find<ClearModal>(play);
    ASSERT_NE(clear, nullptr);
    EXPECT_EQ(clear->getLocalZOrder(), 5);
    EXPECT_EQ(play->getBalloon(), nullptr);
    headless.stepFor(1.65f);
    engine::Button* ok = findButton(clear, "clear_btn_ok.png");
    ASSERT_TRUE(ok && ok->isVisible());
    headless.tap(centreOf(ok));
    headless.stepFor(0.45f);
    auto* result = running<ResultScene>();
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->getStage().id, kHallStage);
    EXPECT_EQ(result->getGrade(), ContrioGrade::A);
}

// Every third end of a stage the full-screen ad comes up once the delay has
// run out; a press before that cancels it. Without the ad the press time is
// measured instead.
TEST_F(PlaySceneTest, FullScreenAdAfterItsDelayUnlessPressedFirst) {
    struct Case {
        const char* name;
        int storedCount;    // "rectangle_full_count" before this end of stage
        bool pressed;       // Back pressed 0.2 s after the buttons appeared
        bool adShown;
        std::vector<double> pressTimes;
    };
    double clock = 0;
    TrapRectangleAdManager::getInstance()->setClockSource([&] { return clock; });
    const std::vector<Case> cases = {
        {"ad time, no press", 2, false, true, {}},
        {"ad time, early press", 2, true, false, {}},
        {"no ad, press measured", 0, true, false, {0.2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::KeyValueStore::getInstance()->setIntegerForKey("rectangle_full_count", c.storedCount);
        for (int slot = 0; slot < 3; ++slot) {
            engine::KeyValueStore::getInstance()->setDoubleForKey("on_clocks_gameover_modal_" + std::to_string(slot), 0);
        }
        GameOverModal* modal = reachGameOverButtons();
        ASSERT_NE(modal, nullptr);
        EXPECT_EQ(play->isFullScreenAdPending(), c.storedCount == 2);
        headless.stepFor(0.2f);
        clock += 0.2;
        if (c.pressed) {
            headless.tap(centreOf(findButton(modal, "gameover_btn_back.png")));
            EXPECT_FALSE(play->isFullScreenAdPending());
        }
        headless.stepFor(0.28f);
        EXPECT_EQ(find<TrapRectangleAdModal>(play), nullptr);
        headless.stepFor(0.04f);  // 0.5 s: the delay with fewer than three press times
        EXPECT_EQ(find<TrapRectangleAdModal>(play) != nullptr, c.adShown);
        const std::vector<double> measured = TrapRectangleAdManager::getInstance()->getClocks("on_clocks_gameover_modal");
        ASSERT_EQ(measured.size(), c.pressTimes.size());
        for (std::size_t i = 0; i < measured.size(); ++i) EXPECT_NEAR(measured[i], c.pressTimes[i], 1e-6);
        headless.stepFor(1.1f);
    }
    TrapRectangleAdManager::getInstance()->setClockSource(nullptr);
}

TEST_F(PlaySceneTest, GameOverButtonsLeadToTheLoadingSceneOrTheStageList) {
    GameOverModal* modal = reachGameOverButtons();
    ASSERT_NE(modal, nullptr);
    bridge.clear();
    headless.tap(centreOf(findButton(modal, "gameover_btn_retry.png")));
    EXPECT_EQ(trackedEvents(), std::vector<std::string>{"Stage 5/重试/游戏结束/0"});
    headless.step(0);
    EXPECT_NE(dynamic_cast<engine::TransitionCrossFade*>(engine::Director::getInstance()->getRunningScene()), nullptr);
    headless.stepFor(0.55f);
    EXPECT_NE(running<LoadingScene>(), nullptr);

    modal = reachGameOverButtons();
    ASSERT_NE(modal, nullptr);
    bridge.clear();
    headless.tap(centreOf(findButton(modal, "gameover_btn_back.png")));
    EXPECT_TRUE(trackedEvents().empty());
    headless.step(0);
    EXPECT_NE(dynamic_cast<TransitionJumpZoomBack*>(engine::Director::getInstance()->getRunningScene()), nullptr);
    headless.stepFor(1.05f);
    EXPECT_NE(running<SelectContrioScene>(), nullptr);
}

// The seven effects of play load with the scene and go with it; the music
// stops and the screen is reported.
TEST_F(PlaySceneTest, EffectsLoadWithTheSceneAndGoWithIt) {
    const std::vector<std::string> effects = {"bad.ogg",      "baku.ogg", "gameover.ogg", "clear.ogg",
                                              "gayagaya.ogg", "ooo.ogg",  "zawazawa.ogg"};
    auto namesOf = [&](engine::AudioCall::Kind kind) {
        std::vector<std::string> names;
        for (const engine::AudioCall& call : headless.getAudio()->calls()) {
            if (call.kind == kind) names.push_back(call.name.substr(call.name.find_last_of('/') + 1));
        }
        return names;
    };
    ASSERT_NE(open(kHallStage), nullptr);
    EXPECT_EQ(namesOf(engine::AudioCall::Kind::PreloadEffect), effects);
    EXPECT_EQ(namesOf(engine::AudioCall::Kind::StopMusic).size(), 1u);
    EXPECT_EQ(trackedViews(), std::vector<std::string>{"正在游戏"});
    EXPECT_TRUE(namesOf(engine::AudioCall::Kind::UnloadEffect).empty());
    run(engine::Scene::create());
    headless.step(kFrame);
    EXPECT_EQ(namesOf(engine::AudioCall::Kind::UnloadEffect), effects);
}

// The two toggles stand on the native-ad strip's upper edge; a tap flips the
// setting and the picture and does not move the script on.
TEST_F(PlaySceneTest, TogglesFlipTheirSettingAndTakeTheTap) {
    ASSERT_NE(openAtFirstLine(kHallStage), nullptr);
    engine::Button* reaction = play->getReactionButton();
    engine::Button* ashiato = play->getAshiatoButton();
    EXPECT_TRUE(reaction->getNormalTexture()->getPath().ends_with("play_btn_reaction_on.png"));
    EXPECT_TRUE(ashiato->getNormalTexture()->getPath().ends_with("play_btn_ashiato_on.png"));
    EXPECT_FLOAT_EQ(reaction->getPositionX() + reaction->getContentSize().width / 2, 640 - 10);
    EXPECT_FLOAT_EQ(reaction->getPositionX() - reaction->getContentSize().width / 2 - 20,
                    ashiato->getPositionX() + ashiato->getContentSize().width / 2);
    EXPECT_FLOAT_EQ(reaction->getPositionY(), ashiato->getPositionY());

    headless.tap(centreOf(reaction));
    EXPECT_FALSE(UserDataManager::enableReaction());
    EXPECT_TRUE(reaction->getNormalTexture()->getPath().ends_with("play_btn_reaction_off.png"));
    headless.tap(centreOf(ashiato));
    EXPECT_FALSE(UserDataManager::enableAshiato());
    EXPECT_TRUE(ashiato->getNormalTexture()->getPath().ends_with("play_btn_ashiato_off.png"));
    headless.tap(centreOf(reaction));
    EXPECT_TRUE(UserDataManager::enableReaction());
    EXPECT_EQ(clicks(), 3);
    EXPECT_EQ(play->getState(), S::WaitLine);
    EXPECT_EQ(play->getCommentIndex(), 0);
}

// A question whose every option needs an item the player does not hold:
// the modal opens with no card, and nothing can be chosen.
TEST_F(PlaySceneTest, QuestionWithEveryOptionLockedOffersNothing) {
    ASSERT_NE(openAtFirstLine(kLockedStage), nullptr);
    ASSERT_EQ(play->getState(), S::WaitQuestion);
    openQuestion();
    SelectOptionModal* modal = play->getAnswerModal();
    ASSERT_NE(modal, nullptr);
    EXPECT_TRUE(modal->getCardViews().empty());
    headless.stepFor(1.0f);
    tapScreen();
    headless.stepFor(1.0f);
    EXPECT_EQ(play->getState(), S::Answering);
    EXPECT_EQ(play->getAnswerModal(), modal);
}

}  // namespace
