// What keeps a long session lean: device textures and render targets used
// again, the picture cache's eviction and its pages' room reused, and runs
// of non-overlapping draws grouped by texture.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/Director.h"
#include "engine/app/HeadlessApp.h"
#include "engine/render/ClippingNode.h"
#include "engine/render/NodeGrid.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/ui/GatherPictures.h"
#include "support/RenderTestSupport.h"

namespace engine {
namespace {

// The null device, counting what is made and keeping the order of draws.
class CountingDevice : public NullRenderDevice {
public:
    using NullRenderDevice::NullRenderDevice;
    DeviceTexture createTexture(int width, int height, PixelFormat format, const uint8_t* pixels,
                                bool linear) override {
        ++texturesMade;
        return NullRenderDevice::createTexture(width, height, format, pixels, linear);
    }
    DeviceTarget createTarget(DeviceTexture texture, int width, int height) override {
        ++targetsMade;
        return NullRenderDevice::createTarget(texture, width, height);
    }
    void drawTriangles(const DrawState& state, const Vertex*, std::size_t, const uint16_t*, std::size_t) override {
        draws.push_back(state);
    }
    int texturesMade = 0, targetsMade = 0;
    std::vector<DrawState> draws;
};

class RenderSession : public ::testing::Test {
protected:
    void SetUp() override {
        TextureCache::getInstance()->removeAllTextures();
        auto device = std::make_unique<CountingDevice>(640, 1136);
        device_ = device.get();
        Director::getInstance()->setRenderer(std::make_unique<Renderer>(std::move(device)));
        scene_ = Scene::create();
        Director::getInstance()->runWithScene(scene_);
    }
    void TearDown() override {
        TextureCache::getInstance()->setUnusedBudget(std::size_t(16) << 20);
        TextureCache::getInstance()->removeAllTextures();
    }
    std::string picture(const std::string& name, int width, int height, Color4B color = Color4B(255, 0, 0, 255)) {
        return test::writeSolidPicture(app_.getWritablePath(), name, width, height, color);
    }
    // A texture of its own (made in code, so in no atlas page).
    static std::string ownTexture(const std::string& name) {
        TextureCache::getInstance()->addTexture(
            name, Texture2D::createWithImage(Image::generate(8, 8, [](int, int) { return Color4B(0, 0, 255, 255); })));
        return name;
    }
    Renderer& renderer() { return *Director::getInstance()->getRenderer(); }
    // Drops the cache's hold on `name` and frees what nothing else holds.
    static void forget(const std::string& name) {
        TextureCache::getInstance()->removeTextureForKey(name);
        AutoreleasePool::drain();
    }
    void frame() {
        device_->draws.clear();
        app_.step(0.0f);
    }

