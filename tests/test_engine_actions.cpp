// Action timing, composition and life time, on game time stepped by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/action/ActionManager.h"
#include "engine/action/Actions.h"
#include "engine/action/Ease.h"
#include "engine/app/Director.h"
#include "engine/app/HeadlessApp.h"
#include "engine/app/Scheduler.h"
#include "engine/base/PointerSet.h"
#include "support/engine_probes.h"

using namespace engine;
using enginetest::Journal;
using enginetest::ProbeNode;

namespace {

// Gives each test its own engine and a node already in a running scene, since actions on a node
// outside the running scene make no progress. Time moves only through the step calls on app, so a
// test decides exactly how much of an action has run.
class ActionTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
        node = Node::create();
        scene->addChild(node);
    }
    Scheduler& scheduler() { return *Director::getInstance()->getScheduler(); }

    HeadlessApp app;
    // The fixture doesn't own either pointer. The scene graph keeps both objects alive, so a test
    // that detaches a node and still reads it needs its own RefPtr.
    Scene* scene = nullptr;
    Node* node = nullptr;
};

// One row of the timing table: an action, the frames that drive it and the state the node must end
// in.
struct TimingCase {
    const char* name;
    // A factory rather than a finished action, because the table is evaluated before a fixture
    // exists and each test needs an action of its own.
    std::function<FiniteTimeAction*()> build;
    // Multiplied by timeScale to give game time: 0.1 and 0.14 at scale 5 come to 1.2 s.
    std::vector<float> slices;  // frame dts, in real seconds
    float timeScale;
    Vec2 position;
    int opacity;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const TimingCase& c, std::ostream* out) {
    *out << c.name;
}

// Combines the fixture with the parameter interface, so the rows run on the same prepared scene
// and node as the plain tests.
class ActionTimingTable : public ActionTest, public ::testing::WithParamInterface<TimingCase> {};

// The scale has to be set before the first step, or the early slices would count at normal speed.
// Position allows for float error; opacity is a whole number and must match exactly.
TEST_P(ActionTimingTable, StateAfterSteps) {
    const TimingCase& c = GetParam();
    scheduler().setTimeScale(c.timeScale);
    node->runAction(c.build());
    for (float dt : c.slices) app.step(dt);
    EXPECT_NEAR(node->getPositionX(), c.position.x, 1e-3f);
    EXPECT_NEAR(node->getPositionY(), c.position.y, 1e-3f);
    EXPECT_EQ(node->getOpacity(), c.opacity);
}

// Two seconds in all, with a corner at 1 s. After 1.2 s the first move is complete and the second
// is a fifth done, giving (100, 20).
FiniteTimeAction* rightThenUp() {
    return Sequence::create({MoveBy::create(1, Vec2(100, 0)), MoveBy::create(1, Vec2(0, 100))});
}

// Three stages lasting 1 s, 1.5 s and 0.5 s. At 1.75 s the first has left x at 100 and opacity at
// 55, and the repeat is one and a half rounds in, so y is 15. The last stage jumps to (-1, -1)
// while fading back to 255.
FiniteTimeAction* nested() {
    return Sequence::create({
        Spawn::create({MoveBy::create(1, Vec2(100, 0)), FadeTo::create(1, 55)}),
        Repeat::create(MoveBy::create(0.5f, Vec2(0, 10)), 3),
        Spawn::create({FadeIn::create(0.5f), Sequence::create({DelayTime::create(0.25f), Place::create(Vec2(-1, -1))})}),
    });
}

