// What the drawing keeps from one frame to the next (the last frame shown
// again while nothing changed, cached vertices) never shows a stale picture:
// after each kind of change the frame equals one drawn afresh.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/action/Actions.h"
#include "engine/app/Director.h"
#include "engine/app/HeadlessApp.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/ClippingNode.h"
#include "engine/render/NineSliceSprite.h"
#include "engine/render/NodeGrid.h"
#include "engine/render/ProgressBar.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/text/Label.h"
#include "engine/ui/Button.h"
#include "support/RenderTestSupport.h"

namespace engine {
namespace {

struct Draw {
    DrawState state;
    std::vector<Vertex> vertices;
    std::vector<uint16_t> indices;
    bool operator==(const Draw& other) const {
        if (!(state == other.state) || indices != other.indices || vertices.size() != other.vertices.size()) return false;
        for (std::size_t i = 0; i < vertices.size(); ++i) {
            const Vertex &a = vertices[i], &b = other.vertices[i];
            // Kept quads that follow a move by a shift may differ from fresh ones in the last bits.
            const bool samePlace = std::abs(a.position.x - b.position.x) < 1e-3f && std::abs(a.position.y - b.position.y) < 1e-3f;
            if (!(samePlace && a.color == b.color && a.texCoord == b.texCoord)) return false;
        }
        return true;
    }
};
using Frame = std::vector<Draw>;

// Keeps the draws of the last frame.
class FrameDevice : public NullRenderDevice {
public:
    FrameDevice() : NullRenderDevice(640, 1136) {}
    void clear(const Color4F&, bool, bool, const PixelRect*) override {
        if (!inFrame_) frame.clear();
        inFrame_ = true;
    }
    void drawTriangles(const DrawState& state, const Vertex* vertices, std::size_t vertexCount,
                       const uint16_t* indices, std::size_t indexCount) override {
        frame.push_back({state, {vertices, vertices + vertexCount}, {indices, indices + indexCount}});
    }
    void present() override { inFrame_ = false; }
    Frame frame;

private:
    bool inFrame_ = false;
};

// A sprite that counts how often it is asked to draw.
class CountingSprite : public Sprite {
public:
    static CountingSprite* create(const std::string& name) {
        auto* sprite = new CountingSprite();
        return autoreleaseIfBuilt(sprite, sprite->initWithTexture(TextureCache::getInstance()->addImage(name),
                                                                  Rect(0, 0, 40, 30)));
    }
    void draw(Renderer& renderer, const AffineTransform& transform) override {
        ++draws;
        Sprite::draw(renderer, transform);
    }
    int draws = 0;
};

// A small screen of every kind of node whose drawing is kept.
class KeptFrames : public ::testing::Test {
protected:
    void SetUp() override {
        TextureCache::getInstance()->removeAllTextures();
        auto device = std::make_unique<FrameDevice>();
        device_ = device.get();
        Director::getInstance()->setRenderer(std::make_unique<Renderer>(std::move(device)));
        FileUtils::getInstance()->setAssetRoot(CONTRIO_RESOURCES_DIR);
        FileUtils::getInstance()->addSearchPath("fonts");
        const std::string folder = app_.getWritablePath();
        red_ = test::writeSolidPicture(folder, "red.png", 40, 30, Color4B(255, 0, 0, 255));
        blue_ = test::writeSolidPicture(folder, "blue.png", 40, 30, Color4B(0, 0, 255, 255));

        scene_ = Scene::create();
        group_ = Node::create();
        group_->setPosition(100, 200);
        sprite_ = CountingSprite::create(red_);
        sprite_->setPosition(10, 10);
        group_->addChild(sprite_);
        label_ = Label::createWithTTF("Kept", "rounded-mplus-1m-bold.ttf", 30);
        label_->setPosition(200, 40);
        group_->addChild(label_);
        bar_ = ProgressBar::create(blue_);
        bar_->setPercentage(50);
        bar_->setPosition(300, 300);
        scene_->addChild(bar_);
        slice_ = NineSliceSprite::create(blue_);
        slice_->setContentSize(Size(80, 60));
        slice_->setPosition(400, 600);
        scene_->addChild(slice_);
        button_ = Button::create(red_, blue_);
        button_->setPosition(500, 800);
        scene_->addChild(button_);
        clip_ = ClippingNode::create(Sprite::create(red_));
        clip_->setPosition(320, 1000);
        clip_->addChild(Sprite::create(blue_));
        scene_->addChild(clip_);
        scene_->addChild(group_);
        Director::getInstance()->runWithScene(scene_);
    }
    void TearDown() override { TextureCache::getInstance()->removeAllTextures(); }

public:
    const Frame& frame(float dt = 0.0f) {
        app_.step(dt);
        return device_->frame;
    }
    // The next frame drawn from the scene, whatever was kept.
    const Frame& freshFrame() {
        noteVisualChange();
        return frame();
    }

