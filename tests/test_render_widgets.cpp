// The scroll view's dragging and gliding and the button's pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/app/Director.h"
#include "engine/app/HeadlessApp.h"
#include "engine/input/EventDispatcher.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"
#include "support/RenderTestSupport.h"

namespace engine {
namespace {

// Sends touches through app_ to a scroll view and reads the result from its content offset. The
// offset is the position of the list's bottom edge relative to the view's, so raising it moves the
// list up. It runs from -700, the top of the list, to 0, the bottom.
class RenderWidgets : public ::testing::Test {
protected:
    void SetUp() override {
        scene_ = Scene::create();
        Director::getInstance()->runWithScene(scene_);
        // A 200 x 300 view at (100, 100) over a list 1000 high, opened at its top.
        view_ = ScrollView::create();
        view_->setContentSize(Size(200, 300));
        view_->setPosition(100, 100);
        view_->setInnerContainerSize(Size(200, 1000));
        // View height minus list height, 300 - 1000, lines up the two top edges.
        view_->setContentOffset(Vec2(0, -700));
        scene_->addChild(view_);
        app_.step(0.0f);
    }
    // The texture cache is shared by all tests in the process, so it is emptied before the next
    // one starts.
    void TearDown() override { TextureCache::getInstance()->removeAllTextures(); }

    // A drag from `from` moving `dy` per frame for `frames` frames, then released.
    void drag(Vec2 from, float dy, int frames) {
        // Each move is followed by a frame of 1/60 second, which gives the drag a speed: 10 per
        // frame is 600 units a second. No frame runs after the release, so an offset read straight
        // after this call shows the drag alone, before any glide.
        app_.touch(TouchPhase::Began, from);
        for (int i = 1; i <= frames; ++i) {
            // Measured from the start point, so rounding does not add up over the frames.
            app_.touch(TouchPhase::Moved, from + Vec2(0, dy * float(i)));
            app_.step(1.0f / 60);
        }
        app_.touch(TouchPhase::Ended, from + Vec2(0, dy * float(frames)));
    }

