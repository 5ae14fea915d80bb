// Batching and statistics on the null device, and texture loading headless.
#include <gtest/gtest.h>

#include <vector>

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
        // Whatever tests before left cached, each case counts its own pictures.
        TextureCache::getInstance()->removeAllTextures();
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
    // Textures of their own (made in code, so in no atlas page).
    auto solid = [](const std::string& name, Color4B color) {
        TextureCache::getInstance()->addTexture(name, Texture2D::createWithImage(Image::generate(8, 8, [&](int, int) {
            return color;
        })));
        return name;
    };
    const std::string red = solid("own_red", Color4B(255, 0, 0, 255)), blue = solid("own_blue", Color4B(0, 0, 255, 255));
    add(red);
    add(blue);
    add(red);
    const RenderStats& stats = frame();
    EXPECT_EQ(stats.drawCalls, 3u);
    EXPECT_EQ(stats.textureBinds, 3u);
}

TEST_F(RenderBatching, SmallPicturesShareAnAtlasPageAndStayPicturesOfTheirOwn) {
    const std::string big = test::writeSolidPicture(app_.getWritablePath(), "big.png", 640, 1136, Color4B(0, 255, 0, 255));
    Sprite* red = add(red_);
    Sprite* blue = add(blue_);
    add(red_);
    EXPECT_EQ(frame().drawCalls, 1u);
    // Each keeps its name, path and size; the page maps them apart.
    EXPECT_NE(red->getTexture(), blue->getTexture());
    EXPECT_EQ(red->getTexture()->getPage(), blue->getTexture()->getPage());
    EXPECT_EQ(red->getTexture()->getPath(), red_);
    EXPECT_EQ(red->getContentSize(), Size(8, 8));
    EXPECT_FALSE(red->getTexture()->uvFor(Rect(0, 0, 8, 8)).intersectsRect(blue->getTexture()->uvFor(Rect(0, 0, 8, 8))));
    // A screen-sized picture is a texture of its own.
    EXPECT_EQ(add(big)->getTexture()->getPage(), nullptr);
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

TEST_F(RenderBatching, AWarpedGridCapturesItsChildrenOnlyWhenTheyDrawDifferently) {
    NodeGrid* grid = NodeGrid::create();
    Sprite* picture = Sprite::create(red_);
    grid->addChild(picture);
    scene_->addChild(grid);
    grid->runAction(Liquid::create(5.0f, Size(32, 24), 5, 5.0f));
    app_.step(1.0f / 60);
    EXPECT_EQ(Director::getInstance()->getRenderer()->getStats().framebufferSwitches, 2u);  // into the target and back
    // The wave moves the mesh only: the capture stands.
    RenderStats stats = frame();
    EXPECT_EQ(stats.framebufferSwitches, 0u);
    EXPECT_EQ(stats.drawCalls, 1u);  // the mesh onto the screen
    // Children that fade, show other texels or move apart are captured again.
    picture->setOpacity(128);
    stats = frame();
    EXPECT_EQ(stats.framebufferSwitches, 2u);
    EXPECT_EQ(stats.drawCalls, 2u);  // the picture into the target, the mesh onto the screen
    picture->setTexture(blue_);
    EXPECT_EQ(frame().framebufferSwitches, 2u);
    Sprite* second = Sprite::create(red_);
    grid->addChild(second);
    EXPECT_EQ(frame().framebufferSwitches, 2u);
    EXPECT_EQ(frame().framebufferSwitches, 0u);
    second->setPosition(4, 0);
    EXPECT_EQ(frame().framebufferSwitches, 2u);
    EXPECT_EQ(frame().framebufferSwitches, 0u);
    grid->stopAllActions();
    EXPECT_FALSE(grid->isGridActive());
    EXPECT_EQ(frame().framebufferSwitches, 0u);
}

TEST_F(RenderBatching, QuadsOutsideTheScreenOrTheScissorAreDropped) {
    // What a walk sends: what stands still is kept whole, dropped nothing.
    Director::getInstance()->getRenderer()->setKeepsSubtrees(false);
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


TEST_F(RenderBatching, ListsAndClippedAreasVisitOnlyTheChildrenInView) {
    // What a walk visits: a subtree that stands still is kept whole, culled nothing.
    Director::getInstance()->getRenderer()->setKeepsSubtrees(false);
    // Cells 8 high every 100 in a 100-high view: one in view at a time.
    ScrollView* list = ScrollView::create();
    list->setContentSize(Size(100, 100));
    list->setInnerContainerSize(Size(100, 1000));
    std::vector<test::CountingSprite*> cells;
    for (int i = 0; i < 10; ++i) {
        Node* cell = Node::create();  // no size of its own: its picture gives its bounds
        cell->setPosition(50, 50 + 100 * i);
        test::CountingSprite* picture = test::CountingSprite::create(red_, Size(8, 8));
        cell->addChild(picture);
        list->addChild(cell);
        cells.push_back(picture);
    }
    scene_->addChild(list);
    frame();
    list->setContentOffset(Vec2(0, -400));
    frame();
    std::vector<int> draws;
    for (test::CountingSprite* cell : cells) draws.push_back(cell->draws);
    EXPECT_EQ(draws, (std::vector<int>{1, 0, 0, 0, 1, 0, 0, 0, 0, 0}));
    // A cell out of view whose picture moves into the view is drawn: the box kept for it follows.
    cells[9]->setPosition(0, -500);
    frame();
    EXPECT_EQ(cells[9]->draws, 1);

    // A clipping node skips what lies outside its stencil, unless inverted.
    ClippingNode* clip = ClippingNode::create(Sprite::create(red_));
    clip->setPosition(300, 300);
    test::CountingSprite* inside = test::CountingSprite::create(red_, Size(8, 8));
    test::CountingSprite* outside = test::CountingSprite::create(red_, Size(8, 8));
    outside->setPosition(200, 0);
    clip->addChild(inside);
    clip->addChild(outside);
    scene_->addChild(clip);
    frame();
    EXPECT_EQ(inside->draws, 1);
    EXPECT_EQ(outside->draws, 0);
    clip->setInverted(true);
    frame();
    EXPECT_EQ(outside->draws, 1);
}

TEST_F(RenderBatching, LargeOpaqueQuadsAreDrawnWithoutBlending) {
    struct Case {
        const char* name;
        Color4B layer;
        Size size;
        unsigned unblended;
    };
    const Case cases[] = {
        {"OpaqueFullScreen", Color4B(10, 20, 30, 255), Size(640, 1136), 1},
        {"Translucent", Color4B(10, 20, 30, 128), Size(640, 1136), 0},
        {"OpaqueButSmall", Color4B(10, 20, 30, 255), Size(100, 100), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scene_->removeAllChildren();
        scene_->addChild(ColorLayer::create(c.layer, c.size.width, c.size.height));
        EXPECT_EQ(frame().unblendedQuads, c.unblended);
    }
    // A picture with one translucent texel anywhere blends however large it is drawn.
    struct Picture {
        const char* name;
        int width, height;
        int hole;  // the texel (row by row) that is not opaque; -1: none
        unsigned unblended;
    };
    const Picture pictures[] = {
        {"FirstTexel", 2, 2, 0, 0},
        {"SecondOfAPair", 2, 2, 1, 0},
        {"LastOfAnOddCount", 3, 1, 2, 0},
        {"AllOpaqueOddCount", 3, 1, -1, 1},
    };
    for (const Picture& c : pictures) {
        SCOPED_TRACE(c.name);
        scene_->removeAllChildren();
        Image image = Image::generate(c.width, c.height, [&](int x, int y) {
            return y * c.width + x == c.hole ? Color4B(9, 9, 9, 254) : Color4B(9, 9, 9, 255);
        });
        Sprite* picture = Sprite::createWithTexture(Texture2D::createWithImage(std::move(image)));
        picture->setScale(600);
        picture->setPosition(320, 568);
        scene_->addChild(picture);
        EXPECT_EQ(frame().unblendedQuads, c.unblended);
    }
}

TEST_F(RenderBatching, PicturesSaveAsPngAndReadBackTheSamePixels) {
    // A small picture deflates in one piece, a screen-sized one in slices on several threads.
    for (int side : {16, 700}) {
        SCOPED_TRACE(side);
        const Image written = Image::generate(side, side, [](int x, int y) {
            return Color4B(uint8_t(x * 7), uint8_t(y * 3), uint8_t((x ^ y) & 0xff), uint8_t(x % 2 ? 255 : 128));
        });
        const std::string path = app_.getWritablePath() + "saved.png";
        ASSERT_TRUE(written.savePNG(path));
        Image read;
        ASSERT_TRUE(read.decode(FileUtils::getInstance()->getStringFromFile(path)));
        EXPECT_EQ(read.width, side);
        EXPECT_TRUE(read.rgba == written.rgba);
    }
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
