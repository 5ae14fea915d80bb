// The view nodes of the play screen: stage set, LIFE gauge, counterpart,
// speech balloon, audience reactions and props, on the real pictures,
// headless, with time stepped explicitly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "AppDelegate.h"
#include "Manager/ContrioDataManager.h"
#include "Manager/PresentDataManager.h"
#include "Manager/SoundManager.h"
#include "UI/TextBoxes.h"
#include "UI/UICharaNode.h"
#include "UI/UIFukidashiNode.h"
#include "UI/UIPlayGauge.h"
#include "UI/UIPlayStage.h"
#include "UI/UIPresent.h"
#include "UI/UIReactionBadNode.h"
#include "UI/UIReactionCrasyNode.h"
#include "UI/UIReactionGreatNode.h"
#include "engine/app/Director.h"
#include "engine/app/HeadlessApp.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/NodeSearch.h"
#include "engine/scene/Scene.h"
#include "engine/text/Label.h"
#include "support/RenderTestSupport.h"
#include "support/platform_fixtures.h"

namespace {

using engine::Node;
using engine::Sprite;
using engine::Vec2;
using Level = CharaFeeling::Level;

// One step of simulated time. Waits in the tests below run slightly past an animation's end, such
// as 0.12 s for a 0.1 s move, so that a step boundary doesn't decide the result.
constexpr float kFrame = 1.0f / 60;

// The child picture of `parent` showing `name`, or nullptr.
Sprite* picture(const Node* parent, const std::string& name) {
    // Looks at direct children only and returns the first match, so a picture nested deeper, such
    // as a mark inside a grid, isn't found.
    for (Node* child : parent->getChildren()) {
        auto* sprite = dynamic_cast<Sprite*>(child);
        // Children that aren't sprites, and sprites without a texture, have no path to compare.
        if (!sprite || !sprite->getTexture()) continue;
        const std::string& path = sprite->getTexture()->getPath();
        // Matches the end of the path, because the texture's path may carry folders in front of
        // the file name. The size check comes first: for a path shorter than the name the unsigned
        // subtraction would wrap round and compare() would throw.
        if (path.size() >= name.size() && path.compare(path.size() - name.size(), name.size(), name) == 0) return sprite;
    }
    return nullptr;
}

// Compares each axis by itself with a tolerance of 0.01, and prints `what` on failure so that a
// failing row of a loop can be told from the others.
void expectNear(Vec2 actual, Vec2 expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 0.01f) << what;
    EXPECT_NEAR(actual.y, expected.y, 0.01f) << what;
}

// A running scene on the real pictures and font, in a sandbox of its own.
class PlayViews : public ::testing::Test {
protected:
    // The asset root and search folders are set before a test builds any node, since nodes find
    // their pictures by file name. The closing step of zero seconds gives the app one pass with
    // the new scene without using up animation time.
    void SetUp() override {
        auto* files = engine::FileUtils::getInstance();
        files->setAssetRoot(CONTRIO_RESOURCES_DIR);
        for (const std::string& folder : AppDelegate::getSearchFolders()) files->addSearchPath(folder);
        audio_ = engine::NullAudioBackend::install();
        scene_ = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene_);
        app_.step(0);
    }
    void TearDown() override { engine::TextureCache::getInstance()->removeAllTextures(); }

    // Adds the node to the running scene, so that its actions advance with stepFor(), and hands
    // the same pointer back with its own type.
    template <class T>
    T* add(T* node, int z = 0) {
        // This is EXPECT rather than ASSERT because a fatal assertion can't be used in a function
        // that returns a value. Null comes back to the caller, so a test that must not go on with
        // it needs an ASSERT_NE of its own.
        EXPECT_NE(node, nullptr);
        if (node) scene_->addChild(node, z);
        return node;
    }
    void stepFor(float seconds) { app_.stepFor(seconds, kFrame); }

    // The ids decide which pictures the tests look for: background and table 0 give stage_bg_0.png
    // and stage_table_0.png. The stage id 0 also selects whose collected presents are shown.
    static Contrio stage0() {
        Contrio stage;
        stage.id = 0;
        stage.charaId = 1;
        stage.bgId = 0;
        stage.tableId = 0;
        return stage;
    }

    // Members are built in this order and destroyed in reverse, so the sandbox is gone before the
    // app is.
    engine::HeadlessApp app_;
    testsupport::ScopedFileSandbox files_;
    // Both raw pointers are filled in by SetUp() and are never deleted by the fixture.
    engine::NullAudioBackend* audio_ = nullptr;
    engine::Scene* scene_ = nullptr;
};

// Rules ------------------------------------------------------------------------------

TEST(PlayViewsRules, FeelingTableTakesTheFirstRowAtOrAboveTheValue) {
    // Fields are aggregate-initialised, so `{}` in a row stands for a default CharaFeeling, the
    // result expected above the last limit.
    struct Row {
        float value;
        CharaFeeling feeling;
    };
    // The rows probe both sides of a limit: 30 still belongs to the first row, while 30.5 already
    // gives the same feeling as 40. Above 80 no row matches, so 80.1 and 100 both give the
    // default.
    const Row rows[] = {
        {0, {Level::Large, Level::Large, Level::Large}},   {30, {Level::Large, Level::Large, Level::Large}},
        {30.5f, {Level::Large, Level::Large, Level::Small}}, {40, {Level::Large, Level::Large, Level::Small}},
        {50, {Level::Large, Level::Small, Level::Small}},  {60, {Level::Small, Level::Small, Level::Small}},
        {70, {Level::Small, Level::Small, Level::None}},   {80, {Level::Small, Level::None, Level::None}},
        {80.1f, {}},                                       {100, {}},
    };
    for (const Row& row : rows) EXPECT_EQ(charaFeelingFor(row.value), row.feeling) << row.value;
}