    HeadlessApp app_;
    Scene* scene_ = nullptr;
    ScrollView* view_ = nullptr;
};

TEST_F(RenderWidgets, DragMovesTheListAndStopsAtItsEnds) {
    drag(Vec2(200, 200), 10, 5);
    // Five moves of 10 lift the list by 50, and the distance before the drag is recognised is not
    // lost.
    EXPECT_FLOAT_EQ(view_->getContentOffset().y, -650);
    // Dragging far down runs into the top of the list.
    drag(Vec2(200, 200), -100, 5);
    // Unlimited, the drag would end at -650 - 500 = -1150. It is held at the lowest offset.
    EXPECT_FLOAT_EQ(view_->getContentOffset().y, -700);
    EXPECT_FLOAT_EQ(view_->getMinOffsetY(), -700);
}

TEST_F(RenderWidgets, ADragThatStartsOnAButtonInAListScrollsAndClicksNothing) {
    // A button in the list at (200, 250) on screen, recording its touch phases.
    struct {
        Button* button = nullptr;
        int clicks = 0;
        std::vector<Widget::TouchEventType> phases;
    } probe;
    probe.button = Button::create(test::writeSolidPicture(app_.getWritablePath(), "cell.png", 80, 40, Color4B(0, 0, 0, 255)));
    probe.button->setZoomScale(0);
    probe.button->setPosition(100, 850);
    // The callbacks write to probe by reference, so it has to outlive the touches sent below.
    probe.button->addClickEventListener([&](Ref*) { ++probe.clicks; });
    probe.button->addTouchEventListener([&](Ref*, Widget::TouchEventType type) { probe.phases.push_back(type); });
    view_->addChild(probe.button);

    // Within the first few units the press stays the button's.
    app_.touch(TouchPhase::Began, Vec2(200, 250));
    app_.touch(TouchPhase::Moved, Vec2(200, 255));
    // Five units is still short of the drag distance, so the button stays pressed and the list
    // stays put.
    EXPECT_TRUE(probe.button->isHighlighted());
    EXPECT_FLOAT_EQ(view_->getContentOffset().y, -700);
    // Past about 10 units the list takes the touch and follows the finger from where it began.
    app_.touch(TouchPhase::Moved, Vec2(200, 265));
    app_.touch(TouchPhase::Moved, Vec2(200, 280));
    app_.touch(TouchPhase::Ended, Vec2(200, 280));
    // The finger went from y 250 to 280, and the list follows all 30 units, not just those after
    // it took over.
    EXPECT_FLOAT_EQ(view_->getContentOffset().y, -670);
    EXPECT_EQ(probe.clicks, 0);
    EXPECT_FALSE(probe.button->isHighlighted());
    ASSERT_FALSE(probe.phases.empty());
    EXPECT_EQ(probe.phases.front(), Widget::TouchEventType::Began);
    // Taking the touch over ends the press with Canceled. Ended must not appear, since the finger
    // was lifted for the list and not for the button.
    EXPECT_EQ(probe.phases.back(), Widget::TouchEventType::Canceled);
    EXPECT_EQ(std::count(probe.phases.begin(), probe.phases.end(), Widget::TouchEventType::Ended), 0);

    // A plain tap, and a press that wobbles less than the drag distance, still click.
    app_.step(1.0f);
    // The list has moved, so the button's place on screen is worked out again. (40, 20) is the
    // middle of its 80 x 40 picture.
    const Vec2 onButton = probe.button->convertToWorldSpace(Vec2(40, 20));
    app_.tap(onButton);
    app_.touch(TouchPhase::Began, onButton);
    app_.touch(TouchPhase::Moved, onButton + Vec2(0, 6));
    app_.touch(TouchPhase::Ended, onButton + Vec2(0, 6));
    // One click from the tap and one from the press that moved 6 units.
    EXPECT_EQ(probe.clicks, 2);
    // Neither the second that passed nor the two presses moved the list.
    EXPECT_FLOAT_EQ(view_->getContentOffset().y, -670);
}

TEST_F(RenderWidgets, AButtonScrolledOutOfTheViewTakesNoTap) {
    // Container y 650 lies 50 below the view's bottom edge at offset -700.
    int clicks = 0;
    Button* button = Button::create(test::writeSolidPicture(app_.getWritablePath(), "hidden.png", 80, 40, Color4B(0, 0, 0, 255)));
    button->setPosition(100, 650);
    button->addClickEventListener([&](Ref*) { ++clicks; });
    view_->addChild(button);
    const Vec2 onButton = button->convertToWorldSpace(Vec2(40, 20));
    // Guards the setup: the button's centre is at y 100 + 650 - 700 = 50, and the view begins at
    // 100.
    ASSERT_LT(onButton.y, 100);  // below the view, where the list is not shown

    app_.tap(onButton);
    EXPECT_EQ(clicks, 0);
    // The two checks differ in clipping. The point is inside the button's own area, but the view
    // hides that part of the list, and taps go by what is shown.
    EXPECT_FALSE(button->containsShownWorldPoint(onButton));
    EXPECT_TRUE(button->containsWorldPoint(onButton));
    // Scrolled into view, the same button clicks.
    view_->setContentOffset(Vec2(0, -400));
    // At offset -400 the centre is at y 100 + 650 - 400 = 350, within the view's 100 to 400. The
    // point must be computed after the scroll.
    app_.tap(button->convertToWorldSpace(Vec2(40, 20)));
    EXPECT_EQ(clicks, 1);
}

TEST_F(RenderWidgets, AFlickGlidesOnSlowerAndSlowerUntilItStops) {
    drag(Vec2(200, 200), 20, 4);
    // Taken before any further frame, so the distances below come from the glide alone.
    const float released = view_->getContentOffset().y;
    app_.step(1.0f / 60);
    const float first = view_->getContentOffset().y - released;
    app_.step(1.0f / 60);
    // Distance covered in the second frame by itself. Both frames are equally long, so a smaller
    // distance means a lower speed.
    const float second = view_->getContentOffset().y - released - first;
    EXPECT_GT(first, 0);
    EXPECT_LT(second, first);
    app_.stepFor(5.0f);
    // Compared exactly: the glide has to reach zero, not just become very slow, or the list would
    // keep creeping.
    EXPECT_EQ(view_->getGlideSpeed(), 0.0f);
    const float rest = view_->getContentOffset().y;
    app_.stepFor(0.5f);
    EXPECT_EQ(view_->getContentOffset().y, rest);
    // An offset of 0 shows the bottom of the list, and a glide may not run past it.
    EXPECT_LE(rest, 0.0f);
}

TEST_F(RenderWidgets, DisabledOrMissedViewsDoNotScroll) {
    view_->setEnabled(false);
    drag(Vec2(200, 200), 10, 5);
    EXPECT_FLOAT_EQ(view_->getContentOffset().y, -700);
    view_->setEnabled(true);
    // The view spans x 100 to 300, so a drag at x 400 misses it.
    drag(Vec2(400, 200), 10, 5);  // outside the view
    EXPECT_FLOAT_EQ(view_->getContentOffset().y, -700);
}

TEST_F(RenderWidgets, TheSameTouchReachesWhatLiesUnderTheView) {
    int began = 0, ended = 0;
    TouchListener* under = TouchListener::create();
    // This listener sits on the scene, beneath the view, and swallows touches. Even so, both must
    // get the same touch: the listener sees one begin and one end, and the list still moves by 3 *
    // 10.
    under->setSwallowTouches(true);
    under->onTouchBegan = [&](Touch*) { ++began; return true; };
    under->onTouchEnded = [&](Touch*) { ++ended; };
    Director::getInstance()->getEventDispatcher()->addListenerWithSceneGraphPriority(under, scene_);
    drag(Vec2(200, 200), 10, 3);
    EXPECT_EQ(began, 1);
    EXPECT_EQ(ended, 1);
    EXPECT_FLOAT_EQ(view_->getContentOffset().y, -670);
}

TEST_F(RenderWidgets, ChildrenLiveInTheInnerContainerAndTheViewNeverShrinksIt) {
    Node* cell = Node::create();
    view_->addChild(cell);
    // addChild on the view hands the child to the inner container, so the child scrolls with the
    // list and its parent is not the view itself.
    EXPECT_EQ(cell->getParent(), view_->getInnerContainer());
    view_->setInnerContainerSize(Size(200, 100));
    // The requested height of 100 is raised to the view's 300. With both equally high there is
    // nothing to scroll, so the old offset of -700 has to become 0.
    EXPECT_EQ(view_->getInnerContainerSize(), Size(200, 300));
    EXPECT_FLOAT_EQ(view_->getContentOffset().y, 0);
}

TEST_F(RenderWidgets, ButtonNormalPictureCanBeReplacedAtRunTime) {
    const std::string folder = app_.getWritablePath();
    Button* button = Button::create(test::writeSolidPicture(folder, "a.png", 40, 20, Color4B(255, 0, 0, 255)));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getContentSize(), Size(40, 20));
    EXPECT_TRUE(button->loadTextureNormal(test::writeSolidPicture(folder, "b.png", 60, 30, Color4B(0, 0, 255, 255))));
    EXPECT_EQ(button->getContentSize(), Size(60, 30));
    // A failed load reports false and leaves the button as it was, with the size of the last good
    // picture.
    EXPECT_FALSE(button->loadTextureNormal("missing.png"));
    EXPECT_EQ(button->getContentSize(), Size(60, 30));
}

TEST_F(RenderWidgets, AButtonShowsItsPictureByBareNameOnly) {
    Button* button = Button::create(test::writeSolidPicture(app_.getWritablePath(), "ok_btn.png", 4, 4, Color4B(0, 0, 0, 255)));
    // The button was created from a full path but is asked by file name without the folder.
    EXPECT_TRUE(button->showsPicture("ok_btn.png"));
    // A name that only ends the same way is another picture.
    EXPECT_FALSE(button->showsPicture("btn.png"));
    EXPECT_FALSE(button->showsPicture(""));
    // The name matches, but the file could not be loaded, so the button shows no picture.
    EXPECT_FALSE(Button::create("no_such_picture.png")->showsPicture("no_such_picture.png"));
}

TEST_F(RenderWidgets, AButtonWithAMissingPictureIsEmptyAndTakesNoTap) {
    Button* button = Button::create("missing.png");
    // A missing file still yields a button, so callers get an object they can place and wire up.
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getContentSize(), Size());
    int clicks = 0;
    button->addClickEventListener([&](Ref*) { ++clicks; });
    button->setPosition(100, 100);
    scene_->addChild(button);
    // Taps exactly where the button sits. With a size of zero it has no area to hit.
    app_.tap(Vec2(100, 100));
    EXPECT_EQ(clicks, 0);
}

}  // namespace
}  // namespace engine
