// Touch routing: priorities, claiming, swallowing, changes made inside
// callbacks, and the behaviour of widgets and menus.
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "engine/app/Director.h"
#include "engine/app/HeadlessApp.h"
#include "engine/input/EventDispatcher.h"
#include "engine/ui/Menu.h"
#include "engine/ui/Widget.h"

using namespace engine;

namespace {

EventDispatcher& dispatcher() {
    return *Director::getInstance()->getEventDispatcher();
}

// Where a listener sits: a node at the given z in the scene (and, for
// `childOf`, under an earlier listener's node), or a fixed priority.
struct ListenerSetup {
    std::string name;
    bool sceneGraph;
    int priority;  // z order, or fixed priority
    bool swallows;
    Rect bounds;  // claims touches that begin inside
    std::string childOf = "";
};

struct RoutingCase {
    const char* name;
    std::vector<ListenerSetup> listeners;
    Vec2 point;
    std::string asked;  // names whose onTouchBegan ran, in order
    std::string ended;  // names that got the end
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const RoutingCase& c, std::ostream* out) {
    *out << c.name;
}

constexpr Rect kAll(0, 0, 640, 1136);
constexpr Rect kTop(0, 568, 640, 568);

class TouchRouting : public ::testing::TestWithParam<RoutingCase> {
protected:
    HeadlessApp app;
};

TEST_P(TouchRouting, BeganAndEndedReachTheRightListeners) {
    const RoutingCase& c = GetParam();
    Scene* scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    std::string asked, ended;
    std::map<std::string, Node*> nodes;
    for (const ListenerSetup& setup : c.listeners) {
        auto* listener = TouchListener::create();
        listener->setSwallowTouches(setup.swallows);
        listener->onTouchBegan = [&asked, setup](Touch* touch) {
            asked += setup.name;
            return setup.bounds.containsPoint(touch->getLocation());
        };
        listener->onTouchEnded = [&ended, setup](Touch*) { ended += setup.name; };
        if (!setup.sceneGraph) {
            dispatcher().addListenerWithFixedPriority(listener, setup.priority);
            continue;
        }
        Node* node = Node::create();
        (setup.childOf.empty() ? scene : nodes.at(setup.childOf))->addChild(node, setup.priority);
        nodes[setup.name] = node;
        dispatcher().addListenerWithSceneGraphPriority(listener, node);
    }
    app.tap(c.point);
    EXPECT_EQ(asked, c.asked);
    EXPECT_EQ(ended, c.ended);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, TouchRouting,
    ::testing::Values(
        RoutingCase{"FrontSwallows", {{"b", true, 0, true, kAll}, {"f", true, 1, true, kAll}}, {10, 10}, "f", "f"},
        RoutingCase{"FrontShares", {{"b", true, 0, true, kAll}, {"f", true, 1, false, kAll}}, {10, 10}, "fb", "fb"},
        RoutingCase{"FrontDeclinesOutsideItsBounds",
                    {{"b", true, 0, true, kAll}, {"f", true, 1, true, kTop}}, {10, 10}, "fb", "b"},
        RoutingCase{"DecliningSwallowerPassesItOn",
                    {{"b", true, 0, true, kAll}, {"f", true, 1, true, Rect()}}, {10, 10}, "fb", "b"},
        RoutingCase{"EqualZLaterArrivalIsInFront",
                    {{"a", true, 0, true, kAll}, {"b", true, 0, true, kAll}}, {10, 10}, "b", "b"},
        RoutingCase{"ChildAboveParentBelowNegativeChild",
                    {{"p", true, 0, false, kAll}, {"c", true, 1, false, kAll, "p"}, {"n", true, -1, false, kAll, "p"},
                     {"s", true, 1, false, kAll}},
                    {10, 10}, "scpn", "scpn"},
        RoutingCase{"CousinsGoByTheirAncestorsOrder",
                    {{"p", true, 0, false, kAll}, {"c", true, 5, false, kAll, "p"}, {"q", true, 1, false, kAll},
                     {"d", true, -3, false, kAll, "q"}, {"e", true, 2, false, kAll, "d"}},
                    {10, 10}, "qedcp", "qedcp"},
        RoutingCase{"FixedPrioritiesAroundTheSceneGraph",
                    {{"l", false, 5, false, kAll}, {"g", true, 0, false, kAll}, {"e", false, -5, false, kAll},
                     {"m", false, -1, false, kAll}},
                    {10, 10}, "emgl", "emgl"},
        RoutingCase{"NegativeFixedSwallowsAll",
                    {{"g", true, 0, false, kAll}, {"e", false, -5, true, kAll}}, {10, 10}, "e", "e"},
        RoutingCase{"NobodyClaims", {{"g", true, 0, true, kTop}}, {10, 10}, "g", ""}),
    [](const auto& info) { return std::string(info.param.name); });

class TouchTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
    }
    // A scene-graph listener on a new node at `z` that claims everything.
    TouchListener* listen(const std::string& name, int z, bool swallow = true) {
        Node* node = Node::create();
        scene->addChild(node, z);
        nodes[name] = node;
        auto* listener = TouchListener::create();
        listener->setSwallowTouches(swallow);
        listener->onTouchBegan = [this, name](Touch*) {
            events += name + "+";
            return true;
        };
        listener->onTouchMoved = [this, name](Touch*) { events += name + "~"; };
        listener->onTouchEnded = [this, name](Touch*) { events += name + "-"; };
        listener->onTouchCancelled = [this, name](Touch*) { events += name + "x"; };
        dispatcher().addListenerWithSceneGraphPriority(listener, node);
        return listener;
    }

    HeadlessApp app;
    Scene* scene = nullptr;
    std::map<std::string, Node*> nodes;
    std::string events;
};

