// The director: show-all geometry, scene replacement and transitions, the
// frame loop, and one screen driven the way a player drives it.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "engine/action/Actions.h"
#include "engine/app/Application.h"
#include "engine/app/Director.h"
#include "engine/app/FramePacer.h"
#include "engine/app/HeadlessApp.h"
#include "engine/app/Scheduler.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/Transition.h"
#include "engine/ui/Widget.h"
#include "support/engine_probes.h"

using namespace engine;
using enginetest::Journal;
using enginetest::ProbeScene;

namespace {

Director& director() {
    return *Director::getInstance();
}

// A window size, with the viewport and one point mapping expected for it.
struct ShowAllCase {
    const char* name;
    Size frame;
    Rect viewport;       // pixels
    Vec2 screenPoint;    // pixels, origin top left
    // In design units with the origin at the bottom left, so y runs opposite to screenPoint.
    Vec2 designPoint;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const ShowAllCase& c, std::ostream* out) {
    *out << c.name;
}

class ShowAll : public ::testing::TestWithParam<ShowAllCase> {};

// The design area stays 640 x 1136 whatever the window; only the viewport and the mapping of
// touches change.
TEST_P(ShowAll, FitsTheWholeDesignAreaCentred) {
    const ShowAllCase& c = GetParam();
    HeadlessApp app(c.frame);
    EXPECT_EQ(director().getVisibleSize(), Size(640, 1136));
    EXPECT_EQ(director().getVisibleOrigin(), Vec2(0, 0));
    EXPECT_EQ(director().getWinSize(), Size(640, 1136));
    const Rect viewport = director().getViewportInPixels();
    EXPECT_NEAR(viewport.origin.x, c.viewport.origin.x, 0.01f);
    EXPECT_NEAR(viewport.origin.y, c.viewport.origin.y, 0.01f);
    EXPECT_NEAR(viewport.size.width, c.viewport.size.width, 0.01f);
    EXPECT_NEAR(viewport.size.height, c.viewport.size.height, 0.01f);
    const Vec2 design = director().convertScreenToDesign(c.screenPoint);
    EXPECT_NEAR(design.x, c.designPoint.x, 0.01f);
    EXPECT_NEAR(design.y, c.designPoint.y, 0.01f);
}

// The scale is the smaller of the two ratios. For 1080 x 2400 that is 1080 / 640 = 1.6875, so the
// picture is 1136 x 1.6875 = 1917 pixels high with bars of (2400 - 1917) / 2 = 241.5. The wide
// window keeps scale 1 and has 320 pixels free on each side, so its screen point (320, 1136) is
// the bottom left corner of the design area.
INSTANTIATE_TEST_SUITE_P(Frames, ShowAll,
                         ::testing::Values(
                             ShowAllCase{"SameAspect", {640, 1136}, {0, 0, 640, 1136}, {0, 0}, {0, 1136}},
                             ShowAllCase{"TallerPhone", {1080, 2400}, {0, 241.5f, 1080, 1917}, {540, 1200}, {320, 568}},
                             ShowAllCase{"WideWindow", {1280, 1136}, {320, 0, 640, 1136}, {320, 1136}, {0, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Starts the engine without a scene, so each test chooses what runs first and can journal it from
// the beginning.
class DirectorTest : public ::testing::Test {
protected:
    Journal journal;  // outlives the app, whose teardown still writes to it
    HeadlessApp app;
};

// Replacing only records a request: the running scene and the journal stay as they are until the
// next frame. The old scene is then left and freed before the new one enters, so the two are never
// live side by side in a plain replacement.
TEST_F(DirectorTest, ReplaceSceneSwapsAtTheNextFrame) {
    auto* first = ProbeScene::create("first", &journal);
    director().runWithScene(first);
    EXPECT_EQ(director().getRunningScene(), first);
    // Lets the first scene finish entering, so that clearing the journal leaves only what the
    // replacement writes.
    app.step(0);
    journal.clear();

    auto* second = ProbeScene::create("second", &journal);
    director().replaceScene(second);
    EXPECT_EQ(director().getRunningScene(), first);
    EXPECT_TRUE(journal.empty());
    app.step(1 / 60.f);
    EXPECT_EQ(director().getRunningScene(), second);
    EXPECT_EQ(journal, (Journal{"first exitStart", "first exit", "first gone", "second enter", "second enterDone"}));
}

// The shape of the game's jump transitions: the old scene shrinks and hops
// away, the new one hops in and grows, then finish().
class HopTransition : public TransitionScene {
public:
    static HopTransition* create(float duration, Scene* in) {
        auto* t = new HopTransition();
        t->initWithDuration(duration, in);
        t->autorelease();
        return t;
    }
    // Splits the duration into quarters: the old scene shrinks, then hops out; the new one waits
    // for both, hops in, then grows and calls finish(). The base class goes first because the rest
    // builds on the transition it sets up.
    void onEnter() override {
        TransitionScene::onEnter();
        const float d = getDuration();
        const float w = Director::getInstance()->getWinSize().width;
        getInScene()->setScale(0.8f);
        // One screen width to the right, so that the hop by -w lands exactly on 0.
        getInScene()->setPosition(w, 0);
        getInScene()->setAnchorPoint(Vec2(0.5f, 0.5f));
        getOutScene()->setAnchorPoint(Vec2(0.5f, 0.5f));
        auto* hop = JumpBy::create(d / 4, Vec2(-w, 0), w / 4, 2);
        getOutScene()->runAction(Sequence::create({ScaleTo::create(d / 4, 0.8f), hop}));
        // The hop is cloned because an action object carries the state of a single run and is
        // already used by the old scene.
        getInScene()->runAction(Sequence::create({DelayTime::create(d / 2), hop->clone(), ScaleTo::create(d / 4, 1.0f),
                                                  CallFunc::create([this] { finish(); })}));
    }
};

TEST_F(DirectorTest, TransitionTimingNoticesAndInputBlocking) {
    auto* out = ProbeScene::create("out", &journal);
    director().runWithScene(out);
    auto* in = ProbeScene::create("in", &journal);
    int taps = 0;
    auto* listener = TouchListener::create();
    // Counts the touch and claims it in one expression, since the count is above zero after the
    // increment.
    listener->onTouchBegan = [&](Touch*) { return ++taps > 0; };
    director().getEventDispatcher()->addListenerWithSceneGraphPriority(listener, in);
    journal.clear();

    // The director counts as in transition from the request on, before any frame has swapped the
    // scenes.
    director().replaceScene(HopTransition::create(1, in));
    EXPECT_TRUE(director().isInTransition());
    app.step(1 / 60.f);  // the swap ends this frame; the transition's clock starts with the next
    EXPECT_EQ(journal, (Journal{"out exitStart", "in enter"}));
    journal.clear();

    // Starts at 1 for the swap frame already run. Frame n therefore stands at (n - 1) / 60 s of
    // the transition: frame 16 is 0.25 s and frame 61 is 1 s.
    int frames = 1;
    auto stepTo = [&](int frame) {
        for (; frames < frame; ++frames) app.step(1 / 60.f);
    };
    stepTo(16);  // 0.25 s: the old screen has shrunk
    EXPECT_NEAR(out->getScale(), 0.8f, 1e-4f);
    // 0.15 s into a 0.25 s jump is 60 percent of the way, just inside the second of its two hops,
    // so the height must be above zero.
    stepTo(25);  // 0.4 s: old screen mid-hop, above the ground
    EXPECT_GT(out->getPositionY(), 0);
    app.tap({320, 568});
    EXPECT_EQ(taps, 0);  // input is ignored during the transition
    stepTo(46);  // 0.75 s: the new screen has landed in place, still small
    EXPECT_NEAR(in->getPositionX(), 0, 1e-3f);
    EXPECT_NEAR(in->getPositionY(), 0, 1e-3f);
    EXPECT_NEAR(in->getScale(), 0.8f, 1e-4f);
    // One frame short of the end. The old scene's exit and the new one's enterDone must both still
    // be outstanding.
    stepTo(60);
    EXPECT_TRUE(director().isInTransition());
    EXPECT_TRUE(journal.empty());
    stepTo(61);  // 1 s: done
    EXPECT_FALSE(director().isInTransition());
    EXPECT_EQ(director().getRunningScene(), in);
    EXPECT_EQ(in->getScale(), 1.0f);
    // The old scene leaves and is freed before the new one hears that its entry is complete.
    EXPECT_EQ(journal, (Journal{"out exit", "out gone", "in enterDone"}));
    app.tap({320, 568});
    EXPECT_EQ(taps, 1);
}

// A replacement asked for during a fade must not cut it short. The fade is still running at 0.4 s,
// ends at 0.5 s with its own incoming scene, and only the frame after that brings in the requested
// one.
TEST_F(DirectorTest, CrossFadeProgressAndAReplaceThatWaitsForIt) {
    director().runWithScene(Scene::create());
    Scene* in = Scene::create();
    auto* fade = TransitionCrossFade::create(0.5f, in);
    director().replaceScene(fade);
    // The zero step performs the swap without using any of the fade's time, so progress starts at
    // exactly 0; 0.2 s of 0.5 s then gives 0.4.
    app.step(0);
    EXPECT_EQ(fade->getOutScene() != nullptr, true);
    EXPECT_EQ(fade->getProgress(), 0);
    app.step(0.2f);
    EXPECT_NEAR(fade->getProgress(), 0.4f, 1e-5f);

    auto* after = ProbeScene::create("after", &journal);
    director().replaceScene(after);  // asked for mid-transition
    app.step(0.2f);
    EXPECT_EQ(director().getRunningScene(), fade);
    app.step(0.1f);
    EXPECT_EQ(director().getRunningScene(), in);
    app.step(0);
    EXPECT_EQ(director().getRunningScene(), after);
    EXPECT_EQ(journal, (Journal{"after enter", "after enterDone"}));
}

// Pausing stops actions but not input, otherwise a button could never resume the game. The paused
// second is not made up: half a second after resuming, the spinner has turned 45 degrees.
TEST_F(DirectorTest, PausedEngineStillTakesTouches) {
    Scene* scene = Scene::create();
    director().runWithScene(scene);
    auto* button = Widget::create();
    button->setContentSize(Size(100, 100));
    button->setPosition(320, 568);
    scene->addChild(button);
    int clicks = 0;
    button->addClickEventListener([&](Ref*) {
        ++clicks;
        director().resume();
    });
    Node* spinner = Node::create();
    scene->addChild(spinner);
    spinner->runAction(RotateBy::create(1, 90));
    director().pause();
    app.stepFor(1);
    EXPECT_EQ(spinner->getRotation(), 0);
    app.tap({320, 568});
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(director().isPaused());
    app.stepFor(0.5f);
    EXPECT_NEAR(spinner->getRotation(), 45, 1e-3f);
}

// Entering the background stops the frame loop, so a second spent there moves nothing. Afterwards
// 0.5 s gives x = 50, which shows that the absent time is not added on return.
TEST_F(DirectorTest, FrameLoopStopsInTheBackground) {
    struct Game : Application {
        bool applicationDidFinishLaunching() override {
            Director::getInstance()->runWithScene(Scene::create());
            return true;
        }
        void applicationDidEnterBackground() override { ++background; }
        void applicationWillEnterForeground() override { ++foreground; }
        int background = 0;
        int foreground = 0;
    } game;
    // Constructing an Application is enough to make it the current instance, before launch is
    // called.
    EXPECT_EQ(Application::getInstance(), &game);
    ASSERT_TRUE(app.launch(game));
    Node* node = Node::create();
    director().getRunningScene()->addChild(node);
    node->runAction(MoveBy::create(1, Vec2(100, 0)));

    app.enterBackground(game);
    app.stepFor(1);
    EXPECT_EQ(node->getPositionX(), 0);
    app.enterForeground(game);
    app.step(0.5f);
    EXPECT_NEAR(node->getPositionX(), 50, 1e-3f);
    EXPECT_EQ(game.background, 1);
    EXPECT_EQ(game.foreground, 1);
}

TEST_F(DirectorTest, WorkPostedFromAnotherThreadRunsOnTheNextFrameBeforeTimers) {
    director().runWithScene(Scene::create());
    std::string order;
    // No interval, no repeats and no delay: the timer fires once, on the next frame.
    director().getScheduler()->schedule([&](float) { order += "timer "; }, this, 0, 0, 0, "t");
    std::thread worker([&] { MainThreadQueue::post([&] { order += "posted "; }); });
    // Joining first guarantees that the work is already queued when the frame runs. The posted
    // closure itself runs on this thread inside the step, so the string is not touched by two
    // threads at once.
    worker.join();
    // Posting must only queue the work, never run it on the worker.
    EXPECT_EQ(order, "");
    app.step(1 / 60.f);
    EXPECT_EQ(order, "posted timer ");
}

// A title screen: a start button; tapping it slides the logo up while it
// fades, then cross-fades to the next screen.
class TitleScreen : public Scene {
public:
    static TitleScreen* create() {
        auto* s = new TitleScreen();
        s->init();
        s->autorelease();
        return s;
    }
    bool init() override {
        Scene::init();
        logo = Node::create();
        logo->setPosition(320, 800);
        addChild(logo);
        start = Widget::create();
        start->setContentSize(Size(200, 80));
        start->setPosition(320, 300);
        start->setZoomScale(0);
        start->addClickEventListener([this](Ref*) { onClickStart(); });
        addChild(start);
        return true;
    }
    // The button is hidden before the animation starts, so a second tap cannot start another run.
    // The scene change sits at the end of the sequence and is requested only when the 0.5 s slide
    // and fade are complete.
    void onClickStart() {
        start->setVisible(false);
        logo->runAction(Sequence::create({
            Spawn::create({MoveBy::create(0.5f, Vec2(0, 200)), FadeOut::create(0.5f)}),
            CallFunc::create([] {
                auto* next = Scene::create();
                // The name lets the test recognise this scene, to which it has no pointer.
                next->setName("list");
                Director::getInstance()->replaceScene(TransitionCrossFade::create(0.5f, next));
            }),
        }));
    }
    // Both widgets belong to the scene as its children; these pointers only let the test look at
    // them.
    Node* logo = nullptr;
    Widget* start = nullptr;
};

// Follows one run by time: the tap, 0.5 s of logo animation, then a 0.5 s cross-fade. Steps of
// 0.25 s stop halfway through and at the end of each part.
TEST_F(DirectorTest, PlayerTapsStartAndReachesTheNextScreen) {
    auto* title = TitleScreen::create();
    director().runWithScene(title);
    app.stepFor(1);
    app.tap({320, 800});  // on the logo: nothing happens
    app.stepFor(0.25f);
    EXPECT_EQ(title->logo->getPosition(), Vec2(320, 800));

    // The button is 200 x 80 around (320, 300), so it reaches from 220 to 420 across and from 260
    // to 340 up, and this point lies inside.
    app.tap({390, 330});  // near the corner of the start button
    EXPECT_FALSE(title->start->isVisible());
    app.stepFor(0.25f);
    // Half of the 200 unit rise from 800 gives 900, and half of the fade leaves 127.5, rounded to
    // 128.
    EXPECT_NEAR(title->logo->getPositionY(), 900, 1e-3f);
    EXPECT_EQ(title->logo->getOpacity(), 128);
    app.tap({320, 300});  // the hidden button takes no second tap
    app.stepFor(0.25f);
    EXPECT_EQ(title->logo->getOpacity(), 0);
    EXPECT_TRUE(director().isInTransition());
    app.stepFor(0.25f);
    // During a fade the running scene is the transition itself, not either of the scenes it joins.
    // The assertion stops the test before a failed cast could be used.
    auto* fade = dynamic_cast<TransitionCrossFade*>(director().getRunningScene());
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(fade->getOutScene(), title);
    EXPECT_NEAR(fade->getProgress(), 0.5f, 1e-4f);
    app.stepFor(0.25f);
    ASSERT_NE(director().getRunningScene(), nullptr);
    EXPECT_EQ(director().getRunningScene()->getName(), "list");
}

}  // namespace

// A display that calls back at `hertz` for one second: the frames run and the game time they cover.
struct PacedSecond {
    int frames = 0;
    double gameTime = 0;
};
// Feeds the pacer evenly spaced refresh times and adds up only the frames it lets through. Time is
// computed from the refresh number rather than accumulated, so rounding does not build up.
PacedSecond paceOneSecond(double hertz) {
    engine::FramePacer pacer(1.0 / 60.0);
    PacedSecond paced;
    for (int refresh = 0; refresh * (1.0 / hertz) < 1.0; ++refresh) {
        // A negative start value makes a frame that reports no time show up in the sum.
        double dt = -1;
        // The pacer returns false when a refresh comes too soon for the next game step; 0.25 s is
        // the most that one frame may cover.
        if (!pacer.tick(refresh / hertz, 0.25, dt)) continue;
        ++paced.frames;
        paced.gameTime += dt;
    }
    return paced;
}

// Displays faster than the 60 Hz step must skip refreshes, while slower ones run on each of
// theirs. 90 Hz is the awkward case, since it is no multiple of 60 and two of every three
// refreshes have to run.
TEST(FramePacer, HoldsFastDisplaysToTheGameStepAndRunsEveryRefreshOfSlowOnes) {
    const std::pair<double, int> rates[] = {{60, 60}, {120, 60}, {144, 60}, {240, 60}, {90, 60}, {50, 50}, {30, 30}};
    for (const auto& [hertz, frames] : rates) {
        const PacedSecond paced = paceOneSecond(hertz);
        EXPECT_NEAR(paced.frames, frames, 1) << hertz << " Hz";
        // Game time follows the clock: the last frame ran within one refresh of the end.
        EXPECT_NEAR(paced.gameTime, 1.0, 1.0 / std::min(hertz, 60.0) + 1e-9) << hertz << " Hz";
    }
}

// The first tick has nothing to measure from and reports 0. A gap of 2 s is cut to the 0.25 s
// limit.
TEST(FramePacer, AStallIsCappedAndARestartBeginsWithNoTime) {
    engine::FramePacer pacer(1.0 / 60.0);
    double dt = -1;
    ASSERT_TRUE(pacer.tick(10.0, 0.25, dt));
    EXPECT_EQ(dt, 0);
    ASSERT_TRUE(pacer.tick(12.0, 0.25, dt));
    EXPECT_EQ(dt, 0.25);
    // The schedule picks up again from the stalled frame, so the next one is due a normal step
    // later.
    EXPECT_TRUE(pacer.tick(12.0 + 1.0 / 60.0, 0.25, dt)) << "due again one step after the stall";
    pacer.restart();
    // Without the restart this long gap would report the 0.25 s limit; after it the pacer treats
    // the tick as its first.
    ASSERT_TRUE(pacer.tick(99.0, 0.25, dt));
    EXPECT_EQ(dt, 0);
}