// The rows vary how the same game time is cut up, because the result must depend on the total and
// not on frame boundaries. Some expected values: half a FadeOut leaves 127.5, which rounds to 128;
// RepeatAddsUp gets 2 s for 1 s of work and must still stop at 4 x 4 = 16; 0.75 s is the middle of
// the second of two hops, so y is the full 50; the bounce at 0.2 s gives 7.5625 x 0.04 = 0.3025,
// or 30.25.
INSTANTIATE_TEST_SUITE_P(
    Rows, ActionTimingTable,
    ::testing::Values(
        // 0.3 s then 0.9 s over 1 s + 1 s ends where 1.2 s of straight time ends.
        TimingCase{"UnevenSlicesAcrossBoundary", rightThenUp, {0.3f, 0.9f}, 1, {100, 20}, 255},
        TimingCase{"OneSliceAcrossBoundary", rightThenUp, {1.2f}, 1, {100, 20}, 255},
        TimingCase{"ManySmallSlices", rightThenUp, std::vector<float>(72, 1 / 60.f), 1, {100, 20}, 255},
        TimingCase{"FloatSlicesReachTheEnd", rightThenUp, {0.3f, 0.9f, 0.8f}, 1, {100, 100}, 255},
        TimingCase{"TimeScaleFive", rightThenUp, {0.1f, 0.14f}, 5, {100, 20}, 255},
        TimingCase{"HalfTimeScale", rightThenUp, {1.0f}, 0.5f, {50, 0}, 255},
        TimingCase{"SpawnMidway", [] { return Spawn::create({MoveBy::create(2, Vec2(200, 0)), FadeOut::create(1)}); },
                   {0.5f}, 1, {50, 0}, 128},
        TimingCase{"SpawnLongestRules", [] { return Spawn::create({MoveBy::create(2, Vec2(200, 0)), FadeOut::create(1)}); },
                   {1.5f}, 1, {150, 0}, 0},
        TimingCase{"NestedInsideRepeat", nested, {0.6f, 1.15f}, 1, {100, 15}, 55},
        TimingCase{"NestedToTheEnd", nested, {3.0f}, 1, {-1, -1}, 255},
        TimingCase{"RepeatAddsUp", [] { return Repeat::create(MoveBy::create(0.25f, Vec2(4, 0)), 4); },
                   std::vector<float>(20, 0.1f), 1, {16, 0}, 255},
        TimingCase{"InstantsBetweenIntervals",
                   [] {
                       // At 0.75 s the delay is over, the second Place has set (20, 20) and the
                       // move is half done, so x is 25. The move must take its start from the
                       // Place just before it, not from where the node stood when the sequence
                       // began.
                       return Sequence::create({Place::create(Vec2(10, 10)), DelayTime::create(0.5f),
                                                Place::create(Vec2(20, 20)), MoveBy::create(0.5f, Vec2(10, 0))});
                   },
                   {0.75f}, 1, {25, 20}, 255},
        TimingCase{"JumpTopOfSecondHop", [] { return JumpBy::create(1, Vec2(100, 0), 50, 2); }, {0.75f}, 1, {75, 50}, 255},
        TimingCase{"JumpLandsExactly", [] { return JumpTo::create(1, Vec2(100, -30), 50, 3); },
                   std::vector<float>(60, 1 / 60.f), 1, {100, -30}, 255},
        TimingCase{"EaseEndsOnTarget", [] { return EaseBounceOut::create(MoveTo::create(1, Vec2(100, 0))); },
                   {0.4f, 0.7f}, 1, {100, 0}, 255},
        TimingCase{"EaseBounceFirstArc", [] { return EaseBounceOut::create(MoveTo::create(1, Vec2(100, 0))); },
                   {0.2f}, 1, {30.25f, 0}, 255}),
    [](const auto& info) { return std::string(info.param.name); });

struct EaseCase {
    const char* name;
    // Receives the plain move and returns it inside the easing under test.
    std::function<ActionInterval*(ActionInterval*)> wrap;
    float at;        // seconds into a 1 s move from 0 to 100
    float progress;  // expected share of the way, in percent
};

void PrintTo(const EaseCase& c, std::ostream* out) {
    *out << c.name;
}

class EaseCurves : public ActionTest, public ::testing::WithParamInterface<EaseCase> {};

// The move covers 100 units in 1 s, so the x position reads directly as a percentage of progress.
TEST_P(EaseCurves, ShapeTheProgress) {
    const EaseCase& c = GetParam();
    node->runAction(c.wrap(MoveTo::create(1, Vec2(100, 0))));
    app.step(c.at);
    EXPECT_NEAR(node->getPositionX(), c.progress, 0.05f);
}

// The bounce-out curve is built from arcs with breaks at multiples of 1/2.75. At 1.5/2.75, about
// 0.545 s, the second arc is at its turning point of 75 percent.
INSTANTIATE_TEST_SUITE_P(
    Rows, EaseCurves,
    ::testing::Values(
        EaseCase{"BounceSecondArcTop", [](ActionInterval* a) { return EaseBounceOut::create(a); }, 1.5f / 2.75f, 75},
        EaseCase{"BounceLands", [](ActionInterval* a) { return EaseBounceOut::create(a); }, 1, 100}),
    [](const auto& info) { return std::string(info.param.name); });