TEST_F(TouchTest, ListenerRemovedInsideItsOwnCallback) {
    listen("b", 0);
    TouchListener* front = listen("f", 1, false);
    auto began = front->onTouchBegan;
    front->onTouchBegan = [&, began](Touch* touch) {
        began(touch);
        dispatcher().removeListener(front);
        return true;
    };
    app.tap({5, 5});
    EXPECT_EQ(events, "f+b+b-");  // the front one claimed, then left: no end for it
    events.clear();
    app.tap({5, 5});
    EXPECT_EQ(events, "b+b-");
}

TEST_F(TouchTest, ListenerAddedInsideACallbackWaitsForTheNextTouch) {
    TouchListener* back = listen("b", 0, false);
    back->onTouchEnded = [this](Touch*) {
        events += "b-";
        if (!nodes.count("n")) listen("n", 5);
    };
    app.tap({5, 5});
    EXPECT_EQ(events, "b+b-");
    events.clear();
    app.tap({5, 5});
    EXPECT_EQ(events, "n+n-");
}

TEST_F(TouchTest, MovesAndEndsGoToTheClaimantOnly) {
    listen("b", 0, false);
    TouchListener* front = listen("f", 1);
    front->onTouchBegan = [this](Touch*) {
        events += "f?";
        return false;
    };
    app.touch(TouchPhase::Began, {5, 5});
    app.touch(TouchPhase::Moved, {6, 6});
    app.touch(TouchPhase::Ended, {7, 7});
    EXPECT_EQ(events, "f?b+b~b-");
}

TEST_F(TouchTest, RemovedNodeListenersNeverFire) {
    listen("b", 0);
    listen("f", 1);
    app.touch(TouchPhase::Began, {5, 5});
    nodes["f"]->removeFromParent();  // mid-touch: its end is not delivered
    app.touch(TouchPhase::Ended, {5, 5});
    app.tap({5, 5});
    EXPECT_EQ(events, "f+b+b-");

    // Off the tree but alive: silent until it returns.
    events.clear();
    RefPtr<Node> parked(nodes["b"]);
    parked->removeFromParentAndCleanup(false);
    app.tap({5, 5});
    EXPECT_EQ(events, "");
    scene->addChild(parked.get());
    app.tap({5, 5});
    EXPECT_EQ(events, "b+b-");
}