// Pure arithmetic with no scene, hence TEST and not TEST_F. The expected heights follow from the
// table: places in front stand 10 above its bottom edge, -140 + 10 = -130, and places behind use
// its centre, -10.
TEST(PlayViewsRules, PropPlacesStandAroundTheTable) {
    // A set 640 wide with a table 260 high centred at y -10: its bottom edge at
    // -140, its top at 120.
    const Vec2 expected[UIPlayStage::kPlaceCount] = {
        {-230, -130}, {0, -130}, {230, -130},  // in front of the table
        {-190, 0},    {0, 0},    {190, 0},     // on it
        {-250, -10},  {0, -10},  {250, -10},   // behind the counterpart
        {0, 350},                              // high on the back wall
    };
    // The array is sized by kPlaceCount, so a place added there without a row here would be
    // compared with (0, 0) instead of being skipped.
    for (int place = 0; place < UIPlayStage::kPlaceCount; ++place) {
        expectNear(UIPlayStage::propPosition(place, 640, -10, 260), expected[place], "place " + std::to_string(place));
    }
}

TEST(PlayViewsRules, CollectedGradesFollowTheDisplayOrder) {
    using engine::Value;
    // Each row pairs the stored flags, keyed by grade letter, with the grades expected from them.
    struct Row {
        engine::ValueMap hasPresents;
        std::vector<ContrioGrade> grades;
    };
    // The second row names b before s and still expects S first, so the order can't come from the
    // input. A flag stored as false doesn't count as collected, and the key n yields no grade even
    // when it is true.
    const Row rows[] = {
        {{}, {}},
        {{{"b", Value(true)}, {"s", Value(true)}, {"a", Value(false)}}, {ContrioGrade::S, ContrioGrade::B}},
        {{{"n", Value(true)}, {"a", Value(true)}}, {ContrioGrade::A}},
    };
    for (const Row& row : rows) EXPECT_EQ(UIPresent::collectedGrades(row.hasPresents), row.grades);
}

// LIFE gauge ---------------------------------------------------------------------------

TEST_F(PlayViews, GaugeLifeFallsByRatingAndStopsAtZero) {
    // `barMoves` tells whether the answers should set the bar going at all, which is a separate
    // matter from where it ends.
    struct Row {
        std::vector<OptionValue> answers;
        float life;
        bool barMoves;
    };
    using V = OptionValue;
    // Life starts at 10; Bad takes 1 and Crasy takes 3, while Great, Normal and GameOver take
    // nothing. Three Crasy leave 10 - 9 = 1, and a fourth would give -2 but stops at 0. In the
    // last row Bad brings 1 down to 0, and one more Crasy keeps it there.
    const Row rows[] = {
        {{V::Great, V::Normal, V::GameOver}, 10, false},
        {{V::Bad}, 9, true},
        {{V::Crasy, V::Crasy, V::Crasy}, 1, true},
        {{V::Crasy, V::Crasy, V::Crasy, V::Crasy}, 0, true},
        {{V::Crasy, V::Crasy, V::Crasy, V::Bad, V::Crasy}, 0, true},
    };
    for (const Row& row : rows) {
        UIPlayGauge* gauge = add(UIPlayGauge::create());
        ASSERT_NE(gauge, nullptr);
        EXPECT_FLOAT_EQ(gauge->getFeelingValue(), 100);
        // The answers follow each other with no time between them, so a later one arrives while
        // the bar is still moving for an earlier one. The final percentage must still match the
        // total.
        for (OptionValue answer : row.answers) gauge->setValue(answer);
        // The bar is taken by its position among the children, so adding or reordering children in
        // the gauge changes what this line reads.
        const Node* bar = gauge->getChildren()[1];
        // Has to be read before time is stepped: the bar's move lasts 0.1 s and would be finished
        // after the wait below.
        EXPECT_EQ(bar->getNumberOfRunningActions() > 0, row.barMoves) << row.life;
        stepFor(0.12f);
        EXPECT_FLOAT_EQ(gauge->getLife(), row.life);
        // The feeling value is life on a scale of 100, so life 9 reads as 90, and the bar shows
        // the same number as a percentage.
        EXPECT_FLOAT_EQ(gauge->getFeelingValue(), row.life * 10);
        EXPECT_NEAR(gauge->getBarPercentage(), row.life * 10, 0.01f);
        // Each row gets a new gauge, because life carries over from answer to answer within one.
        gauge->removeFromParent();
    }
}

TEST_F(PlayViews, GaugeBarMovesOverATenthOfASecond) {
    UIPlayGauge* gauge = add(UIPlayGauge::create());
    gauge->setValue(OptionValue::Crasy);
    stepFor(0.05f);
    // One Crasy takes the bar from 100 to 70, so half-way through the 0.1 s it stands at about 85.
    // The tolerance of 1 allows for where the last step falls.
    EXPECT_NEAR(gauge->getBarPercentage(), 85, 1);
    stepFor(0.06f);
    EXPECT_FLOAT_EQ(gauge->getBarPercentage(), 70);
}

TEST_F(PlayViews, GaugeGameOverLeavesASliver) {
    UIPlayGauge* gauge = add(UIPlayGauge::create());
    gauge->setValue(OptionValue::Bad);
    // Bad has just set the bar moving towards 90. Game over has to win over that move, or the bar
    // would come to rest at the wrong place.
    gauge->gameOver();
    stepFor(0.12f);
    EXPECT_FLOAT_EQ(gauge->getLife(), 0.01f);
    // The sliver keeps the feeling value above zero: life 0.01 times 10 is 0.1, which is also the
    // bar's percentage.
    EXPECT_GT(gauge->getFeelingValue(), 0);
    EXPECT_NEAR(gauge->getBarPercentage(), 0.1f, 0.001f);
}

// Counterpart ------------------------------------------------------------------------------

