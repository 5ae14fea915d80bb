// The memory model and the scene graph: ownership, ordering, transforms,
// cascading looks and the enter/exit notices.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/app/Director.h"
#include "engine/app/HeadlessApp.h"
#include "engine/scene/Scene.h"
#include "support/engine_probes.h"

using namespace engine;
using enginetest::Journal;
using enginetest::ProbeNode;
using enginetest::ProbeScene;

namespace {

class SceneGraphTest : public ::testing::Test {
protected:
    Journal journal;  // outlives the app, whose teardown still writes to it
    HeadlessApp app;
};

TEST_F(SceneGraphTest, ParentOwnsChildrenAndThePoolDropsTheRest) {
    auto* parent = ProbeNode::create("parent", &journal);
    auto* child = ProbeNode::create("child", &journal);
    ProbeNode::create("loose", &journal);
    RefPtr<Node> hold(parent);
    parent->addChild(child);
    EXPECT_EQ(child->getReferenceCount(), 2u);  // the pool's and the parent's
    AutoreleasePool::drain();
    EXPECT_EQ(journal, (Journal{"loose gone"}));
    EXPECT_EQ(child->getReferenceCount(), 1u);

    parent->removeChild(child);
    EXPECT_EQ(journal.back(), "child gone");
    hold.reset();
    EXPECT_EQ(journal.back(), "parent gone");
    EXPECT_EQ(AutoreleasePool::pendingCount(), 0u);
}

TEST_F(SceneGraphTest, AChildHasOneParent) {
    Node* a = Node::create();
    Node* b = Node::create();
    Node* child = Node::create();
    a->addChild(child);
    b->addChild(child);
    EXPECT_EQ(child->getParent(), a);
    EXPECT_EQ(b->getChildrenCount(), 0u);
    a->addChild(nullptr);
    EXPECT_EQ(a->getChildrenCount(), 1u);
}

TEST_F(SceneGraphTest, ChildrenOrderByZThenArrival) {
    Node* parent = Node::create();
    auto add = [&](const char* name, int z) {
        Node* child = Node::create();
        child->setName(name);
        parent->addChild(child, z);
        return child;
    };
    add("b", 1);
    add("a", -1);
    Node* c = add("c", 1);
    add("d", 0);
    add("e", 1);
    auto names = [&] {
        std::string out;
        for (Node* child : parent->getChildren()) out += child->getName();
        return out;
    };
    EXPECT_EQ(names(), "adbce");
    c->setLocalZOrder(-5);
    EXPECT_EQ(names(), "cadbe");
    EXPECT_EQ(parent->getChildByName("d")->getLocalZOrder(), 0);
    parent->addChild(Node::create(), 0, 42);
    EXPECT_NE(parent->getChildByTag(42), nullptr);
    parent->removeChildByTag(42);
    parent->removeChildByName("a");
    EXPECT_EQ(parent->getChildByTag(42), nullptr);
    EXPECT_EQ(names(), "cdbe");
}

TEST_F(SceneGraphTest, TransformsAndBoundingBox) {
    Node* parent = Node::create();
    parent->setPosition(100, 200);
    parent->setScale(2);
    Node* child = Node::create();
    child->setContentSize(Size(40, 20));
    child->setAnchorPoint(Vec2(0.5f, 0.5f));
    child->setPosition(10, 10);
    parent->addChild(child);

    EXPECT_EQ(child->getBoundingBox(), Rect(-10, 0, 40, 20));
    const Vec2 corner = child->convertToWorldSpace(Vec2(0, 0));  // bottom-left of the box
    EXPECT_FLOAT_EQ(corner.x, 80);
    EXPECT_FLOAT_EQ(corner.y, 200);
    const Vec2 back = child->convertToNodeSpace(Vec2(140, 240));
    EXPECT_FLOAT_EQ(back.x, 30);
    EXPECT_FLOAT_EQ(back.y, 20);

    // Clockwise on screen: +90 turns the x axis to point down.
    child->setRotation(90);
    const Vec2 tip = child->convertToWorldSpace(Vec2(40, 10));
    EXPECT_NEAR(tip.x, 120, 1e-3f);
    EXPECT_NEAR(tip.y, 180, 1e-3f);
}

TEST_F(SceneGraphTest, LayersArePlacedByTheirCornerAndScaleAboutTheirCentre) {
    Layer* layer = Layer::create();
    EXPECT_EQ(layer->getContentSize(), Size(640, 1136));
    layer->setPosition(10, 0);
    EXPECT_EQ(layer->convertToWorldSpace(Vec2(0, 0)), Vec2(10, 0));
    layer->setPosition(0, 0);
    layer->setScale(0.5f);
    const Vec2 centre = layer->convertToWorldSpace(Vec2(320, 568));
    EXPECT_FLOAT_EQ(centre.x, 320);
    EXPECT_FLOAT_EQ(centre.y, 568);
    EXPECT_EQ(layer->convertToWorldSpace(Vec2(0, 0)), Vec2(160, 284));

    ColorLayer* strip = ColorLayer::create(Color4B(26, 26, 26, 255), 640, 100);
    EXPECT_EQ(strip->getContentSize(), Size(640, 100));
    EXPECT_EQ(strip->getColor(), (Color3B{26, 26, 26}));
    ColorLayer* dim = ColorLayer::create(Color4B(0, 0, 0, 180));
    EXPECT_EQ(dim->getOpacity(), 180);
    EXPECT_EQ(dim->getContentSize(), Size(640, 1136));
}

TEST_F(SceneGraphTest, OpacityAndColourCascadeOnlyWhenAsked) {
    Node* parent = Node::create();
    Node* child = Node::create();
    Node* grandchild = Node::create();
    parent->addChild(child);
    child->addChild(grandchild);
    child->setOpacity(128);
    parent->setOpacity(128);
    EXPECT_EQ(child->getDisplayedOpacity(), 128);  // parent does not cascade yet

    parent->setCascadeOpacityEnabled(true);
    EXPECT_EQ(child->getDisplayedOpacity(), 64);
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 255);  // child does not cascade
    child->setCascadeOpacityEnabled(true);
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 64);
    parent->setOpacity(255);
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 128);

    parent->setCascadeColorEnabled(true);
    parent->setColor(Color3B{255, 0, 128});
    child->setColor(Color3B{128, 255, 255});
    EXPECT_EQ(child->getDisplayedColor(), (Color3B{128, 0, 128}));
    parent->setCascadeColorEnabled(false);
    EXPECT_EQ(child->getDisplayedColor(), (Color3B{128, 255, 255}));

    // A child added later takes the cascade at once.
    Node* late = Node::create();
    late->setOpacity(128);
    child->addChild(late);
    EXPECT_EQ(late->getDisplayedOpacity(), 64);
    EXPECT_TRUE(late->isVisibleInTree());
    parent->setVisible(false);
    EXPECT_FALSE(late->isVisibleInTree());
}