    HeadlessApp app_;
    CountingDevice* device_ = nullptr;
    Scene* scene_ = nullptr;
};

TEST_F(RenderSession, ATextureGivenBackIsUsedAgainForOneOfItsSizeUntilTheBudgetIsFull) {
    // Screen-sized pictures are textures of their own.
    const std::string first = picture("first.png", 640, 1136), second = picture("second.png", 640, 1136);
    Sprite* shown = Sprite::create(first);
    scene_->addChild(shown);
    frame();
    const int made = device_->texturesMade;
    shown->removeFromParent();
    forget(first);
    scene_->addChild(Sprite::create(second));
    frame();
    EXPECT_EQ(device_->texturesMade, made);

    // Beyond the budget, what was given back is deleted.
    scene_->removeAllChildren();
    forget(second);
    EXPECT_GT(renderer().getRecycledBytes(), 0u);
    const std::size_t alive = device_->liveTextureCount();
    renderer().setRecycleBudget(0);
    EXPECT_EQ(renderer().getRecycledBytes(), 0u);
    EXPECT_LT(device_->liveTextureCount(), alive);
}

TEST_F(RenderSession, ARenderTargetGoesBackWithItsFramebufferForTheNextOfItsSize) {
    const auto drawInto = [&](float width, float height) {
        {
            RefPtr<RenderTexture> target(RenderTexture::create(width, height));
            renderer().beginFrame(Size(640, 1136));
            target->begin(renderer());
            target->end(renderer());
            renderer().endFrame();
        }
        AutoreleasePool::drain();
    };
    for (int i = 0; i < 3; ++i) drawInto(200, 100);
    EXPECT_EQ(device_->targetsMade, 1);
    drawInto(100, 100);
    EXPECT_EQ(device_->targetsMade, 2);
}

TEST_F(RenderSession, AGridHasItsTargetWhenItJoinsTheSceneAndAStartingWaveMakesNone) {
    frame();
    NodeGrid* grid = NodeGrid::create();
    grid->addChild(Sprite::create(picture("warped.png", 64, 32)));
    scene_->addChild(grid);
    EXPECT_EQ(device_->targetsMade, 1);
    grid->runAction(Liquid::create(1, Size(4, 4), 1, 5));
    frame();
    frame();
    EXPECT_EQ(device_->targetsMade, 1);
}

TEST_F(RenderSession, EvictionDropsUnusedPicturesLeastRecentlyAskedForFirst) {
    TextureCache* cache = TextureCache::getInstance();
    const std::string held = picture("held.png", 16, 16), old = picture("old.png", 16, 16),
                      recent = picture("recent.png", 16, 16);
    const std::string made = ownTexture("made_in_code");
    scene_->addChild(Sprite::create(held));
    cache->addImage(old);
    cache->addImage(recent);
    cache->addImage(old);  // now the more recent of the two
    cache->addImage(recent);
    AutoreleasePool::drain();
    ASSERT_EQ(cache->unusedBytes(), 2u * 16 * 16 * 4 + 8 * 8 * 4);
    cache->setUnusedBudget(16 * 16 * 4);
    cache->evictUnused();
    EXPECT_NE(cache->getTextureForKey(held), nullptr);
    EXPECT_NE(cache->getTextureForKey(recent), nullptr);
    EXPECT_EQ(cache->getTextureForKey(old), nullptr);
    // A texture made in code could not be read again: it stays.
    EXPECT_NE(cache->getTextureForKey(made), nullptr);
}

TEST_F(RenderSession, AScreenThatGoesLeavesItsPicturesToBeEvicted) {
    TextureCache* cache = TextureCache::getInstance();
    cache->setUnusedBudget(0);
    const std::string only = picture("only_on_the_first.png", 16, 16), both = picture("on_both.png", 16, 16);
    scene_->addChild(Sprite::create(only));
    scene_->addChild(Sprite::create(both));
    frame();
    Scene* next = Scene::create();
    next->addChild(Sprite::create(both));
    Director::getInstance()->replaceScene(next);
    // Still shown until the frame that changes the screen.
    EXPECT_NE(cache->getTextureForKey(only), nullptr);
    frame();
    EXPECT_EQ(cache->getTextureForKey(only), nullptr);
    EXPECT_NE(cache->getTextureForKey(both), nullptr);
}

TEST_F(RenderSession, RoomLeftInAPageIsUsedAgain) {
    TextureCache* cache = TextureCache::getInstance();
    const auto place = [](const Texture2D* texture) { return texture->uvFor(Rect(0, 0, 1, 1)).origin; };
    // A hole between two pictures of a shelf takes the next one of its size.
    const std::string a = picture("a.png", 100, 100), b = picture("b.png", 100, 100), c = picture("c.png", 100, 100),
                      d = picture("d.png", 100, 100);
    Texture2D* first = cache->addImage(a);
    const Vec2 hole = place(cache->addImage(b));
    cache->addImage(c);
    forget(b);
    Texture2D* filling = cache->addImage(d);
    EXPECT_EQ(filling->getPage(), first->getPage());
    EXPECT_EQ(place(filling), hole);

    // Room at a shelf's end comes back: pictures that come and go one after
    // another never need a second page (four of them fill one).
    const Texture2D* page = first->getPage();
    for (int i = 0; i < 8; ++i) {
        const std::string name = picture("large_" + std::to_string(i) + ".png", 500, 500);
        Texture2D* loaded = cache->addImage(name);
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(loaded->getPage(), page) << i;
        forget(name);
    }
    // A page whose pictures all went takes shelves of any height again.
    for (const std::string& name : {a, c, d}) forget(name);
    const std::string wide = picture("wide.png", 1000, 200), tall = picture("tall.png", 200, 1000);
    ASSERT_NE(cache->addImage(wide), nullptr);
    EXPECT_EQ(cache->addImage(wide)->getPage(), page);
    forget(wide);
    ASSERT_NE(cache->addImage(tall), nullptr);
    EXPECT_EQ(cache->addImage(tall)->getPage(), page);
}

TEST_F(RenderSession, FullPagesMakeRoomFromPicturesNotAskedForSinceTheLastSceneChange) {
    TextureCache* cache = TextureCache::getInstance();
    // Four of these fill a page.
    std::vector<std::string> names;
    for (int i = 0; i < 9; ++i) names.push_back(picture("quarter_" + std::to_string(i) + ".png", 500, 500));
    const Texture2D* firstPage = nullptr;
    for (int i = 0; i < 4; ++i) firstPage = cache->addImage(names[i])->getPage();
    AutoreleasePool::drain();
    // Asked for just now: a caller may hold them, so a new page opens.
    const Texture2D* secondPage = cache->addImage(names[4])->getPage();
    EXPECT_NE(secondPage, firstPage);
    for (int i = 0; i < 4; ++i) EXPECT_NE(cache->getTextureForKey(names[i]), nullptr) << i;
    cache->evictUnused();  // within the budget: nothing goes, but a scene has changed
    for (int i = 5; i < 8; ++i) EXPECT_EQ(cache->addImage(names[i])->getPage(), secondPage) << i;
    AutoreleasePool::drain();
    // Both pages full: the pictures from before the change give up their room.
    EXPECT_EQ(cache->addImage(names[8])->getPage(), firstPage);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(cache->getTextureForKey(names[i]), nullptr) << i;
    for (int i = 5; i < 8; ++i) EXPECT_NE(cache->getTextureForKey(names[i]), nullptr) << i;
}

TEST_F(RenderSession, PicturesShownTogetherAreGatheredOntoOnePage) {
    TextureCache* cache = TextureCache::getInstance();
    const std::string small = picture("small.png", 8, 8), large = picture("large.png", 300, 300);
    Sprite* first = Sprite::create(small);
    // Four of these fill the first page, so the large picture opens a second.
    std::vector<RefPtr<Texture2D>> fillers;
    for (int i = 0; i < 4; ++i) fillers.emplace_back(cache->addImage(picture("fill_" + std::to_string(i) + ".png", 500, 500)));
    Sprite* second = Sprite::create(large);
    ASSERT_NE(first->getTexture()->getPage(), second->getTexture()->getPage());
    Node* screen = Node::create();
    screen->addChild(first);
    screen->addChild(second);
    scene_->addChild(screen);
    const Texture2D* before = first->getTexture();

    gatherPictures(screen);
    EXPECT_EQ(first->getTexture()->getPage(), second->getTexture()->getPage());
    EXPECT_NE(first->getTexture(), before);
    EXPECT_EQ(first->getTexture()->getContentSize(), Size(8, 8));
    // The copy is what the cache gives out now.
    EXPECT_EQ(cache->addImage(small), first->getTexture());
    frame();
    EXPECT_EQ(device_->draws.size(), 1u);
}

TEST_F(RenderSession, ARunInAnyOrderDrawsOncePerTextureAndKeepsAClipInOrder) {
    const std::string red = picture("red.png", 8, 8), blue = ownTexture("own_blue");
    Node* list = Node::create();
    scene_->addChild(list);
    for (int i = 0; i < 4; ++i) {
        Sprite* cell = Sprite::create(i % 2 ? blue : red);
        cell->setPosition(20 + 20 * i, 20);
        list->addChild(cell);
    }
    frame();
    EXPECT_EQ(device_->draws.size(), 4u);
    list->setChildrenDrawInAnyOrder(true);
    frame();
    EXPECT_EQ(device_->draws.size(), 2u);

    // Mask, content and erase still follow one another, between the groups.
    Sprite* mask = Sprite::create(red);
    ClippingNode* clip = ClippingNode::create(mask);
    clip->addChild(Sprite::create(blue));
    clip->setPosition(200, 20);
    list->addChild(clip);
    frame();
    std::vector<StencilOp> ops;
    for (const DrawState& draw : device_->draws) ops.push_back(draw.stencil.op);
    const std::vector<StencilOp> expected = {StencilOp::Off, StencilOp::Off, StencilOp::WriteIncrement,
                                             StencilOp::TestEqual, StencilOp::WriteDecrement};
    EXPECT_EQ(ops, expected);
}

}  // namespace
}  // namespace engine