class PlayViewsChara : public PlayViews {
protected:
    // The base SetUp() comes first because add() needs the running scene. A failed ASSERT here
    // makes gtest skip the test body, so the tests can use the pointers below without checking
    // them.
    void SetUp() override {
        PlayViews::SetUp();
        chara_ = add(UICharaNode::create(1));
        ASSERT_NE(chara_, nullptr);
        head_ = picture(chara_, "chara_1_play_head.png");
        ase_ = picture(chara_, "chara_ase.png");
        eye0_ = picture(chara_, "chara_1_play_eye_0.png");
        eye1_ = picture(chara_, "chara_1_play_eye_1.png");
        mouth0_ = picture(chara_, "chara_1_play_mouth_0.png");
        mouth1_ = picture(chara_, "chara_1_play_mouth_1.png");
        ASSERT_TRUE(head_ && ase_ && eye0_ && eye1_ && mouth0_ && mouth1_);
    }
    // Borrowed from the scene, not owned. The parts are looked up by file name, so these tests
    // don't depend on the order of the children.
    UICharaNode* chara_ = nullptr;
    Sprite *head_ = nullptr, *ase_ = nullptr, *eye0_ = nullptr, *eye1_ = nullptr, *mouth0_ = nullptr,
           *mouth1_ = nullptr;
};

TEST_F(PlayViewsChara, BuildsRestingWithAnInvisibleSweatDrop) {
    EXPECT_TRUE(eye0_->isVisible());
    EXPECT_FALSE(eye1_->isVisible());
    EXPECT_TRUE(mouth0_->isVisible());
    EXPECT_FALSE(mouth1_->isVisible());
    // The drop is hidden by opacity, not by visibility, unlike the second eye and mouth pictures.
    EXPECT_EQ(ase_->getOpacity(), 0);
    // Children added later at the same z are drawn later, so being last puts the drop over the
    // face.
    EXPECT_EQ(chara_->getChildren().back(), ase_);
    // The node takes its size from the body picture alone; head and face don't enlarge it.
    EXPECT_EQ(chara_->getContentSize(), picture(chara_, "chara_1_play_body.png")->getContentSize());
    // A character without pictures is an empty one, not a failed build.
    const UICharaNode* missing = UICharaNode::create(99);
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->getContentSize(), engine::Size(0, 0));
}

TEST_F(PlayViewsChara, StartingTwiceLeavesOneLoop) {
    // `target` is the node that runs the action, which is the character for blink and talk but the
    // head or the drop for the rest. kInvalidTag marks a loop that isn't looked up by tag.
    struct Row {
        const char* name;
        std::function<void()> start;
        Node* target;
        int tag;
    };
    const Row rows[] = {
        {"blink", [&] { chara_->startBlinkAnimation(); }, chara_, UICharaNode::kTagBlink},
        {"talk", [&] { chara_->startTalkAnimation(); }, chara_, UICharaNode::kTagTalk},
        {"sweat", [&] { chara_->startAseAnimation(true); }, ase_, Node::kInvalidTag},
        {"rotation", [&] { chara_->startHeadRotationAnimation(true); }, head_, UICharaNode::kTagHeadRotation},
        {"bobbing", [&] { chara_->startHeadUpDownAnimation(false); }, head_, UICharaNode::kTagHeadUpDown},
    };
    for (const Row& row : rows) {
        row.start();
        // Lets the first loop get under way, so the second start meets one that is already
        // running.
        stepFor(0.1f);
        row.start();
        // Had the second start simply added its loop, two actions would be running here.
        EXPECT_EQ(row.target->getNumberOfRunningActions(), 1u) << row.name;
        if (row.tag != Node::kInvalidTag) {
            EXPECT_NE(row.target->getActionByTag(row.tag), nullptr) << row.name;
        }
        // Blink and talk share one target, and so do rotation and bobbing. Without this the next
        // row would also count the loop left by this one.
        row.target->stopAllActions();
    }
    // At 30 all three feelings are Large, so the drop runs one action and the head two, swing and
    // bob. Counting 2 and 1 after the repeat shows that none was doubled.
    chara_->startFeelingAnimation(30);
    chara_->startFeelingAnimation(30);
    EXPECT_EQ(head_->getNumberOfRunningActions(), 2u);
    EXPECT_EQ(ase_->getNumberOfRunningActions(), 1u);
}

TEST_F(PlayViewsChara, FeelingStartsWhatTheTableSays) {
    struct Row {
        float value;
        unsigned aseActions, headActions;
    };
    // The first level drives the drop and the other two drive the head. At 70 the levels are
    // Small, Small, None, giving one action on each; at 80 only the drop is left, and above that
    // nothing runs.
    const Row rows[] = {{30, 1, 2}, {70, 1, 1}, {80, 1, 0}, {80.1f, 0, 0}, {100, 0, 0}};
    for (const Row& row : rows) {
        // Starts from 40, where drop, swing and bob all run, so each row also shows that the next
        // feeling stops whatever it doesn't want.
        chara_->startFeelingAnimation(40);
        chara_->startFeelingAnimation(row.value);
        EXPECT_EQ(ase_->getNumberOfRunningActions(), row.aseActions) << row.value;
        EXPECT_EQ(head_->getNumberOfRunningActions(), row.headActions) << row.value;
    }
    // Large swing and bob at 30: the head reaches +30 degrees and 20 up.
    chara_->startFeelingAnimation(30);
    // The bob peaks at 0.2 s and the swing at 0.3 s, so the two are read at different moments of
    // the same run.
    stepFor(0.2f);
    EXPECT_NEAR(head_->getPositionY(), 20, 0.5f);
    stepFor(0.1f);
    EXPECT_NEAR(head_->getRotation(), 30, 0.5f);
}