TEST_F(SceneGraphTest, EnterAndExitNotices) {
    auto* scene = ProbeScene::create("scene", &journal);
    auto* early = ProbeNode::create("early", &journal);
    scene->addChild(early);
    Director::getInstance()->runWithScene(scene);
    EXPECT_EQ(journal, (Journal{"early enter", "scene enter", "early enterDone", "scene enterDone"}));
    EXPECT_TRUE(early->isRunning());

    journal.clear();
    auto* late = ProbeNode::create("late", &journal);
    early->addChild(late);
    EXPECT_EQ(journal, (Journal{"late enter", "late enterDone"}));

    journal.clear();
    early->removeFromParent();
    app.step(0);
    EXPECT_EQ(journal, (Journal{"late exitStart", "early exitStart", "late exit", "early exit", "early gone", "late gone"}));
}

// A node whose exit, after its own children's, runs `hook`.
class HookedNode : public Node {
public:
    static HookedNode* create(std::function<void()> hook) {
        auto* node = new HookedNode();
        node->hook_ = std::move(hook);
        node->init();
        node->autorelease();
        return node;
    }
    void onExit() override {
        Node::onExit();
        if (hook_) hook_();
    }

private:
    std::function<void()> hook_;
};

TEST_F(SceneGraphTest, AnExitMayRemoveASiblingTheWalkHasNotReached) {
    auto* scene = ProbeScene::create("scene", &journal);
    auto* later = ProbeNode::create("later", &journal);
    later->addChild(ProbeNode::create("inner", &journal));
    scene->addChild(HookedNode::create([later] { later->removeFromParent(); }));
    scene->addChild(later);
    Director::getInstance()->runWithScene(scene);
    app.step(0);  // the parents alone hold them now

    journal.clear();
    Director::getInstance()->replaceScene(Scene::create());
    app.step(0);
    // It leaves once, and the walk goes on past it to the scene.
    EXPECT_EQ(journal, (Journal{"inner exitStart", "later exitStart", "scene exitStart", "inner exitStart",
                                "later exitStart", "inner exit", "later exit", "later gone", "inner gone",
                                "scene exit", "scene gone"}));
}

