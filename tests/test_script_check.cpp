// The script checker on tiny stages, each broken in one way, read with the
// game's own loader.
#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include "Manager/ContrioDataManager.h"
#include "Manager/PlayRules.h"
#include "ScriptCheck.h"
#include "TextFit.h"
#include "Util/UtilJson.h"
#include "engine/platform/FileUtils.h"
#include "engine/text/Font.h"
#include "support/game_sandbox.h"

using ScriptCheck::FaultKind;

namespace {

class ScriptCheckTest : public testsupport::GameSandboxTest {
protected:
    static Contrio load(const std::string& name) {
        rapidjson::Document document;
        EXPECT_TRUE(UtilJson::parse(document, testsupport::readFixture("script_check/" + name))) << name;
        Contrio stage = ContrioDataManager::getInstance()->convertToContrio(document["data"], name);
        EXPECT_FALSE(stage.isNull()) << name;
        return stage;
    }
};

using FaultKey = std::tuple<FaultKind, int, int>;  // kind, comment, option

std::set<FaultKey> keysOf(const std::vector<ScriptCheck::Fault>& faults) {
    std::set<FaultKey> keys;
    for (const auto& fault : faults) keys.insert({fault.kind, fault.comment, fault.option});
    return keys;
}

// Plays `answers` the way the play scene does and returns the grade of the
// clear line the run ends on (None for game over, a stuck run or a bad answer).
ContrioGrade replay(const Contrio& stage, const std::vector<int>& answers) {
    int at = 0;
    int life = PlayRules::kStartLife;
    std::set<int> items;
    size_t next = 0;
    for (int steps = 0; steps < 1000; ++steps) {
        if (life <= 0 || at < 0 || at >= static_cast<int>(stage.comments.size())) return ContrioGrade::None;
        const Comment& comment = stage.comments[at];
        if (comment.hasOption()) {
            if (next == answers.size()) return ContrioGrade::None;
            int id = answers[next++];
            if (id < 0 || id >= static_cast<int>(comment.options.size())) return ContrioGrade::None;
            const Option& option = comment.options[id];
            if (!option.needItem.isNull() && !items.count(option.needItem.id)) return ContrioGrade::None;
            if (!option.getItem.isNull()) items.insert(option.getItem.id);
            life = PlayRules::lifeAfter(life, option.value);
            at = option.nextId;
        } else if (comment.gameover) {
            return ContrioGrade::None;
        } else if (comment.clear) {
            return next == answers.size() ? comment.resultKey : ContrioGrade::None;
        } else {
            at = comment.nextId;
        }
    }
    return ContrioGrade::None;
}

}  // namespace