TEST_F(PlayViewsChara, BlinkAndTalkTimelines) {
    chara_->startBlinkAnimation();
    chara_->startTalkAnimation();
    // Blink and talk start together and run on the same node, so one table of moments can show
    // that neither disturbs the other.
    struct Row {
        float at;  // seconds since the start
        bool blinking, mouthOpen;
    };
    // The moments fall between picture changes, not on them. The blink comes back, with the eyes
    // open at 3.37 and shut again at 3.42, while the mouth is shut by 1.05 and stays so.
    const Row rows[] = {{0.02f, false, false}, {0.12f, true, true}, {0.22f, true, false}, {0.37f, false, true},
                        {0.92f, false, true},  {1.05f, false, false}, {3.37f, false, false}, {3.42f, true, false}};
    float now = 0;
    for (const Row& row : rows) {
        // `at` counts from the start, but stepFor() takes a length. From 0.12 to 0.22, for
        // example, it steps 0.10.
        stepFor(row.at - now);
        now = row.at;
        EXPECT_EQ(eye1_->isVisible(), row.blinking) << row.at;
        // The pictures of a pair must swap: both shown or both hidden fails either this check or
        // the one before it.
        EXPECT_NE(eye0_->isVisible(), row.blinking) << row.at;
        EXPECT_EQ(mouth1_->isVisible(), row.mouthOpen) << row.at;
        EXPECT_NE(mouth0_->isVisible(), row.mouthOpen) << row.at;
    }
    // Talking ends by itself, unlike blinking, and takes its tagged action with it.
    EXPECT_EQ(chara_->getActionByTag(UICharaNode::kTagTalk), nullptr);
    // Stopped mid-blink and mid-flap, the rest pictures come back.
    chara_->startTalkAnimation();
    stepFor(0.15f);
    chara_->stopTalkAnimation();
    chara_->stopBlinkAnimation();
    EXPECT_TRUE(eye0_->isVisible());
    EXPECT_FALSE(eye1_->isVisible());
    EXPECT_TRUE(mouth0_->isVisible());
    EXPECT_FALSE(mouth1_->isVisible());
    EXPECT_EQ(chara_->getNumberOfRunningActions(), 0u);
}

TEST_F(PlayViewsChara, SweatLoopsFastOrSlow) {
    struct Row {
        // `cycle` is the length of one drop in seconds, and the waits below are fractions of it,
        // so one set of checks serves both speeds.
        bool fast;
        float cycle;
    };
    for (const Row& row : {Row{true, 0.4f}, Row{false, 0.8f}}) {
        chara_->startAseAnimation(row.fast);
        // Starting puts the drop at scale 0 at once, before any time has passed, so it grows from
        // nothing.
        EXPECT_EQ(ase_->getScale(), 0);
        // For the fast loop the three waits end at 0.12, 0.32 and 0.52 s, which is 30%, 80% and
        // 130% of the 0.4 s cycle. The last one lies 30% into the second drop.
        stepFor(row.cycle * 0.3f);  // fading in and growing
        EXPECT_GT(ase_->getOpacity(), 200) << row.fast;
        stepFor(row.cycle * 0.5f);  // between two drops
        EXPECT_EQ(ase_->getOpacity(), 0) << row.fast;
        stepFor(row.cycle * 0.5f);  // the next drop
        EXPECT_GT(ase_->getOpacity(), 0) << row.fast;
        chara_->stopAseAnimation();
        // Stopping has to undo both things the loop changes: opacity goes back to 0 so that no
        // half-faded drop stays on the face, and scale goes back to 1.
        EXPECT_EQ(ase_->getOpacity(), 0);
        EXPECT_EQ(ase_->getScale(), 1);
    }
}

TEST_F(PlayViewsChara, StoppedHeadStandsUprightInItsPlace) {
    chara_->startHeadRotationAnimation(false);
    chara_->startHeadUpDownAnimation(true);
    stepFor(0.15f);
    // First shows that the head really has left its rest pose; otherwise the checks after stopping
    // would pass without proving anything.
    EXPECT_GT(head_->getRotation(), 5);
    EXPECT_GT(head_->getPositionY(), 5);
    chara_->stopHeadRotationAnimation();
    EXPECT_EQ(head_->getRotation(), 0);
    // Bobbing restarted after every answer never lifts the head off the body.
    for (int answer = 0; answer < 6; ++answer) {
        // Each round is stopped at 0.15 s, before the 0.2 s peak, so the head is well off its
        // place when stop is called. Any height left over would add up in six rounds.
        chara_->startHeadUpDownAnimation(true);
        stepFor(0.15f);
        chara_->stopHeadUpDownAnimation();
        EXPECT_EQ(head_->getPosition(), Vec2(0, 0)) << answer;
    }
    chara_->startHeadUpDownAnimation(true);
    stepFor(0.2f);
    // The peak is still 20 above the body, as on a first run, so the earlier rounds have left no
    // offset behind.
    EXPECT_NEAR(head_->getPositionY(), 20, 0.5f);
}

TEST_F(PlayViews, CharacterTwentyTwoWearsItsFaceOverItsHead) {
    // Our cast has no character 22: one-pixel stand-ins for both orders.
    std::filesystem::create_directories(files_.writable());
    // Character 5 is the control: it has the same parts but the usual order, so a rule applied to
    // everybody would fail.
    for (int charaId : {22, 5}) {
        for (const char* part : {"body", "eye_0", "eye_1", "mouth_0", "mouth_1", "head"}) {
            // The pictures are written before any character is created, since the nodes load them
            // by these names.
            engine::test::writeSolidPicture(files_.writable(), "chara_" + std::to_string(charaId) + "_play_" + part + ".png",
                                            1, 1, engine::Color4B(0, 0, 0, 0));
        }
    }
    const std::vector<std::string> faceOverHead = {"body", "head", "eye_0", "eye_1", "mouth_0", "mouth_1", "ase"};
    const std::vector<std::string> headOverFace = {"body", "eye_0", "eye_1", "mouth_0", "mouth_1", "head", "ase"};
    for (int charaId : {22, 5}) {
        UICharaNode* chara = add(UICharaNode::create(charaId));
        ASSERT_NE(chara, nullptr);
        std::vector<std::string> order;
        for (Node* child : chara->getChildren()) {
            const std::string& path = static_cast<Sprite*>(child)->getTexture()->getPath();
            const std::size_t play = path.find("_play_");
            // Cuts the part name out of the path: "_play_" has 6 characters and ".png" has 4,
            // together the 10 subtracted. In chara_22_play_eye_0.png the marker is at 8 and the
            // length is 23, so 23 - 8 - 10 = 5 characters from position 14 give eye_0. The drop's
            // file name has no marker and is named by hand.
            order.push_back(play == std::string::npos ? "ase" : path.substr(play + 6, path.size() - play - 10));
        }
        // The order of the children is the order of drawing, so a face listed after the head
        // covers it.
        EXPECT_EQ(order, charaId == 22 ? faceOverHead : headOverFace) << charaId;
    }
}