// On the sequence's own clock a is due at 0, b at 0.1, the three r at 0.15, 0.2 and 0.25, c at
// 0.25 and z at 1.25 s. The first 0.5 s step crosses six callbacks, and each must fire once and in
// order. The step to 1 s adds nothing, the one to 1.5 s adds z, and a further second must not fire
// anything again.
TEST_F(ActionTest, InstantActionsCrossedInOneStepFireOnceInOrder) {
    std::string calls;
    // The letter is captured by value because the parameter is gone by the time the callback runs;
    // the string is shared by reference.
    auto call = [&](char c) { return CallFunc::create([&calls, c] { calls += c; }); };
    node->runAction(Sequence::create({call('a'), DelayTime::create(0.1f), call('b'),
                                      Repeat::create(Sequence::create({DelayTime::create(0.05f), call('r')}), 3),
                                      call('c'), DelayTime::create(1), call('z')}));
    app.step(0.5f);
    EXPECT_EQ(calls, "abrrrc");
    app.step(0.5f);
    EXPECT_EQ(calls, "abrrrc");
    app.step(0.5f);
    EXPECT_EQ(calls, "abrrrcz");
    app.step(1.0f);
    EXPECT_EQ(calls, "abrrrcz");
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

// One run lasts 2 s and returns to its start. If the time left over at the end of a run were
// dropped, the position would lag further behind with each round.
TEST_F(ActionTest, RepeatForeverCarriesLeftoverIntoEachRun) {
    int runs = 0;
    node->runAction(RepeatForever::create(Sequence::create(
        {MoveBy::create(1, Vec2(10, 0)), MoveBy::create(1, Vec2(-10, 0)), CallFunc::create([&] { ++runs; })})));
    // 0.5 s into the second run, halfway through the outward move, so x is 5.
    app.step(2.5f);
    EXPECT_NEAR(node->getPositionX(), 5, 1e-3f);
    app.step(2.75f);  // 5.25 s: 1.25 s into the third run
    EXPECT_NEAR(node->getPositionX(), 7.5f, 1e-3f);
    EXPECT_EQ(runs, 2);
}

// A half turn in 2 s is 1.5 degrees per frame at 60 frames a second. Checking each frame catches a
// backward turn or a pause where one RotateTo hands over to the next, which the final angle alone
// would hide.
TEST_F(ActionTest, RotateTo180Then360KeepsTurningClockwise) {
    node->runAction(RepeatForever::create(Sequence::create({RotateTo::create(2, 180), RotateTo::create(2, 360)})));
    float previous = 0;
    // Eight seconds cover two full rounds, so the restart of the loop is checked as well.
    for (int frame = 1; frame <= 8 * 60; ++frame) {
        app.step(1 / 60.f);
        float turned = node->getRotation() - previous;
        // If the angle goes from 360 to 1.5, the difference is -358.5, and adding 360 restores the
        // real 1.5.
        if (turned < -180) turned += 360;  // 360 and 0 are the same angle
        ASSERT_NEAR(turned, 1.5f, 1e-2f) << "frame " << frame;
        previous = node->getRotation();
    }
    EXPECT_NEAR(std::fmod(node->getRotation(), 360.0f), 0, 1e-2f);
}

// From 30 to -30 the way is 60 degrees back, so halfway is 0. From 350 to 10 it is 20 degrees
// forward through 360, not 340 back, so halfway reads 360.
TEST_F(ActionTest, RotateToTakesTheShortWay) {
    node->setRotation(30);
    node->runAction(RotateTo::create(1, -30));
    app.step(0.5f);
    EXPECT_NEAR(node->getRotation(), 0, 1e-3f);
    node->setRotation(350);
    // The first rotation still has half a second to run and would go on writing the angle in the
    // next step.
    node->stopAllActions();
    node->runAction(RotateTo::create(1, 10));
    app.step(0.5f);
    EXPECT_NEAR(node->getRotation(), 360, 1e-3f);
}

// Colour channels round to the nearest whole number: halfway from 255 to 0 is 127.5, giving 128,
// and halfway to 100 is 177.5, giving 178.
TEST_F(ActionTest, LookActions) {
    node->runAction(TintTo::create(1, 0, 100, 255));
    node->runAction(Sequence::create({ScaleTo::create(1, 2, 0.5f), ScaleBy::create(1, 2)}));
    app.step(0.5f);
    EXPECT_EQ(node->getColor(), (Color3B{128, 178, 255}));
    EXPECT_FLOAT_EQ(node->getScaleX(), 1.5f);
    EXPECT_FLOAT_EQ(node->getScaleY(), 0.75f);
    // At 2 s ScaleBy has multiplied what ScaleTo left: 2 x 2 = 4 and 0.5 x 2 = 1.
    app.step(1.5f);
    EXPECT_EQ(node->getColor(), (Color3B{0, 100, 255}));
    EXPECT_FLOAT_EQ(node->getScaleX(), 4);
    EXPECT_FLOAT_EQ(node->getScaleY(), 1);

    node->runAction(Sequence::create({Hide::create(), DelayTime::create(1), Show::create()}));
    // A step of no length is enough to run an instant action at the head of a sequence.
    app.step(0);
    EXPECT_FALSE(node->isVisible());
    app.step(1);
    EXPECT_TRUE(node->isVisible());
}

// Two actions share tag 7: the lookup returns the one added first, while stopping by tag must end
// both and leave the untagged rotation running.
TEST_F(ActionTest, StopByTagAndReverse) {
    Action* move = node->runAction(MoveBy::create(1, Vec2(100, 0)));
    move->setTag(7);
    Action* fade = node->runAction(FadeOut::create(1));
    fade->setTag(7);
    node->runAction(RotateBy::create(1, 90));
    EXPECT_EQ(node->getActionByTag(7), move);
    node->stopAllActionsByTag(7);
    app.step(0.5f);
    EXPECT_EQ(node->getPosition(), Vec2(0, 0));
    EXPECT_EQ(node->getOpacity(), 255);
    EXPECT_NEAR(node->getRotation(), 45, 1e-3f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);

    // The reverse must undo the steps last to first. Played after the original, it brings the node
    // back to where it began after 2 s + 2 s.
    auto* there = Sequence::create({MoveBy::create(1, Vec2(10, 0)), JumpBy::create(1, Vec2(0, 10), 5, 1)});
    node->runAction(Sequence::create({there, there->reverse()}));
    app.step(4);
    EXPECT_NEAR(node->getPositionX(), 0, 1e-3f);
    EXPECT_NEAR(node->getPositionY(), 0, 1e-3f);
    // MoveTo knows only its destination, so there is no reverse to build and callers get null.
    EXPECT_EQ(MoveTo::create(1, Vec2())->reverse(), nullptr);
}

TEST_F(ActionTest, ActionsEndWithTheirTarget) {
    Journal journal;
    auto* doomed = ProbeNode::create("doomed", &journal);
    scene->addChild(doomed);
    bool fired = false;
    doomed->runAction(Sequence::create({DelayTime::create(1), CallFunc::create([&] { fired = true; })}));
    app.step(0.5f);
    doomed->removeFromParent();
    // Lets the frame finish so that the last references go and the probe writes its entry.
    app.step(0);
    EXPECT_EQ(journal.back(), "doomed gone");
    app.step(1);
    EXPECT_FALSE(fired);

    // Removed without clean-up: the actions wait and go on when it returns.
    Node* kept = Node::create();
    scene->addChild(kept);
    kept->runAction(MoveBy::create(1, Vec2(10, 0)));
    // Removal gives up the parent's reference, so this one keeps the node alive until it is added
    // again.
    RefPtr<Node> hold(kept);
    kept->removeFromParentAndCleanup(false);
    app.step(0.5f);
    EXPECT_EQ(kept->getPositionX(), 0);
    scene->addChild(kept);
    app.step(0.5f);
    EXPECT_NEAR(kept->getPositionX(), 5, 1e-3f);
}

// The callback drops the node while its own sequence is being stepped. The callback after it must
// not run, although the same 0.5 s step covers its time.
TEST_F(ActionTest, CallbackThatRemovesItsOwnNodeIsSafe) {
    Journal journal;
    auto* self = ProbeNode::create("self", &journal);
    scene->addChild(self);
    int after = 0;
    self->runAction(Sequence::create({DelayTime::create(0.1f), CallFunc::create([self] { self->removeFromParent(); }),
                                      CallFunc::create([&] { ++after; })}));
    auto* tidy = Node::create();
    scene->addChild(tidy);
    tidy->runAction(Sequence::create({DelayTime::create(0.2f), RemoveSelf::create()}));
    app.step(0.5f);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(journal.back(), "self gone");
    EXPECT_EQ(scene->getChildrenCount(), 1u);  // only the fixture's node
}

// Half a second passes before the node joins the scene and must not count, so the next half second
// brings it to 5 and not 10.
TEST_F(ActionTest, ActionsOnANodeOffStageWaitForIt) {
    RefPtr<Node> later(Node::create());
    later->runAction(MoveBy::create(1, Vec2(10, 0)));
    app.step(0.5f);
    EXPECT_EQ(later->getPositionX(), 0);
    scene->addChild(later.get());
    app.step(0.5f);
    EXPECT_NEAR(later->getPositionX(), 5, 1e-3f);
}

// The first step ends just as the callback is due. The new move must start from zero on the
// following frame, so 0.5 s later it is at 30.
TEST_F(ActionTest, ActionStartedInsideAnUpdateBeginsWithTheNextFrame) {
    node->runAction(Sequence::create({DelayTime::create(0.1f), CallFunc::create([this] {
                                          node->runAction(MoveBy::create(1, Vec2(60, 0)));
                                      })}));
    app.step(0.1f);
    EXPECT_EQ(node->getPositionX(), 0);
    app.step(0.5f);
    EXPECT_NEAR(node->getPositionX(), 30, 1e-3f);
}

TEST_F(ActionTest, PauseStopsActionsAndTimers) {
    int ticks = 0;
    // With an interval of 0.25 s the timer fires twice in the first half second. The 2 s spent
    // paused add no ticks, not even late ones after resuming.
    scheduler().schedule([&](float) { ++ticks; }, this, 0.25f, Scheduler::kRepeatForever, 0, "tick");
    node->runAction(MoveBy::create(1, Vec2(100, 0)));
    app.step(0.5f);
    Director::getInstance()->pause();
    app.stepFor(2);
    EXPECT_NEAR(node->getPositionX(), 50, 1e-3f);
    EXPECT_EQ(ticks, 2);
    Director::getInstance()->resume();
    app.step(0.25f);
    EXPECT_NEAR(node->getPositionX(), 75, 1e-3f);
    EXPECT_EQ(ticks, 3);
}

TEST_F(ActionTest, TimersFollowTheTimeScaleAndCatchUp) {
    std::vector<float> calls;
    // A repeat count of 2 means three calls: one after the 0.25 s delay, then two more at 0.5 s
    // intervals. Each call receives the time since the one before, not the frame's length.
    scheduler().schedule([&](float dt) { calls.push_back(dt); }, this, 0.5f, 2, 0.25f, "three");
    int once = 0;
    scheduler().scheduleOnce([&](float) { ++once; }, this, 1, "once");
    scheduler().setTimeScale(5);
    app.step(0.1f);  // 0.5 s of game time: the call at 0.25 s
    EXPECT_EQ(calls.size(), 1u);
    app.step(0.3f);  // 2 s: the calls at 0.75 and 1.25 s, and the one-shot
    EXPECT_EQ(calls, (std::vector<float>{0.25f, 0.5f, 0.5f}));
    EXPECT_EQ(once, 1);
    // Five more seconds of game time must add no call, since a timer that has used up its repeats
    // is removed.
    app.step(1);
    EXPECT_EQ(calls.size(), 3u);
    EXPECT_FALSE(scheduler().isScheduled("three", this));
}

// One step of 1 s covers ten intervals of 0.1 s. Unscheduling inside the first call must also
// cancel the catch-up calls still due in that step.
TEST_F(ActionTest, TimerCanUnscheduleItself) {
    int calls = 0;
    scheduler().schedule(
        [&](float) {
            ++calls;
            scheduler().unschedule("self", this);
        },
        this, 0.1f, Scheduler::kRepeatForever, 0, "self");
    app.step(1);
    EXPECT_EQ(calls, 1);
}

// The paused targets' set against std::set over a long seeded run of adds and
// removes that crowd it (many addresses a table's width apart share a home slot).
TEST(PointerSetTest, AgreesWithAnOrderedSetThroughAddsAndRemoves) {
    PointerSet set;
    std::set<const void*> reference;
    std::vector<char> block(4096);
    // A fixed seed gives the same sequence on each run, so a failing step number can be
    // reproduced.
    std::mt19937 random(7);
    for (int step = 0; step < 20000; ++step) {
        // 64 slots of 64 bytes, each with two neighbouring addresses, give 128 possible pointers.
        // So few values make duplicate inserts and erases of absent pointers frequent. The block
        // is only a source of addresses and is never read.
        const void* p = block.data() + 64 * (random() % 64) + (random() % 2);
        // About two inserts for each erase keep the set well filled.
        if (random() % 3 == 0) {
            ASSERT_EQ(set.erase(p), reference.erase(p) == 1) << step;
        } else {
            ASSERT_EQ(set.insert(p), reference.insert(p).second) << step;
        }
        ASSERT_EQ(set.size(), reference.size());
        // Looks up every remaining member after each change, because an erase could make another
        // entry with the same home slot unreachable without changing the size.
        for (const void* q : reference) ASSERT_TRUE(set.contains(q)) << step;
    }
    // Null is refused and never counts as a member.
    EXPECT_FALSE(set.insert(nullptr));
    EXPECT_FALSE(set.contains(nullptr));
    set.clear();
    EXPECT_EQ(set.size(), 0u);
    EXPECT_FALSE(set.contains(block.data()));
}

}  // namespace