TEST_F(ScriptCheckTest, BrokenFixturesReportExactlyTheirFaults) {
    const int none = -1;
    struct Case {
        const char* file;
        std::set<FaultKey> faults;
    };
    const Case cases[] = {
        {"sound.json", {}},
        {"bad_ids.json",
         {{FaultKind::OptionIdNotPosition, 0, 1},
          {FaultKind::NextIdOutOfRange, 0, 2},
          {FaultKind::CommentIdNotPosition, 1, none},
          {FaultKind::NextIdOutOfRange, 2, none},
          // Play looks the card of id 5 up as position 5: the line behind position 1 is never shown.
          {FaultKind::UnreachableComment, 2, none},
          {FaultKind::GradeUnreachable, none, none}}},  // A and B, one key
        {"plain_loop.json",
         {{FaultKind::PlainLoop, 1, none},
          {FaultKind::UnreachableComment, 3, none},
          {FaultKind::GradeUnreachable, none, none}}},
        {"locked_item.json",
         {{FaultKind::UnobtainableItem, 1, 0},
          {FaultKind::UnusedItem, none, none},  // item 1 is given, item 2 asked for
          {FaultKind::NoAnswerOffered, 1, none},
          {FaultKind::UnreachableComment, 2, none},
          {FaultKind::GradeUnreachable, none, none}}},
        {"life_and_endings.json",
         {{FaultKind::UnreachableComment, 4, none},
          {FaultKind::ClearWithoutGrade, 6, none},
          {FaultKind::EndWithOptions, 7, none},
          {FaultKind::MissingEndingText, none, none},
          {FaultKind::GradeUnreachable, none, none}}},
        // Five cards only for a run holding both items, which two questions hand out in turn.
        {"crowded.json", {{FaultKind::TooManyCards, 2, none}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(keysOf(ScriptCheck::checkStage(load(c.file)).faults), c.faults);
    }
}

TEST_F(ScriptCheckTest, RoutesAreShortestAndReplayToTheirGrade) {
    Contrio stage = load("sound.json");
    ScriptCheck::StageReport report = ScriptCheck::checkStage(stage);
    EXPECT_EQ(report.questions, 2);
    EXPECT_EQ(report.items, 1);
    EXPECT_EQ(report.gameOverAnswers, 1);
    EXPECT_TRUE(report.lifeCanRunOut);  // the crazy answer loops back to the same question
    for (ContrioGrade grade : {ContrioGrade::S, ContrioGrade::A, ContrioGrade::B}) {
        SCOPED_TRACE(Const::convertContrioGradeToString(grade));
        const ScriptCheck::Route& route = report.routes[grade];
        ASSERT_TRUE(route.reachable);
        EXPECT_EQ(route.answers.size(), 2u);
        EXPECT_EQ(replay(stage, route.answers), grade);
    }
    EXPECT_EQ(report.routes[ContrioGrade::S].answers.front(), 0);  // S needs the item of answer 0
    EXPECT_EQ(report.routes[ContrioGrade::B].lifeLeft, 9);
}

TEST_F(ScriptCheckTest, GameOverRoutesEndOnTheirLineOrWithTheGaugeEmpty) {
    ScriptCheck::StageReport report = ScriptCheck::checkStage(load("sound.json"));
    ASSERT_TRUE(report.gameOverRoute.reachable);
    EXPECT_EQ(report.gameOverRoute.answers, (std::vector<int>{3}));  // line 1's game-over answer leads to line 9
    EXPECT_EQ(report.gameOverRoute.lifeLeft, PlayRules::kStartLife);
    // The crazy answer loops back to its question: four of them take 10 down to 0.
    ASSERT_TRUE(report.lifeOutRoute.reachable);
    EXPECT_EQ(report.lifeOutRoute.answers, (std::vector<int>{2, 2, 2, 2}));
    EXPECT_EQ(report.lifeOutRoute.lifeLeft, 0);

    ScriptCheck::StageReport noGameOver = ScriptCheck::checkStage(load("crowded.json"));
    EXPECT_EQ(noGameOver.gameOverRoute.reachable, noGameOver.gameOverAnswers > 0);
    EXPECT_EQ(noGameOver.lifeOutRoute.reachable, noGameOver.lifeCanRunOut);
}

TEST_F(ScriptCheckTest, CardStacksFollowTheItemsHeldAndMergedLinesAreListed) {
    ScriptCheck::StageReport crowded = ScriptCheck::checkStage(load("crowded.json"));
    EXPECT_EQ(crowded.mostCards, 5);
    EXPECT_EQ(crowded.cardStacks[2], (std::set<std::vector<int>>{{0, 1, 2}, {0, 1, 2, 3}, {0, 1, 2, 4}, {0, 1, 2, 3, 4}}));

    // Great and Normal answers of line 1 both lead to line 2; the crazy one
    // loops back alone and the game-over one has its own line.
    ScriptCheck::StageReport sound = ScriptCheck::checkStage(load("sound.json"));
    ASSERT_EQ(sound.mergedLines.size(), 1u);
    EXPECT_EQ(sound.mergedLines[0].comment, 2);
    EXPECT_EQ(sound.mergedLines[0].answers, (std::vector<std::pair<int, int>>{{1, 0}, {1, 1}}));
    EXPECT_TRUE(sound.faults.empty());  // a note for the author, never a fault
}

TEST_F(ScriptCheckTest, LifeDecidesReachabilityAndPlainLinesCostNoAnswer) {
    Contrio stage = load("life_and_endings.json");
    ScriptCheck::StageReport report = ScriptCheck::checkStage(stage);
    EXPECT_TRUE(report.lifeCanRunOut);
    EXPECT_FALSE(report.routes[ContrioGrade::S].reachable);  // 3 + 3 + 3 + 1 empties the gauge first
    // The game-over flag of a line that asks is never looked at: A lies behind it.
    ASSERT_TRUE(report.routes[ContrioGrade::A].reachable);
    EXPECT_EQ(report.routes[ContrioGrade::A].answers, (std::vector<int>{1, 1, 0}));
    EXPECT_EQ(replay(stage, report.routes[ContrioGrade::A].answers), ContrioGrade::A);
}

TEST(ScriptCheckPresents, CatalogueFaults) {
    const Present ok0{"a", "x", 0}, ok4{"b", "y", 4}, ok9{"c", "z", 9};
    struct Case {
        std::vector<Present> presents;
        std::set<FaultKey> faults;
    };
    const Case cases[] = {
        {{ok0, ok4, ok9}, {}},
        {{ok0, ok4, Present{"", "", 0}}, {{FaultKind::MissingPresent, -1, -1}}},
        {{ok0, ok4, Present{"c", "z", 10}}, {{FaultKind::PresentPlaceOutOfRange, -1, -1}}},
        {{ok0, ok4, Present{"c", "z", 4}}, {{FaultKind::PresentPlaceShared, -1, -1}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(keysOf(ScriptCheck::checkPresents(3, c.presents)), c.faults);
    }
}

TEST_F(ScriptCheckTest, TextFitMeasuresWithTheGameFontAndPictureSizes) {
    engine::FileUtils::getInstance()->setAssetRoot(CONTRIO_RESOURCES_DIR);
    engine::FileUtils::getInstance()->addSearchPath("fonts");
    engine::FontCache::shared().setFallbackFonts({});
    auto repeated = [](const std::string& text, int times) {
        std::string out;
        for (int i = 0; i < times; ++i) out += text;
        return out;
    };
    auto line = [](int id, const std::string& text, bool chara) {
        Comment comment;
        comment.id = id;
        comment.text = text;
        comment.nextId = id + 1;
        comment.charaTalk = chara;
        return comment;
    };
    auto answer = [](int id, const std::string& text) {
        Option option;
        option.id = id;
        option.text = text;
        return option;
    };
    Contrio stage;
    stage.id = 0;
    stage.title = repeated("长", 25);  // wider than the intro card and the title plate
    stage.text = "短";
    stage.comments = {
        line(0, repeated("长", 80), false),  // five lines: over the reporter balloons
        line(1, "好龘", true),               // a character the game font lacks
        line(2, repeated("长", 18), false),  // one full line: fits
    };
    stage.comments[2].options = {answer(0, repeated("长", 80)), answer(1, "好")};
    stage.result = {{ContrioGrade::S, "好"}, {ContrioGrade::A, "好"}, {ContrioGrade::B, "好"}};
    const std::vector<Present> presents(3, Present{"好", "好", 0});

    ScriptCheck::ArtSizes art;
    art.balloonLeft = art.balloonCenter = art.balloonRight = engine::Size(600, 220);
    art.titleFrame = engine::Size(600, 110);  // no ending card: those checks report the picture

    EXPECT_EQ(keysOf(ScriptCheck::checkTextFit(stage, presents, art)),
              (std::set<FaultKey>{{FaultKind::TextTooLong, 0, -1},
                                  {FaultKind::MissingGlyph, 1, -1},
                                  {FaultKind::TextTooLong, 2, 0},
                                  {FaultKind::TextTooLong, -1, -1},
                                  {FaultKind::PictureMissing, -1, -1}}));
}

TEST_F(ScriptCheckTest, EveryCardOfTheStackStaysOnScreen) {
    Contrio stage;
    stage.comments.resize(2);
    stage.comments[0].options.resize(4);
    stage.comments[1].options.resize(4);
    ScriptCheck::StageReport report;
    report.cardStacks[0] = {{0, 1, 2}};
    report.cardStacks[1] = {{0, 1, 2}, {0, 1, 2, 3}};  // four only with an item held
    // Four cards stand between the gauge and the bottom strip.
    EXPECT_EQ(keysOf(ScriptCheck::checkCardStacks(stage, report)), std::set<FaultKey>{});
}

TEST_F(ScriptCheckTest, BlindPlayersFollowLengthItemsAndLife) {
    using ScriptCheck::BlindStrategy;
    using ScriptCheck::RunEnd;
    Contrio stage = load("blind.json");
    const std::pair<BlindStrategy, RunEnd> cases[] = {
        {BlindStrategy::Longest, RunEnd::GameOver},            // the longest card is the game over
        {BlindStrategy::LongestSafe, RunEnd::LifeOut},         // the longest is then a crazy loop back
        {BlindStrategy::ItemElseLongest, RunEnd::GameOver},    // no item card at the first question
        {BlindStrategy::ItemElseLongestSafe, RunEnd::S},       // the item handed out, then asked for
        {BlindStrategy::ShortestSafe, RunEnd::S},              // the short Great card, then the item card
        {BlindStrategy::ItemElseShortestSafe, RunEnd::S},
    };
    for (auto [strategy, end] : cases) {
        SCOPED_TRACE(ScriptCheck::strategyName(strategy));
        EXPECT_EQ(ScriptCheck::playBlind(stage, strategy), end);
    }
    ScriptCheck::StageReport report = ScriptCheck::checkStage(stage);
    EXPECT_EQ(report.blindEnds[0], RunEnd::GameOver);
    EXPECT_EQ(report.blindEnds[3], RunEnd::S);
    // Great cards hold the item, but the last question has no Great card to follow.
    EXPECT_EQ(report.greatEnds, (std::set<RunEnd>{RunEnd::S, RunEnd::A}));
    EXPECT_EQ(report.questionsWithGreat, 2);
    EXPECT_EQ(report.greatLongest, 0);

    // One stage more than the limit won by a blind player is a fault of that player only.
    report.blindEnds.fill(RunEnd::A);
    report.blindEnds[3] = RunEnd::S;
    std::vector<ScriptCheck::StageReport> reports(ScriptCheck::kMostBlindS + 1, report);
    auto faults = ScriptCheck::checkBlindWins(reports);
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_EQ(faults[0].kind, FaultKind::BlindPlayerWins);
    reports.pop_back();
    EXPECT_TRUE(ScriptCheck::checkBlindWins(reports).empty());
}

TEST_F(ScriptCheckTest, MergedLinesFollowBridgesAndItems) {
    Contrio stage = load("bridges.json");
    ScriptCheck::StageReport report = ScriptCheck::checkStage(stage);
    std::map<int, std::vector<std::pair<int, int>>> merged;
    for (const auto& line : report.mergedLines) merged[line.comment] = line.answers;
    EXPECT_EQ(merged, (std::map<int, std::vector<std::pair<int, int>>>{
                          {3, {{0, 1}, {0, 2}}},          // crazy through its bridge, bad directly
                          {4, {{0, 0}, {0, 1}, {0, 2}}},  // great's bridge joins the two
                          {5, {{4, 0}, {4, 1}}},          // both Great, only one hands out the item
                      }));
}