// Speech balloon -----------------------------------------------------------------------------

TEST_F(PlayViews, BalloonKindPicksPictureAndTailAnchor) {
    struct Row {
        int kind;
        const char* picture;
        Vec2 anchor;
    };
    // The anchor's x moves with the tail, 0.2, 0.5 or 0.8 of the width, and its y is 0, so the
    // balloon is placed by a point on its bottom edge. The kind 7 shows that an unknown value
    // falls back to the centre balloon.
    const Row rows[] = {{0, "play_fukidashi_left.png", {0.2f, 0}},
                        {1, "play_fukidashi_center.png", {0.5f, 0}},
                        {2, "play_fukidashi_right.png", {0.8f, 0}},
                        {7, "play_fukidashi_center.png", {0.5f, 0}}};
    for (const Row& row : rows) {
        UIFukidashiNode* balloon = UIFukidashiNode::create("你好", static_cast<UIFukidashiNode::kHorizontal>(row.kind));
        ASSERT_NE(balloon, nullptr);
        const Sprite* shown = picture(balloon, row.picture);
        ASSERT_NE(shown, nullptr) << row.kind;
        EXPECT_EQ(balloon->getAnchorPoint(), row.anchor) << row.kind;
        EXPECT_EQ(balloon->getContentSize(), shown->getContentSize());
        // A new balloon has scale 0 and can't be seen until show() makes it grow.
        EXPECT_EQ(balloon->getScale(), 0);
    }
}

TEST_F(PlayViews, BalloonLabelWrapsInsideThePictureAndGrowsBothWays) {
    const std::string shortLine = "各位记者，";
    std::string longLine;
    for (int i = 0; i < 12; ++i) longLine += "非常抱歉给大家添麻烦了。";
    // Filled in by the short text and compared by the long one, so the short text has to come
    // first in the loop.
    float shortHeight = 0;
    for (const std::string& text : {shortLine, longLine}) {
        UIFukidashiNode* balloon = UIFukidashiNode::create(text, UIFukidashiNode::Center);
        ASSERT_NE(balloon, nullptr);
        const engine::Size size = balloon->getContentSize();
        auto labels = engine::childrenOfType<engine::Label>(balloon);
        ASSERT_EQ(labels.size(), 1u);
        const engine::Label* label = labels[0];
        EXPECT_EQ(label->getString(), text);
        // The wrapping width is the picture's width less the margin, the same for both texts. Only
        // the height of the block may depend on the text.
        EXPECT_FLOAT_EQ(label->getDimensions().width, size.width - TextBoxes::kBalloonSideMargin);
        EXPECT_FLOAT_EQ(label->getLineHeight(), TextBoxes::kBalloonLineHeight);
        EXPECT_EQ(label->getTextColor(), engine::Color4B(0x33, 0x33, 0x33, 255));
        expectNear(label->getPosition(), Vec2(size.width / 2, size.height / 2 + TextBoxes::kBalloonLift), text);
        // The label is the last child, so it is drawn over the balloon picture.
        EXPECT_EQ(balloon->getChildren().back(), label);
        if (text == shortLine) {
            EXPECT_EQ(label->getLineCount(), 1);
            shortHeight = label->getContentSize().height;
        } else {
            // Not cut and not shrunk: more lines, a taller block about the same centre.
            EXPECT_GT(label->getLineCount(), 4);
            // The block may be taller than the picture itself. Since its position was checked
            // above against the same centre as the short line's, the extra height spreads up and
            // down equally.
            EXPECT_GT(label->getContentSize().height, size.height);
            EXPECT_GT(label->getContentSize().height, shortHeight * 4);
        }
    }
}

TEST_F(PlayViews, BalloonPopsInThenShrinksAwayAfterItsCallback) {
    UIFukidashiNode* balloon = add(UIFukidashiNode::create("你好", UIFukidashiNode::Left), 2);
    int shown = 0;
    balloon->show([&] { ++shown; });
    stepFor(0.15f);
    // The pop overshoots: at 0.15 s the scale is 1.1, and it settles to 1 by 0.21 s. The callback
    // must wait for the settling, not for the overshoot.
    EXPECT_NEAR(balloon->getScale(), 1.1f, 0.01f);
    EXPECT_EQ(shown, 0);
    stepFor(0.06f);
    EXPECT_FLOAT_EQ(balloon->getScale(), 1);
    EXPECT_EQ(shown, 1);

    // hide() takes the balloon out of the scene, which would otherwise drop the last reference.
    // Holding one here keeps getParent() below from reading a destroyed node.
    engine::RefPtr<UIFukidashiNode> keep(balloon);
    bool inSceneDuringCallback = false;
    // Records the parent during the callback, because the order matters: the callback runs while
    // the balloon is still in the scene, and the removal follows.
    balloon->hide([&] { inSceneDuringCallback = balloon->getParent() == scene_; });
    stepFor(0.05f);
    EXPECT_EQ(balloon->getParent(), scene_);
    stepFor(0.06f);
    EXPECT_TRUE(inSceneDuringCallback);
    EXPECT_EQ(balloon->getParent(), nullptr);
    // Hiding doesn't call the callback of show() a second time.
    EXPECT_EQ(shown, 1);
}

// Stage set ---------------------------------------------------------------------------------