// Subtree boxes are kept between frames for culling: each change below the
// node asked must show in its next box.
TEST_F(SceneGraphTest, SubtreeBoundsFollowEveryChangeBelow) {
    struct Tree {
        RefPtr<Node> root;
        Node *a, *b, *c;
    };
    // root > a at (100, 0) > b: 10 x 10 at a's origin, c: 20 x 20 at (50, 50).
    const auto build = [] {
        Tree t{RefPtr<Node>(Node::create()), Node::create(), Node::create(), Node::create()};
        t.a->setPosition(100, 0);
        t.b->setContentSize(Size(10, 10));
        t.c->setContentSize(Size(20, 20));
        t.c->setPosition(50, 50);
        t.root->addChild(t.a);
        t.a->addChild(t.b);
        t.a->addChild(t.c);
        return t;
    };
    const auto boundsOf = [](Node* node) {
        Rect r;
        return node->subtreeBounds(AffineTransform::identity(), r) ? r : Rect(-1, -1, -1, -1);
    };
    struct Case {
        const char* change;
        std::function<void(Tree&)> apply;
        Rect expected;
    };
    const std::vector<Case> cases = {
        {"nothing", [](Tree&) {}, Rect(100, 0, 70, 70)},
        {"a grandchild moves", [](Tree& t) { t.c->setPosition(0, 100); }, Rect(100, 0, 20, 120)},
        {"a grandchild grows", [](Tree& t) { t.b->setContentSize(Size(100, 10)); }, Rect(100, 0, 100, 70)},
        {"a grandchild's anchor", [](Tree& t) { t.c->setAnchorPoint(Vec2(0.5f, 0.5f)); }, Rect(100, 0, 60, 60)},
        {"a child scales", [](Tree& t) { t.a->setScale(2); }, Rect(100, 0, 140, 140)},
        {"a child turns", [](Tree& t) { t.a->setRotation(90); }, Rect(100, -70, 70, 70)},
        {"a node joins deep down",
         [](Tree& t) {
             Node* d = Node::create();
             d->setContentSize(Size(10, 10));
             d->setPosition(-200, 0);
             t.b->addChild(d);
         },
         Rect(-100, 0, 270, 70)},
        {"the farthest one leaves", [](Tree& t) { t.a->removeChild(t.c); }, Rect(100, 0, 10, 10)},
        {"the node itself gets a size", [](Tree& t) { t.root->setContentSize(Size(5, 5)); }, Rect(0, 0, 170, 70)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        Tree tree = build();
        boundsOf(tree.root.get());  // computed and kept
        c.apply(tree);
        const Rect r = boundsOf(tree.root.get());
        EXPECT_NEAR(r.origin.x, c.expected.origin.x, 1e-3f);
        EXPECT_NEAR(r.origin.y, c.expected.origin.y, 1e-3f);
        EXPECT_NEAR(r.size.width, c.expected.size.width, 1e-3f);
        EXPECT_NEAR(r.size.height, c.expected.size.height, 1e-3f);
    }
    // A subtree without any size has no box, until something in it gets one.
    Node* empty = Node::create();
    Node* inner = Node::create();
    empty->addChild(inner);
    Rect none;
    EXPECT_FALSE(empty->subtreeBounds(AffineTransform::identity(), none));
    inner->setContentSize(Size(3, 4));
    EXPECT_EQ(boundsOf(empty), Rect(0, 0, 3, 4));
}

}  // namespace