    HeadlessApp app_;
    FrameDevice* device_ = nullptr;
    std::string red_, blue_;
    Scene* scene_ = nullptr;
    Node* group_ = nullptr;
    CountingSprite* sprite_ = nullptr;
    Label* label_ = nullptr;
    ProgressBar* bar_ = nullptr;
    NineSliceSprite* slice_ = nullptr;
    Button* button_ = nullptr;
    ClippingNode* clip_ = nullptr;
};

TEST_F(KeptFrames, AScreenThatStandsStillIsShownAgainWithoutWalkingIt) {
    const Frame first = frame();
    ASSERT_FALSE(first.empty());
    const int drawsBefore = sprite_->draws;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(frame(1.0f / 60), first);
    EXPECT_EQ(sprite_->draws, drawsBefore);
    EXPECT_EQ(Director::getInstance()->getRenderer()->getStats().drawCalls, first.size());
    // A timer that changes nothing keeps it still.
    scene_->runAction(DelayTime::create(5));
    EXPECT_EQ(frame(1.0f / 60), first);
    EXPECT_EQ(sprite_->draws, drawsBefore);
}

struct Change {
    const char* name;
    std::function<void(KeptFrames&)> apply;
};

void PrintTo(const Change& change, std::ostream* out) { *out << change.name; }

class KeptFramesAfterChange : public KeptFrames, public ::testing::WithParamInterface<Change> {};

TEST_P(KeptFramesAfterChange, TheNextFrameShowsTheChange) {
    const Frame before = frame();
    frame();
    GetParam().apply(*this);
    const Frame after = frame(1.0f / 60);
    EXPECT_FALSE(after == before) << "the change shows nowhere";
    EXPECT_EQ(after, freshFrame()) << "a kept frame or cache went stale";
    // And what follows the change is kept again, still right.
    EXPECT_EQ(frame(), after);
}

INSTANTIATE_TEST_SUITE_P(
    EveryKind, KeptFramesAfterChange,
    ::testing::Values(
        Change{"NodeMoved", [](KeptFrames& f) { f.sprite_->setPosition(30, 40); }},
        Change{"NodeMovedByAnAction", [](KeptFrames& f) { f.sprite_->runAction(MoveBy::create(1, Vec2(60, 0))); }},
        Change{"ParentScaled", [](KeptFrames& f) { f.group_->setScale(1.5f); }},
        Change{"ParentScaledUpMuch", [](KeptFrames& f) { f.group_->setScale(5.0f); }},
        Change{"ParentScaledDown", [](KeptFrames& f) { f.group_->setScale(0.25f); }},
        Change{"ParentRotated", [](KeptFrames& f) { f.group_->setRotation(30); }},
        Change{"LabelColour", [](KeptFrames& f) { f.label_->setTextColor(Color4B(0, 255, 0, 255)); }},
        Change{"LabelText", [](KeptFrames& f) { f.label_->setString("Kapt"); }},
        Change{"LabelParentMoved", [](KeptFrames& f) { f.group_->setPosition(110, 200); }},
        Change{"LabelLetterHidden", [](KeptFrames& f) { f.label_->getLetter(1)->setVisible(false); }},
        Change{"LabelLetterTinted", [](KeptFrames& f) { f.label_->getLetter(2)->setColor(Color3B{255, 0, 0}); }},
        Change{"ParentFadedWithCascade",
               [](KeptFrames& f) {
                   f.group_->setCascadeOpacityEnabled(true);
                   f.group_->setOpacity(128);
               }},
        Change{"NodeTinted", [](KeptFrames& f) { f.sprite_->setColor(Color3B{0, 255, 0}); }},
        Change{"NodeHidden", [](KeptFrames& f) { f.sprite_->setVisible(false); }},
        Change{"ChildAdded", [](KeptFrames& f) { f.group_->addChild(Sprite::create(f.blue_)); }},
        Change{"ChildRemoved", [](KeptFrames& f) { f.sprite_->removeFromParent(); }},
        Change{"ZOrderChanged", [](KeptFrames& f) { f.group_->setLocalZOrder(-1); }},
        Change{"PictureChanged", [](KeptFrames& f) { f.sprite_->setTexture(f.blue_); }},
        Change{"PictureFlipped", [](KeptFrames& f) { f.sprite_->setFlippedX(true); }},
        Change{"BarFilled", [](KeptFrames& f) { f.bar_->setPercentage(80); }},
        Change{"SliceResized", [](KeptFrames& f) { f.slice_->setContentSize(Size(120, 60)); }},
        Change{"ButtonPressedLook",
               [](KeptFrames& f) {
                   const Vec2 centre = f.button_->convertToWorldSpace(Vec2(20, 15));
                   Director::getInstance()->queueTouch(TouchPhase::Began, 0, centre);
               }},
        Change{"ClipInverted", [](KeptFrames& f) { f.clip_->setInverted(true); }},
        Change{"SceneReplaced",
               [](KeptFrames& f) {
                   Scene* next = Scene::create();
                   next->addChild(Sprite::create(f.blue_));
                   Director::getInstance()->replaceScene(next);
               }},
        Change{"OverlaySet",
               [](KeptFrames& f) {
                   Sprite* overlay = Sprite::create(f.blue_);
                   overlay->setPosition(50, 50);
                   Director::getInstance()->setOverlay(overlay);
               }}),
    [](const ::testing::TestParamInfo<Change>& info) { return std::string(info.param.name); });

TEST_F(KeptFrames, AFrameThatDrewIntoATargetIsNotShownAgain) {
    NodeGrid* grid = NodeGrid::create();
    grid->addChild(Sprite::create(red_));
    grid->setGridWave(Size(2, 2), std::vector<float>(3), std::vector<float>(3));
    scene_->addChild(grid);
    frame();
    Renderer& renderer = *Director::getInstance()->getRenderer();
    EXPECT_FALSE(renderer.repeatKeptFrame(Size(640, 1136)));
    // A frame of the same scene without one can be.
    grid->removeFromParent();
    frame();
    EXPECT_TRUE(renderer.repeatKeptFrame(Size(640, 1136)));
    // Not under another frame size.
    EXPECT_FALSE(renderer.repeatKeptFrame(Size(320, 568)));
}

}  // namespace
}  // namespace engine