TEST_F(PlayViews, StageShowsTheCollectedPropsAtTheirPlaces) {
    // The presents are recorded before the set is built, since the set puts up its props while it
    // is created. The one for stage 1 must not appear on stage 0.
    ContrioDataManager::getInstance()->setHasPresent(0, ContrioGrade::S);
    ContrioDataManager::getInstance()->setHasPresent(0, ContrioGrade::B);
    ContrioDataManager::getInstance()->setHasPresent(1, ContrioGrade::A);
    UIPlayStage* set = add(UIPlayStage::create(engine::Size(640, 1136), stage0()));
    ASSERT_NE(set, nullptr);
    const Sprite* table = picture(set, "stage_table_0.png");
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(set->getContentSize(), picture(set, "stage_bg_0.png")->getContentSize());

    auto props = engine::childrenOfType<UIPresent>(set);
    ASSERT_EQ(props.size(), 2u);
    for (ContrioGrade grade : {ContrioGrade::S, ContrioGrade::B}) {
        const std::string name = "contrio_0_p_" + Const::convertContrioGradeToString(grade) + ".png";
        const auto* prop = dynamic_cast<UIPresent*>(picture(set, name));
        ASSERT_NE(prop, nullptr) << name;
        const int place = PresentDataManager::getInstance()->getPresentData(0, grade).place;
        // The expected place is worked out from the real table picture's height, with the table
        // centred at -10, so a new table picture needs no change here.
        expectNear(prop->getPosition(), UIPlayStage::propPosition(place, 640, -10, table->getContentSize().height), name);
        EXPECT_EQ(prop->getLocalZOrder(), UIPlayStage::kZIndex[place]) << name;
    }

    // Stage 2 has no collected presents. The lambda changes only the id, so the background, table
    // and counterpart stay those of stage 0.
    UIPlayStage* bare = add(UIPlayStage::create(engine::Size(640, 1136), [] {
        Contrio stage = stage0();
        stage.id = 2;
        return stage;
    }()));
    EXPECT_TRUE(engine::childrenOfType<UIPresent>(bare).empty());
}

TEST_F(PlayViews, StageLeavesOutAPropWhosePlaceIsNotOnTheSet) {
    std::filesystem::create_directories(files_.writable());
    // The keys join the stage id and the grade letter. Places 12 and -1 lie on either side of the
    // valid range, while 9 is the high place on the back wall.
    files_.dir().put("writable/presents.json",
                     R"({"data":{"0s":{"name":"s","text":"s","place_id":12},"0a":{"name":"a","text":"a","place_id":-1},)"
                     R"("0b":{"name":"b","text":"b","place_id":9}}})");
    for (ContrioGrade grade : {ContrioGrade::S, ContrioGrade::A, ContrioGrade::B}) {
        ContrioDataManager::getInstance()->setHasPresent(0, grade);
    }
    // Created before the set so that it catches the messages written during the build, one for
    // each prop left out.
    testsupport::LogCapture log;
    UIPlayStage* set = add(UIPlayStage::create(engine::Size(640, 1136), stage0()));
    ASSERT_NE(set, nullptr);
    auto props = engine::childrenOfType<UIPresent>(set);
    ASSERT_EQ(props.size(), 1u);
    // The z order of place 9 shows that the remaining prop is the valid one, not one of the other
    // two moved to some default place.
    EXPECT_EQ(props[0]->getLocalZOrder(), UIPlayStage::kZIndex[9]);
    EXPECT_EQ(log.count("has no place"), 2);
}

TEST_F(PlayViews, StageCounterpartWalksInFromTheRight) {
    UIPlayStage* set = add(UIPlayStage::create(engine::Size(640, 1136), stage0()));
    // Moves the set away from the scene's origin, so that positions within the set and positions
    // in the scene differ and can't be mixed up unnoticed.
    set->setPosition(320, 568);
    UICharaNode* chara = set->getChara();
    // Half the table's height above its centre at -10. The counterpart is placed 50 above that
    // edge.
    const float tableTop = -10 + picture(set, "stage_table_0.png")->getContentSize().height / 2;
    expectNear(chara->getPosition(), Vec2(640, tableTop + 50), "before");
    EXPECT_EQ(chara->getLocalZOrder(), 3);
    int arrived = 0;
    set->startCharaEnterAnimation([&] { ++arrived; });
    // The walk takes 2 s: at 1.9 s it hasn't arrived, and at 2.01 s it has, with exactly one call.
    stepFor(1.9f);
    EXPECT_EQ(arrived, 0);
    stepFor(0.11f);
    EXPECT_EQ(arrived, 1);
    expectNear(chara->getPosition(), Vec2(0, tableTop + 50), "after");
    // This getter adds the set's own position: 320 + 0 across, and 568 + tableTop + 50 up.
    expectNear(set->getCharaPostion(), Vec2(320, 568 + tableTop + 50), "in the scene");
    set->hideChara();
    EXPECT_FALSE(chara->isVisible());
}

TEST_F(PlayViews, StageReactsToBadAnswersOnly) {
    struct Row {
        OptionValue value;
        bool reacts;
    };
    using V = OptionValue;
    for (const Row& row : {Row{V::GameOver, true}, Row{V::Crasy, true}, Row{V::Bad, true}, Row{V::Normal, false},
                           Row{V::Great, false}}) {
        UIPlayStage* set = add(UIPlayStage::create(engine::Size(640, 1136), stage0()));
        UICharaNode* chara = set->getChara();
        // Puts the counterpart where the walk would end, 640 to the left, without spending 2 s on
        // it in every row.
        chara->setPosition(chara->getPosition() - Vec2(640, 0));  // arrived
        const Vec2 place = chara->getPosition();
        // The audio backend lives for the whole test, so without this a row would also count the
        // sounds of the rows before it.
        audio_->clearCalls();
        set->doLifeAction(row.value);
        const Sprite* arrow = picture(set, "play_down.png");
        const auto played = audio_->playedEffects();
        EXPECT_EQ(played.size(), row.reacts ? 1u : 0u) << int(row.value);
        // The count above is checked with EXPECT, which lets the test go on, so an empty list must
        // not be indexed.
        if (!played.empty()) {
            EXPECT_TRUE(played[0].ends_with(SoundConst::SeBad));
        }
        EXPECT_EQ(arrow != nullptr, row.reacts) << int(row.value);
        if (row.reacts) {
            expectNear(arrow->getPosition(), place + Vec2(0, 60), "arrow");
            EXPECT_EQ(arrow->getOpacity(), 0);
            EXPECT_EQ(arrow->getLocalZOrder(), 3);
            // Drawn over the counterpart, which has the same z and came first.
            const auto& children = set->getChildren();
            EXPECT_GT(std::find(children.begin(), children.end(), arrow), std::find(children.begin(), children.end(), chara));
            // At 0.21 s the arrow has faded in fully and the counterpart is 3 to one side. At 0.63
            // s the wiggle is over, and at 1.63 s the arrow has removed itself.
            stepFor(0.21f);
            EXPECT_EQ(arrow->getOpacity(), 255);
            EXPECT_NE(chara->getPosition(), place);
            EXPECT_NEAR(std::abs(chara->getPositionX() - place.x), 3, 0.01f);
            stepFor(0.42f);
            // Compared exactly, not within a tolerance: a small remainder would add up over
            // several bad answers.
            EXPECT_EQ(chara->getPosition(), place);
            stepFor(1.0f);
            EXPECT_EQ(picture(set, "play_down.png"), nullptr);
        } else {
            EXPECT_EQ(chara->getNumberOfRunningActions(), 0u);
        }
        set->removeFromParent();
    }
}