TEST_F(TouchTest, ANodeThatGoesTakesAllItsListenersAndNoOthers) {
    listen("b", 0, false);
    RefPtr<TouchListener> first(listen("f", 1, false));
    // A second listener on the same node, held by the dispatcher alone; it
    // alone keeps another node alive, whose own listener goes when it does.
    auto* second = TouchListener::create();
    second->onTouchBegan = [this](Touch*) {
        events += "s+";
        return true;
    };
    dispatcher().addListenerWithSceneGraphPriority(second, nodes["f"]);
    RefPtr<Node> kept(Node::create());
    RefPtr<TouchListener> keptListener(TouchListener::create());
    keptListener->onTouchBegan = [this](Touch*) {
        events += "k+";
        return true;
    };
    dispatcher().addListenerWithSceneGraphPriority(keptListener.get(), kept.get());
    second->onTouchEnded = [this, keeps = kept](Touch*) { events += "s-"; };
    auto* fixed = TouchListener::create();
    fixed->onTouchBegan = [this](Touch*) {
        events += "p+";
        return true;
    };
    dispatcher().addListenerWithFixedPriority(fixed, 1);

    app.touch(TouchPhase::Began, {5, 5});
    EXPECT_EQ(events, "f+s+b+p+");
    events.clear();
    // Mid-touch, both claimants go with their node; the second, let go, frees the node it kept.
    kept.reset();
    nodes["f"]->removeFromParent();
    EXPECT_FALSE(first->isRegistered());
    EXPECT_FALSE(keptListener->isRegistered());  // only its node's end unregisters it
    app.touch(TouchPhase::Ended, {5, 5});
    app.tap({5, 5});
    EXPECT_EQ(events, "b-b+p+b-");
}

TEST_F(TouchTest, TouchInProgressIsCancelledWhenTheSceneChanges) {
    listen("held", 0);
    app.touch(TouchPhase::Began, {5, 5});
    Director::getInstance()->replaceScene(Scene::create());
    app.step(0);
    app.touch(TouchPhase::Ended, {5, 5});
    EXPECT_EQ(events, "held+heldx");
}

TEST_F(TouchTest, HandlerMayCancelEveryTouchMidDelivery) {
    listen("b", 0, false);
    TouchListener* front = listen("f", 1, false);
    front->onTouchMoved = [this](Touch*) {
        events += "f~";
        dispatcher().cancelAllTouches();
    };
    app.touch(TouchPhase::Began, {5, 5});
    app.touch(TouchPhase::Moved, {6, 6});
    app.touch(TouchPhase::Ended, {7, 7});
    // The move stops at the cancel: the touch is over for both.
    EXPECT_EQ(events, "f+b+f~fxbx");
}

// A widget of 100 x 50 centred at (320, 500), with everything it hears.
class WidgetTest : public TouchTest {
protected:
    void SetUp() override {
        TouchTest::SetUp();
        listen("layer", 0);
        holder = Node::create();
        scene->addChild(holder, 1);
        button = Widget::create();
        button->setContentSize(Size(100, 50));
        button->setPosition(320, 500);
        holder->addChild(button);
        button->addTouchEventListener([this](Ref*, Widget::TouchEventType type) {
            static const char* names[] = {"began ", "moved ", "ended ", "canceled "};
            events += names[static_cast<int>(type)];
        });
        button->addClickEventListener([this](Ref*) { events += "click "; });
    }
    Node* holder = nullptr;
    Widget* button = nullptr;
};

