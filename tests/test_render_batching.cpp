// Batching and statistics on the null device, and texture loading headless.
#include <gtest/gtest.h>

#include "engine/app/Director.h"
#include "engine/app/HeadlessApp.h"
#include "engine/render/ClippingNode.h"
#include "engine/render/NineSliceSprite.h"
#include "engine/render/NodeGrid.h"
#include "engine/render/ProgressBar.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ScrollView.h"
#include "support/RenderTestSupport.h"

namespace engine {
namespace {

class RenderBatching : public ::testing::Test {
protected:
    void SetUp() override {
        Director::getInstance()->setRenderer(std::make_unique<Renderer>());
        red_ = test::writeSolidPicture(app_.getWritablePath(), "red.png", 8, 8, Color4B(255, 0, 0, 255));
        blue_ = test::writeSolidPicture(app_.getWritablePath(), "blue.png", 8, 8, Color4B(0, 0, 255, 255));
        scene_ = Scene::create();
        Director::getInstance()->runWithScene(scene_);
    }
    void TearDown() override { TextureCache::getInstance()->removeAllTextures(); }

    Sprite* add(const std::string& picture) {
        Sprite* sprite = Sprite::create(picture);
        scene_->addChild(sprite);
        return sprite;
    }
    const RenderStats& frame() {
        app_.step(0.0f);
        return Director::getInstance()->getRenderer()->getStats();
    }

    HeadlessApp app_;
    std::string red_, blue_;
    Scene* scene_ = nullptr;
};

TEST_F(RenderBatching, ConsecutiveDrawsOfOneTextureShareADrawCall) {
    add(red_);
    add(red_);
    const RenderStats& stats = frame();
    EXPECT_EQ(stats.drawCalls, 1u);
    EXPECT_EQ(stats.textureBinds, 1u);
    EXPECT_EQ(stats.quads, 2u);
}

TEST_F(RenderBatching, ATextureChangeBetweenDrawsSplitsTheBatch) {
    add(red_);
    add(blue_);
    add(red_);
    const RenderStats& stats = frame();
    EXPECT_EQ(stats.drawCalls, 3u);
    EXPECT_EQ(stats.textureBinds, 3u);
}

TEST_F(RenderBatching, BlendChangeSplitsTheBatch) {
    add(red_);
    add(red_)->setBlendFunc(BlendFunc::ADDITIVE);
    EXPECT_EQ(frame().drawCalls, 2u);
}

TEST_F(RenderBatching, AClipDrawsMaskContentAndEraseSeparately) {
    Sprite* mask = Sprite::create(red_);
    ClippingNode* clip = ClippingNode::create(mask);
    clip->addChild(Sprite::create(red_));
    clip->addChild(Sprite::create(red_));
    scene_->addChild(clip);
    add(red_);
    const RenderStats& stats = frame();
    // mask, both children in one call, erase, then the sprite after the clip.
    EXPECT_EQ(stats.drawCalls, 4u);
    EXPECT_EQ(stats.textureBinds, 1u);
}

TEST_F(RenderBatching, AWarpedGridDrawsThroughItsOwnTarget) {
    NodeGrid* grid = NodeGrid::create();
    grid->addChild(Sprite::create(red_));
    scene_->addChild(grid);
    grid->runAction(Liquid::create(5.0f, Size(32, 24), 5, 5.0f));
    app_.step(1.0f / 60);
    const RenderStats& stats = frame();
    EXPECT_EQ(stats.framebufferSwitches, 2u);  // into the grid's target and back
    EXPECT_EQ(stats.drawCalls, 2u);            // the picture into the target, the mesh onto the screen
    grid->stopAllActions();
    EXPECT_FALSE(grid->isGridActive());
    EXPECT_EQ(frame().framebufferSwitches, 0u);
}

TEST_F(RenderBatching, QuadsOutsideTheScreenOrTheScissorAreDropped) {
    add(red_)->setPosition(-50, 500);    // left of the screen
    add(red_)->setPosition(320, 1200);   // above it
    ScrollView* view = ScrollView::create();
    view->setContentSize(Size(100, 100));
    view->setInnerContainerSize(Size(100, 400));
    Sprite* hidden = Sprite::create(red_);
    hidden->setPosition(50, 300);  // inside the list, outside its view
    view->addChild(hidden);
    scene_->addChild(view);
    EXPECT_EQ(frame().quads, 0u);
    hidden->setPosition(50, 50);
    EXPECT_EQ(frame().quads, 1u);
}

TEST_F(RenderBatching, GlyphsRasterisedBetweenFramesCountInTheNextFrame) {
    Renderer* renderer = Director::getInstance()->getRenderer();
    renderer->countGlyphsRasterised(3);
    EXPECT_EQ(frame().glyphsRasterised, 3u);
    EXPECT_EQ(frame().glyphsRasterised, 0u);
    EXPECT_EQ(renderer->getTotals().glyphsRasterised, 3u);
}

TEST_F(RenderBatching, PicturesKnowTheirSizeWithoutADevice) {
    const std::string wide = test::writeSolidPicture(app_.getWritablePath(), "wide.png", 30, 10, Color4B());
    Sprite* sprite = Sprite::create(wide);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getContentSize(), Size(30, 10));
    EXPECT_EQ(TextureCache::getInstance()->addImage(wide), sprite->getTexture());
}

TEST_F(RenderBatching, MissingOrBrokenPicturesGiveAnEmptyNodeThatDrawsNothing) {
    const std::string broken = app_.getWritablePath() + "broken.png";
    FileUtils::getInstance()->writeStringToFile("not a png", broken);
    std::vector<Node*> empties = {Sprite::create("no_such_picture.png"), Sprite::create(broken),
                                  Sprite::create("no_such_picture.png", Rect(0, 0, 4, 4)),
                                  NineSliceSprite::create("no_such_picture.png"),
                                  ProgressBar::create("no_such_picture.png")};
    for (Node* empty : empties) {
        ASSERT_NE(empty, nullptr);
        EXPECT_EQ(empty->getContentSize(), Size());
        scene_->addChild(empty);
    }
    EXPECT_EQ(frame().quads, 0u);
    EXPECT_EQ(TextureCache::getInstance()->size(), 0u);
}

}  // namespace
}  // namespace engine