TEST_F(PlayViews, StageLongShakeStopsTheCounterpartAndEndsInPlace) {
    UIPlayStage* set = add(UIPlayStage::create(engine::Size(640, 1136), stage0()));
    UICharaNode* chara = set->getChara();
    set->startCharaEnterAnimation(nullptr);
    // Lets the 2 s walk finish, so that `place` is the resting position. The walk also accepts an
    // empty callback.
    stepFor(2.05f);
    const Vec2 place = chara->getPosition();
    set->startCharaBlinkAnimation();
    set->doLifeAction(OptionValue::Bad);
    stepFor(0.27f);  // caught mid-wiggle
    // Starts while the wiggle still holds the counterpart off its place. The shake has to measure
    // from the resting place, or it would end to one side.
    set->startCharaShakeAnimation();
    EXPECT_EQ(chara->getActionByTag(UICharaNode::kTagBlink), nullptr);
    // Only the shake itself is left, so the wiggle has been stopped along with the blinking.
    EXPECT_EQ(chara->getNumberOfRunningActions(), 1u);
    stepFor(0.03f);
    EXPECT_EQ(chara->getPosition(), place + Vec2(3, 0));
    stepFor(0.3f);  // resting between the two rounds
    EXPECT_EQ(chara->getPosition(), place);
    stepFor(0.9f);
    EXPECT_EQ(chara->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(chara->getPosition(), place);
}

// Reactions ---------------------------------------------------------------------------------

TEST_F(PlayViews, MurmurLayoutsAndScales) {
    struct Row {
        const char* name;
        // Both kinds of murmur are returned through their common base type, which is enough for
        // reading the grids and sprites.
        std::function<UIReactionGoodNode*()> create;
        std::vector<Vec2> positions;
        float minScale, maxScale;
    };
    const Row rows[] = {
        {"bad", [] { return UIReactionBadNode::create(); }, {{120, 250}, {-120, 0}, {100, -240}}, 0.3f, 0.8f},
        {"crasy", [] { return UIReactionCrasyNode::create(); },
         {{120, 370}, {-140, 300}, {60, 0}, {-100, -180}, {220, -270}}, 0.6f, 1.0f},
    };
    for (const Row& row : rows) {
        UIReactionGoodNode* reaction = add(row.create(), 3);
        ASSERT_NE(reaction, nullptr) << row.name;
        EXPECT_EQ(reaction->getContentSize(), engine::Size(640, 1136));
        EXPECT_EQ(reaction->getPosition(), Vec2(320, 568));
        ASSERT_EQ(reaction->getGrids().size(), row.positions.size()) << row.name;
        ASSERT_EQ(reaction->getSprites().size(), row.positions.size()) << row.name;
        // Scales are drawn at random within the row's range. Collecting them in a set makes equal
        // values merge, so a single draw used for all marks would leave a size of 1.
        std::set<float> scales;
        for (std::size_t i = 0; i < row.positions.size(); ++i) {
            const engine::NodeGrid* grid = reaction->getGrids()[i];
            // At its place, unless that would cut the mark at a side edge: then just inside it.
            const float halfWidth = reaction->getSprites()[i]->getContentSize().width * grid->getScale() / 2;
            // The node is 640 wide and places its marks from the centre, so a side edge is 320
            // away. The small extra allows for float rounding.
            EXPECT_LE(std::abs(grid->getPositionX()) + halfWidth, 320 + 1e-3) << row.name << " " << i;
            // A mark 300 wide at scale 1 meant for x 220 has a half width of 150 and would reach
            // 370, so it must stand at 320 - 150 = 170. Comparing absolute values covers the left
            // side as well.
            const float inside = std::min(std::abs(row.positions[i].x), 320 - halfWidth);
            EXPECT_FLOAT_EQ(std::abs(grid->getPositionX()), inside) << row.name << " " << i;
            EXPECT_EQ(grid->getPositionY(), row.positions[i].y) << row.name << " " << i;
            EXPECT_GE(grid->getScale(), row.minScale) << row.name;
            EXPECT_LE(grid->getScale(), row.maxScale) << row.name;
            scales.insert(grid->getScale());
            EXPECT_EQ(reaction->getSprites()[i]->getParent(), grid);
            EXPECT_EQ(reaction->getSprites()[i]->getOpacity(), 0);
        }
        EXPECT_EQ(scales.size(), row.positions.size()) << row.name << ": one draw per mark";
    }
}

TEST_F(PlayViews, MurmurStopCutsTheFadeInAndCallsBackWhenGone) {
    UIReactionBadNode* reaction = add(UIReactionBadNode::create(), 3);
    // stop() removes the reaction once it has faded, and the mark and grid pointers below belong
    // to it, so a reference is held until the end of the test.
    engine::RefPtr<UIReactionBadNode> keep(reaction);
    int started = 0;
    reaction->start([&] { ++started; });
    stepFor(0.25f);
    const Sprite* mark = reaction->getSprites()[0];
    engine::NodeGrid* grid = reaction->getGrids()[0];
    EXPECT_EQ(started, 0);
    // Half-way through the 0.5 s fade-in, so about half of 255. The tolerance covers one step of
    // the clock.
    EXPECT_NEAR(mark->getOpacity(), 128, 6);
    EXPECT_TRUE(grid->isGridActive());
    EXPECT_EQ(grid->getGridSize(), engine::Size(32, 24));

    // Stopped while fading in: fades out from where it is over the whole 0.5 s.
    int stopped = 0;
    bool wobbleStoppedFirst = false;
    reaction->stop([&] {
        ++stopped;
        // Read inside the callback, because afterwards the reaction is out of the scene. By then
        // the wobble has to be stopped while the node still has its parent.
        wobbleStoppedFirst = grid->getNumberOfRunningActions() == 0 && reaction->getParent() == scene_;
    });
    stepFor(0.25f);
    // Fading from about 128 to 0 over 0.5 s gives 64 half-way. A fade that started again from full
    // opacity would show about 128 here.
    EXPECT_NEAR(mark->getOpacity(), 64, 6);
    EXPECT_EQ(stopped, 0);
    stepFor(0.26f);
    EXPECT_EQ(stopped, 1);
    // The callback given to start() still comes once, although the fade-in was cut short. A caller
    // can't take it as a sign that the marks were fully shown.
    EXPECT_EQ(started, 1);
    EXPECT_TRUE(wobbleStoppedFirst);
    EXPECT_EQ(reaction->getParent(), nullptr);
}

TEST_F(PlayViews, MurmurSettlesAfterHalfASecond) {
    UIReactionCrasyNode* reaction = add(UIReactionCrasyNode::create(), 3);
    int started = 0;
    reaction->start([&] { ++started; });
    stepFor(0.49f);
    EXPECT_EQ(started, 0);
    // 0.49 s and 0.51 s lie on either side of the 0.5 s fade-in, so this brackets the moment of
    // the callback.
    stepFor(0.02f);
    EXPECT_EQ(started, 1);
    for (const Sprite* mark : reaction->getSprites()) EXPECT_EQ(mark->getOpacity(), 255);
    stepFor(6.0f);  // the wobble runs on past its first 5 s run
    // One action on each grid means the wobble was repeated without a second one piling up on it.
    for (const engine::NodeGrid* grid : reaction->getGrids()) EXPECT_EQ(grid->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(started, 1);
}

TEST_F(PlayViews, GreatReactionFlipsShakesAndVanishesAtOnce) {
    UIReactionGreatNode* reaction = add(UIReactionGreatNode::create(), 3);
    ASSERT_NE(reaction, nullptr);
    Sprite* background = picture(reaction, "play_waaa_bg_0.png");
    Sprite* waaa0 = picture(reaction, "play_waaa_0.png");
    Sprite* waaa1 = picture(reaction, "play_waaa_1.png");
    ASSERT_TRUE(background && waaa0 && waaa1);
    // All three pictures stay hidden until start(), so the node can be added to the scene ahead of
    // time.
    for (const Sprite* shown : {background, waaa0, waaa1}) EXPECT_FALSE(shown->isVisible());
    EXPECT_EQ(waaa0->getPosition(), Vec2(-180, -150));
    EXPECT_EQ(waaa1->getPosition(), Vec2(180, -160));

    int started = 0;
    reaction->start([&] { ++started; });
    // Read with no time stepped: start() itself shows the background and the first picture, while
    // the second one waits.
    EXPECT_TRUE(background->isVisible());
    EXPECT_TRUE(waaa0->isVisible());
    EXPECT_FALSE(waaa1->isVisible());
    // Offsets from the resting place are (0, 0), (5, 5), (-5, 8) and back to (0, 0).
    const Vec2 shake[] = {{-180, -150}, {-175, -145}, {-185, -142}, {-180, -150}};
    // Sampled half-way through each 0.05 s hold.
    std::vector<std::string> frames;
    // Shifts the samples to 0.025, 0.075, 0.125 and 0.175 s, away from the changes at multiples of
    // 0.05 s.
    stepFor(0.025f);
    for (const Vec2& expected : shake) {
        EXPECT_EQ(waaa0->getPosition(), expected);
        EXPECT_FALSE(waaa1->isVisible()) << "not before 0.2 s";
        frames.push_back(background->getTexture()->getPath());
        stepFor(0.05f);
    }
    // Four samples give three different paths because the fourth shows the first frame again, so
    // the background has gone once round.
    EXPECT_EQ(std::set<std::string>(frames.begin(), frames.end()).size(), 3u) << "three frames in turn";
    EXPECT_EQ(frames[0], frames[3]);
    // The loop ended at 0.225 s, so this reaches 0.725 s, just past the latest moment at which the
    // second picture may appear.
    stepFor(0.5f);
    EXPECT_TRUE(waaa1->isVisible()) << "pops up 0.2 to 0.7 s after the first";
    EXPECT_EQ(started, 1);

    engine::RefPtr<UIReactionGreatNode> keep(reaction);
    bool inSceneDuringCallback = false;
    reaction->stop([&] { inSceneDuringCallback = reaction->getParent() == scene_; });
    // No time is stepped after stop(): the callback and the removal both happen inside the call,
    // unlike the murmurs, which fade out first.
    EXPECT_TRUE(inSceneDuringCallback);
    EXPECT_EQ(reaction->getParent(), nullptr);
    // The pictures are still alive because `keep` holds their parent. Their loops must be stopped
    // explicitly and not merely lose the scene.
    for (const Sprite* shown : {background, waaa0, waaa1}) EXPECT_EQ(shown->getNumberOfRunningActions(), 0u);
}

// Props ---------------------------------------------------------------------------------------

TEST_F(PlayViews, PresentStandsOnTheMiddleOfItsBottomEdge) {
    UIPresent* prop = UIPresent::create(3, ContrioGrade::A);
    ASSERT_NE(prop, nullptr);
    // The file name is made from the stage id and the lower-case grade letter.
    EXPECT_TRUE(prop->getTexture()->getPath().ends_with("contrio_3_p_a.png"));
    // With this anchor a prop's position is the point it stands on, so pictures of different
    // heights rest on the same line.
    EXPECT_EQ(prop->getAnchorPoint(), Vec2(0.5f, 0));
    // No picture for grade None: an empty prop that draws nothing.
    const UIPresent* missing = UIPresent::create(3, ContrioGrade::None);
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->getContentSize(), engine::Size(0, 0));
}

}  // namespace