TEST_F(WidgetTest, ActsOnReleaseInsideOnly) {
    app.tap({320, 500});
    EXPECT_EQ(events, "began ended click ");

    events.clear();
    app.touch(TouchPhase::Began, {360, 520});
    app.touch(TouchPhase::Moved, {420, 520});
    EXPECT_FALSE(button->isHighlighted());
    app.touch(TouchPhase::Ended, {420, 520});
    EXPECT_EQ(events, "began moved canceled ");

    events.clear();
    app.tap({320, 600});  // outside: the layer under it gets it
    EXPECT_EQ(events, "layer+layer-");
}

TEST_F(WidgetTest, HiddenOrDisabledTakesNoTouch) {
    holder->setVisible(false);
    app.tap({320, 500});
    holder->setVisible(true);
    button->setEnabled(false);
    app.tap({320, 500});
    button->setEnabled(true);
    button->setTouchEnabled(false);
    app.tap({320, 500});
    EXPECT_EQ(events, "layer+layer-layer+layer-layer+layer-");

    // Hidden while held: the release does nothing.
    events.clear();
    button->setTouchEnabled(true);
    app.touch(TouchPhase::Began, {320, 500});
    button->setVisible(false);
    app.touch(TouchPhase::Ended, {320, 500});
    EXPECT_EQ(events, "began canceled ");
}

TEST_F(WidgetTest, CollapsedToScaleZeroTakesNoTouchAnywhere) {
    // Buttons wait at scale 0 until they pop in; no point of the screen may reach them.
    for (Node* collapsed : {static_cast<Node*>(button), holder}) {
        collapsed->setScale(0);
        for (Vec2 point : {Vec2(320, 500), Vec2(0, 0), Vec2(50, 25)}) app.tap(point);
        collapsed->setScale(1);
    }
    EXPECT_EQ(events.find("began"), std::string::npos) << events;
}

TEST_F(WidgetTest, PressZoomAndSharing) {
    button->setScale(2);
    button->setZoomScale(0.1f);
    app.touch(TouchPhase::Began, {320, 500});
    EXPECT_FLOAT_EQ(button->getScaleX(), 2.2f);
    app.touch(TouchPhase::Ended, {320, 500});
    EXPECT_FLOAT_EQ(button->getScaleX(), 2.0f);

    button->setZoomScale(0);
    app.touch(TouchPhase::Began, {320, 500});
    EXPECT_FLOAT_EQ(button->getScaleX(), 2.0f);
    app.touch(TouchPhase::Cancelled, {320, 500});

    events.clear();
    button->setSwallowTouches(false);
    app.tap({320, 500});
    EXPECT_EQ(events, "began layer+ended click layer-");
}

TEST_F(WidgetTest, HandlerMayRemoveTheWidget) {
    button->addClickEventListener([this](Ref*) {
        events += "click ";
        button->removeFromParent();
    });
    app.tap({320, 500});
    app.tap({320, 500});
    EXPECT_EQ(events, "began ended click layer+layer-");
}

TEST_F(TouchTest, MenuRoutesATapToTheItemUnderIt) {
    Menu* menu = Menu::create();
    menu->setPosition(320, 800);
    scene->addChild(menu, 2);
    std::string taps;
    for (int i = 0; i < 2; ++i) {
        Node* picture = Node::create();
        picture->setContentSize(Size(200, 80));
        auto* item = MenuItemSprite::create(picture, picture, [&taps, i](Ref*) { taps += std::to_string(i); });
        item->setPosition(0, -100.0f * i);  // relative to the menu's position
        menu->addChild(item);
    }
    listen("under", 0);
    app.tap({320, 800});
    app.tap({380, 690});
    app.tap({320, 500});  // off every item: reaches what is under the menu
    EXPECT_EQ(taps, "01");
    EXPECT_EQ(events, "under+under-");

    // Pressed on one item, released off it: nothing.
    app.touch(TouchPhase::Began, {320, 800});
    app.touch(TouchPhase::Moved, {320, 600});
    app.touch(TouchPhase::Ended, {320, 600});
    EXPECT_EQ(taps, "01");
}

}  // namespace
