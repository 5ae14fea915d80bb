// What the GL renderer puts on screen, read back from the offscreen driver:
// pixels where they matter, not whole-image goldens.
#include <gtest/gtest.h>

#include <numbers>

#include <cmath>
#include <functional>

#include "engine/app/Director.h"
#include "engine/app/HeadlessApp.h"
#include "engine/render/ClippingNode.h"
#include "engine/render/NodeGrid.h"
#include "engine/render/ProgressBar.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transition.h"
#include "engine/ui/ScrollView.h"
#include "support/RenderTestSupport.h"

namespace engine {
namespace {

constexpr Color4B kBlack(0, 0, 0, 255);
constexpr Color4B kWhite(255, 255, 255, 255);
constexpr Color4B kRed(255, 0, 0, 255);
constexpr Color4B kBlue(0, 0, 255, 255);

// A frame of the design size (640 x 1136 pixels) unless a test asks for another.
class RenderPixels : public ::testing::Test {
protected:
    void start(int frameWidth = 640, int frameHeight = 1136) {
        app_ = std::make_unique<HeadlessApp>(Size(float(frameWidth), float(frameHeight)));
        if (!test::useGLRenderer(frameWidth, frameHeight)) GTEST_SKIP() << "no GL on the offscreen driver";
        scene_ = Scene::create();
        Director::getInstance()->runWithScene(scene_);
    }
    void TearDown() override {
        TextureCache::getInstance()->removeAllTextures();
        app_.reset();
    }
    std::string folder() const { return app_->getWritablePath(); }
    // The pixel at design point (x, y) on a frame of design size.
    static Color4B at(const Image& frame, int x, int y) { return frame.pixel(x, frame.height - 1 - y); }
    void background(Color4B color) { scene_->addChild(ColorLayer::create(color)); }

    std::unique_ptr<HeadlessApp> app_;
    Scene* scene_ = nullptr;
};

TEST_F(RenderPixels, ShowAllLeavesBlackBarsAroundTheDesignArea) {
    struct Case {
        int width, height;
        Vec2 bar, inside;
    };
    // Wider frame: bars left and right; taller frame: bars top and bottom.
    const Case cases[] = {{800, 1136, {40, 568}, {400, 568}}, {640, 1300, {320, 40}, {320, 650}}};
    for (const Case& c : cases) {
        start(c.width, c.height);
        if (IsSkipped()) return;
        background(kRed);
        const Image frame = test::drawFrame();
        ASSERT_EQ(frame.width, c.width);
        EXPECT_TRUE(test::near(frame.pixel(int(c.bar.x), int(c.bar.y)), kBlack)) << c.width << "x" << c.height;
        EXPECT_TRUE(test::near(frame.pixel(c.width - 1 - int(c.bar.x), c.height - 1 - int(c.bar.y)), kBlack));
        EXPECT_TRUE(test::near(frame.pixel(int(c.inside.x), int(c.inside.y)), kRed));
        TearDown();
    }
}

TEST_F(RenderPixels, AtlasNeighboursDoNotBleedAndTheirPageSurvivesANewDevice) {
    start();
    if (IsSkipped()) return;
    background(kWhite);
    // Two small pictures land side by side in one page; scaled up with linear
    // filtering, each edge must still show its own colour only.
    auto place = [&](const char* name, Color4B color, Vec2 at) {
        Sprite* sprite = Sprite::create(test::writeSolidPicture(folder(), name, 4, 4, color));
        sprite->setScale(25);
        sprite->setPosition(at);
        scene_->addChild(sprite);
        return sprite;
    };
    Sprite* red = place("red.png", kRed, Vec2(200, 568));
    Sprite* blue = place("blue.png", kBlue, Vec2(440, 568));
    ASSERT_EQ(red->getTexture()->getPage(), blue->getTexture()->getPage());
    // Drawn first on another device: the page drops its copy and is rebuilt from the files for GL.
    Director::getInstance()->setRenderer(std::make_unique<Renderer>());
    test::drawFrame();
    ASSERT_TRUE(test::useGLRenderer(640, 1136));
    Image frame = test::drawFrame();
    EXPECT_TRUE(test::near(at(frame, 200 + 49, 568), kRed));   // right edge of red
    EXPECT_TRUE(test::near(at(frame, 200, 568 - 49), kRed));   // bottom edge
    EXPECT_TRUE(test::near(at(frame, 440 - 49, 568), kBlue));  // left edge of blue
    EXPECT_TRUE(test::near(at(frame, 440, 568 + 49), kBlue));  // top edge
    // A picture placed in the page after its upload goes up as a region.
    Sprite* green = place("green.png", Color4B(0, 255, 0, 255), Vec2(320, 900));
    ASSERT_EQ(green->getTexture()->getPage(), red->getTexture()->getPage());
    frame = test::drawFrame();
    EXPECT_TRUE(test::near(at(frame, 320 + 49, 900), Color4B(0, 255, 0, 255)));
    EXPECT_TRUE(test::near(at(frame, 200 + 49, 568), kRed));
}

TEST_F(RenderPixels, AScaledFadedSpriteHasNoDarkFringe) {
    start();
    if (IsSkipped()) return;
    background(kWhite);
    // Opaque white on the left, fully transparent black on the right: a
    // straight-alpha blend would pull the edge towards grey.
    const std::string half = test::writePicture(folder(), "half.png", 4, 4, [](int x, int) {
        return x < 2 ? kWhite : Color4B(0, 0, 0, 0);
    });
    Sprite* sprite = Sprite::create(half);
    sprite->setPosition(320, 568);
    sprite->setScale(32);
    sprite->setOpacity(160);
    scene_->addChild(sprite);
    const Image frame = test::drawFrame();
    for (int x = 260; x <= 380; x += 4) {
        EXPECT_TRUE(test::near(at(frame, x, 568), kWhite)) << "x " << x;
    }
}

TEST_F(RenderPixels, AFadedSpriteBlendsByItsOpacity) {
    start();
    if (IsSkipped()) return;
    background(kBlue);
    Sprite* sprite = Sprite::create(test::writeSolidPicture(folder(), "red.png", 16, 16, kRed));
    sprite->setPosition(320, 568);
    sprite->setOpacity(128);
    scene_->addChild(sprite);
    const Image frame = test::drawFrame();
    EXPECT_TRUE(test::near(at(frame, 320, 568), Color4B(128, 0, 127, 255), 2));
}

TEST_F(RenderPixels, AFileTextureDrawsAgainOnANewDevice) {
    start();
    if (IsSkipped()) return;
    Sprite* sprite = Sprite::create(test::writeSolidPicture(folder(), "red.png", 16, 16, kRed));
    sprite->setPosition(320, 568);
    scene_->addChild(sprite);
    // Drawn first on another device: the CPU copy goes, the file is read again for GL.
    Director::getInstance()->setRenderer(std::make_unique<Renderer>());
    test::drawFrame();
    EXPECT_TRUE(sprite->getTexture()->getPixels().empty());
    ASSERT_TRUE(test::useGLRenderer(640, 1136));
    EXPECT_TRUE(test::near(at(test::drawFrame(), 320, 568), kRed));
}

TEST_F(RenderPixels, ProgressBarFillsFromItsMidpoint) {
    start();
    if (IsSkipped()) return;
    background(kBlue);
    ProgressBar* bar = ProgressBar::create(test::writeSolidPicture(folder(), "bar.png", 100, 20, kRed));
    bar->setMidpoint(Vec2(0, 0));
    bar->setBarChangeRate(Vec2(1, 0));
    bar->setPosition(320, 568);  // spans x 270..370
    bar->setPercentage(30);
    scene_->addChild(bar);
    Image frame = test::drawFrame();
    EXPECT_TRUE(test::near(at(frame, 272, 568), kRed));
    EXPECT_TRUE(test::near(at(frame, 297, 568), kRed));
    EXPECT_TRUE(test::near(at(frame, 303, 568), kBlue));
    EXPECT_TRUE(test::near(at(frame, 368, 568), kBlue));
    bar->runAction(ProgressTo::create(1.0f, 90));
    app_->stepFor(0.5f);  // 60 %: x up to 330
    frame = test::drawFrame();
    EXPECT_TRUE(test::near(at(frame, 327, 568), kRed));
    EXPECT_TRUE(test::near(at(frame, 333, 568), kBlue));
}

TEST_F(RenderPixels, ClippingNodeShowsContentOnlyThroughItsStencil) {
    struct Case {
        const char* name;
        float threshold;
        bool inverted;
        bool centre, ring, outside;  // red shows at the centre / between disc and mask edge / beyond the mask
    };
    const Case cases[] = {
        {"shape of the picture", 0.0f, false, true, false, false},
        {"whole quad", 1.0f, false, true, true, false},
        {"inverted", 0.0f, true, false, true, true},
    };
    for (const Case& c : cases) {
        start();
        if (IsSkipped()) return;
        background(kBlue);
        // A 64 x 64 mask: an opaque disc of radius 20, transparent around it.
        const std::string mask = test::writePicture(folder(), "mask.png", 64, 64, [](int x, int y) {
            const float dx = float(x) - 31.5f, dy = float(y) - 31.5f;
            return std::sqrt(dx * dx + dy * dy) < 20 ? kWhite : Color4B(255, 255, 255, 0);
        });
        ClippingNode* clip = ClippingNode::create(Sprite::create(mask));
        clip->setAlphaThreshold(c.threshold);
        clip->setInverted(c.inverted);
        clip->setPosition(320, 568);
        clip->addChild(Sprite::create(test::writeSolidPicture(folder(), "red.png", 200, 200, kRed)));
        scene_->addChild(clip);
        const Image frame = test::drawFrame();
        auto isRed = [&](int x, int y) { return test::near(at(frame, x, y), kRed); };
        EXPECT_EQ(isRed(320, 568), c.centre) << c.name;
        EXPECT_EQ(isRed(320 + 27, 568), c.ring) << c.name;
        EXPECT_EQ(isRed(320 + 60, 568), c.outside) << c.name;
        EXPECT_TRUE(test::near(at(frame, 320 + 150, 568), kBlue)) << c.name;  // beyond the content
        TearDown();
    }
}

TEST_F(RenderPixels, NestedClipsIntersect) {
    start();
    if (IsSkipped()) return;
    background(kBlue);
    const std::string square = test::writeSolidPicture(folder(), "square.png", 100, 100, kWhite);
    ClippingNode* outer = ClippingNode::create(Sprite::create(square));
    outer->setPosition(320, 568);
    Sprite* innerMask = Sprite::create(square);
    innerMask->setPosition(60, 0);  // overlaps the outer window on x 10..50
    ClippingNode* inner = ClippingNode::create(innerMask);
    inner->addChild(Sprite::create(test::writeSolidPicture(folder(), "red.png", 300, 300, kRed)));
    outer->addChild(inner);
    scene_->addChild(outer);
    const Image frame = test::drawFrame();
    EXPECT_TRUE(test::near(at(frame, 320 + 30, 568), kRed));
    EXPECT_TRUE(test::near(at(frame, 320 - 30, 568), kBlue));  // inside outer only
    EXPECT_TRUE(test::near(at(frame, 320 + 80, 568), kBlue));  // inside inner only
}

TEST_F(RenderPixels, GridCapturesItsChildrenUprightAndLiquidMovesThem) {
    start();
    if (IsSkipped()) return;
    background(kBlue);
    // Top half red, bottom half white.
    const std::string halves = test::writePicture(folder(), "halves.png", 128, 128, [](int, int y) {
        return y < 64 ? kRed : kWhite;
    });
    NodeGrid* grid = NodeGrid::create();
    grid->setPosition(320, 568);
    grid->addChild(Sprite::create(halves));
    scene_->addChild(grid);
    // A still grid goes through the capture path without moving anything.
    grid->setGridWave(Size(32, 24), GridWave{});
    Image frame = test::drawFrame();
    EXPECT_TRUE(test::near(at(frame, 320, 568 + 40), kRed));
    EXPECT_TRUE(test::near(at(frame, 320, 568 - 40), kWhite));
    EXPECT_TRUE(test::near(at(frame, 320 + 70, 568), kBlue));

    // Every inner vertex pushed up (and right) by 10: the boundary row moves up with it.
    grid->setGridWave(Size(32, 24), GridWave{10.0f, std::numbers::pi_v<float> / 2, 0.0f});
    frame = test::drawFrame();
    EXPECT_TRUE(test::near(at(frame, 320, 568 + 5), kWhite));
    // The border does not move: the bottom edge still shows the picture.
    EXPECT_TRUE(test::near(at(frame, 320, 568 - 62), kWhite));
    // A still grid of other proportions builds its own mesh: the picture as it is.
    grid->setGridWave(Size(24, 32), GridWave{});
    frame = test::drawFrame();
    for (int y = 568 - 60; y <= 568 + 60; y += 8) {
        for (int x = 320 - 60; x <= 320 + 60; x += 8) {
            ASSERT_TRUE(test::near(at(frame, x, y), y > 568 ? kRed : kWhite)) << x << "," << y;
        }
    }
    grid->clearGrid();
    frame = test::drawFrame();
    EXPECT_TRUE(test::near(at(frame, 320, 568 + 5), kRed));
}

// Pixels whose channels differ by more than 10 of 255 anywhere.
int pixelsApart(const Image& a, const Image& b) {
    int apart = 0;
    for (std::size_t i = 0; i + 3 < a.rgba.size() && i + 3 < b.rgba.size(); i += 4) {
        for (std::size_t c = 0; c < 4; ++c) {
            if (std::abs(int(a.rgba[i + c]) - int(b.rgba[i + c])) > 10) {
                ++apart;
                break;
            }
        }
    }
    return apart;
}

TEST_F(RenderPixels, TheDeviceSwaysAGridMeshWhereTheCpuWould) {
    start();
    if (IsSkipped()) return;
    Renderer& renderer = *Director::getInstance()->getRenderer();
    RenderDevice& device = renderer.getDevice();
    // Stripes across a ramp: any vertex out of place shows.
    const Image pattern = Image::generate(64, 48, [](int x, int y) {
        return (x / 4 + y / 4) % 2 ? Color4B(255, uint8_t(x * 4), 0, 255) : Color4B(0, uint8_t(y * 5), 255, 255);
    });
    DrawState state;
    state.texture = device.createTexture(pattern.width, pattern.height, PixelFormat::RGBA8, pattern.rgba.data(), true);
    RefPtr<GridMesh> mesh(GridMesh::create(8, 6));
    // Turned and stretched on the screen, as a grid under a parent's transform is.
    const GridPlacement placement{8, 6, Size(20, 20), Vec2(200, 400), Vec2(1.5f, 0.5f), Vec2(-0.5f, 1.6f)};
    const GridWave wave{7.0f, 2.5f, 0.03f};
    const auto shot = [&](const std::function<void()>& draw) {
        renderer.beginFrame(Size(640, 1136));
        draw();
        Image image = renderer.readFramebuffer();
        renderer.endFrame();
        return image;
    };
    const auto onDevice = [&](const GridWave& w) {
        return shot([&] {
            device.drawGridWave(state, mesh->getVertices().data(), mesh->getVertices().size(),
                                mesh->getIndices().data(), mesh->getIndices().size(), placement, w);
        });
    };
    // The wave worked out here, vertex by vertex, and drawn as plain triangles.
    std::vector<Vertex> swayed = mesh->getVertices();
    for (Vertex& vertex : swayed) {
        const float i = vertex.position.x, j = vertex.position.y;
        float x = i * placement.cell.width, y = j * placement.cell.height;
        if (i > 0 && i < 8 && j > 0 && j < 6) {
            const float unmovedX = x, unmovedY = y;
            x += wave.amplitude * std::sin(wave.phase + wave.radiansPerUnit * unmovedX);
            y += wave.amplitude * std::sin(wave.phase + wave.radiansPerUnit * unmovedY);
        }
        vertex.position = Vec2(placement.origin.x + placement.xAxis.x * x + placement.yAxis.x * y,
                               placement.origin.y + placement.xAxis.y * x + placement.yAxis.y * y);
    }
    const Image byCpu = shot([&] {
        device.drawTriangles(state, swayed.data(), swayed.size(), mesh->getIndices().data(), mesh->getIndices().size());
    });
    const Image swaying = onDevice(wave);
    ASSERT_FALSE(swaying.rgba.empty());
    EXPECT_LE(pixelsApart(swaying, byCpu), 10);
    // The fixture shows a wave: a still mesh is far from it.
    EXPECT_GT(pixelsApart(onDevice(GridWave{}), byCpu), 1000);
    device.destroyTexture(state.texture);
}

TEST_F(RenderPixels, AWarpedGridDrawsTheSameOnANewDevice) {
    start();
    if (IsSkipped()) return;
    background(kBlue);
    NodeGrid* grid = NodeGrid::create();
    grid->setPosition(320, 568);
    grid->addChild(Sprite::create(test::writePicture(folder(), "bands.png", 96, 96, [](int x, int) {
        return x % 16 < 8 ? kRed : kWhite;
    })));
    grid->setGridWave(Size(32, 24), GridWave{5.0f, 1.0f, 0.01f});
    scene_->addChild(grid);
    const Image first = test::drawFrame();
    // As after a lost context: the old device goes with all its programs and pictures, a new one takes over.
    Director::getInstance()->setRenderer(nullptr);
    ASSERT_TRUE(test::useGLRenderer(640, 1136));
    EXPECT_EQ(pixelsApart(test::drawFrame(), first), 0);
}

TEST_F(RenderPixels, CrossFadeBlendsTheWholeScenesByProgress) {
    start();
    if (IsSkipped()) return;
    background(kRed);
    Scene* next = Scene::create();
    next->addChild(ColorLayer::create(kBlue));
    // A child over the background must not show through it while fading.
    ColorLayer* patch = ColorLayer::create(kWhite, 100, 100);
    next->addChild(patch);
    Director::getInstance()->replaceScene(TransitionCrossFade::create(1.0f, next));
    app_->stepFor(0.5f);
    const Image frame = test::drawFrame();
    // About half way: red and blue in complementary shares.
    const Color4B mid = at(frame, 320, 568);
    EXPECT_NEAR(mid.r + mid.b, 255, 3);
    EXPECT_NEAR(mid.b, 128, 12);
    EXPECT_LE(mid.g, 2);
    // The patch fades in with its scene: red and white in the same shares, no blue from under it.
    const Color4B patchPixel = at(frame, 50, 50);
    EXPECT_TRUE(test::near(patchPixel, Color4B(255, mid.b, mid.b, 255), 3))
        << int(patchPixel.r) << "," << int(patchPixel.g) << "," << int(patchPixel.b);
    app_->stepFor(0.6f);
    EXPECT_TRUE(test::near(at(test::drawFrame(), 320, 568), kBlue));
}

TEST_F(RenderPixels, CrossFadeRedrawsAScenePictureOnlyWhenTheSceneChanges) {
    start();
    if (IsSkipped()) return;
    background(kRed);
    ColorLayer* patch = ColorLayer::create(kWhite, 100, 100);
    scene_->addChild(patch);
    Scene* next = Scene::create();
    next->addChild(ColorLayer::create(kBlue));
    Director::getInstance()->replaceScene(TransitionCrossFade::create(1.0f, next));
    const auto switches = [] { return Director::getInstance()->getRenderer()->getStats().framebufferSwitches; };
    app_->stepFor(0.25f);
    // A frame where both scenes stand still keeps their pictures: it binds no target...
    test::drawFrame(0.0f);
    EXPECT_EQ(switches(), 0u);
    // ...and a change in one shows on the next frame.
    patch->setColor(Color3B{0, 255, 0});
    const Color4B changed = at(test::drawFrame(0.0f), 50, 50);
    EXPECT_GT(switches(), 0u);
    EXPECT_GT(changed.g, 150) << int(changed.r) << "," << int(changed.g) << "," << int(changed.b);
    EXPECT_LT(changed.r, 100);
}

TEST_F(RenderPixels, ScrollViewClipsItsContentToTheView) {
    start();
    if (IsSkipped()) return;
    background(kBlue);
    ScrollView* view = ScrollView::create();
    view->setContentSize(Size(200, 200));
    view->setPosition(100, 100);
    view->setInnerContainerSize(Size(200, 600));
    ColorLayer* content = ColorLayer::create(kRed, 400, 600);
    content->setPosition(-100, 0);
    view->addChild(content);
    scene_->addChild(view);
    const Image frame = test::drawFrame();
    EXPECT_TRUE(test::near(at(frame, 200, 200), kRed));
    EXPECT_TRUE(test::near(at(frame, 200, 310), kBlue));  // above the view
    EXPECT_TRUE(test::near(at(frame, 50, 200), kBlue));   // left of the view
}

TEST_F(RenderPixels, EachDrawSetsItsOwnStateAndAStillFrameShowsAgainTheSame) {
    start();
    if (IsSkipped()) return;
    // In one frame: an opaque backdrop (unblended), half-transparent white
    // in a scrolled view (scissored), a clip (stencil), then pictures after
    // each of them that must show neither the scissor nor the stencil.
    background(kBlue);
    const std::string half = test::writeSolidPicture(folder(), "half.png", 60, 60, Color4B(255, 255, 255, 128));
    ScrollView* view = ScrollView::create();
    view->setContentSize(Size(100, 100));
    view->setPosition(50, 900);
    Sprite* inView = Sprite::create(half);
    inView->setPosition(50, 50);
    view->addChild(inView);
    scene_->addChild(view);
    Sprite* afterView = Sprite::create(half);
    afterView->setPosition(400, 950);
    scene_->addChild(afterView);
    ClippingNode* clip = ClippingNode::create(Sprite::create(test::writeSolidPicture(folder(), "mask.png", 40, 40, kWhite)));
    clip->setPosition(100, 500);
    clip->addChild(Sprite::create(test::writeSolidPicture(folder(), "red.png", 120, 120, kRed)));
    scene_->addChild(clip);
    Sprite* afterClip = Sprite::create(test::writeSolidPicture(folder(), "wide.png", 200, 40, kRed));
    afterClip->setPosition(400, 500);
    scene_->addChild(afterClip);

    const Color4B mixed(128, 128, 255, 255);
    const auto check = [&](const Image& frame) {
        EXPECT_TRUE(test::near(at(frame, 100, 950), mixed, 4));
        EXPECT_TRUE(test::near(at(frame, 400, 950), mixed, 4));   // no scissor left over
        EXPECT_TRUE(test::near(at(frame, 100, 500), kRed));       // through the mask
        EXPECT_TRUE(test::near(at(frame, 100 + 45, 500), kBlue));  // the clip's content outside it
        EXPECT_TRUE(test::near(at(frame, 480, 500), kRed));       // no stencil left over
        EXPECT_TRUE(test::near(at(frame, 600, 100), kBlue));
    };
    const Image first = test::drawFrame();
    check(first);
    // Nothing changed: the kept draws again, with the device state as they left it.
    const Image again = test::drawFrame();
    check(again);
    EXPECT_EQ(again.rgba, first.rgba);
}

TEST_F(RenderPixels, KeptSubtreesSentAgainMovedMoveOnlyThemselvesAndStayInTheirClip) {
    start();
    if (IsSkipped()) return;
    // A group of pictures, a list's content and a window's content, each
    // kept and then moved (the list scrolled, the window's mask grown);
    // what is drawn after each must not move, the clips must not move with the content.
    background(kWhite);
    const std::string red = test::writeSolidPicture(folder(), "tile.png", 20, 20, kRed);
    Node* group = Node::create();
    for (int i = 0; i < 9; ++i) {
        Sprite* tile = Sprite::create(red);
        tile->setPosition(float(20 * (i % 3)), float(20 * (i / 3)));
        group->addChild(tile);
    }
    group->setPosition(100, 100);
    scene_->addChild(group);
    ScrollView* list = ScrollView::create();
    list->setContentSize(Size(200, 100));
    list->setPosition(300, 600);
    list->setInnerContainerSize(Size(200, 1000));
    const std::string row = test::writeSolidPicture(folder(), "row.png", 200, 20, kRed);
    for (int i = 0; i < 12; ++i) {
        Sprite* cell = Sprite::create(row);
        cell->setPosition(100, 10 + 50 * float(i));
        list->addChild(cell);
    }
    list->setContentOffset(Vec2(0, 0));
    scene_->addChild(list);
    ClippingNode* window = ClippingNode::create(Sprite::create(test::writeSolidPicture(folder(), "hole.png", 40, 40, kWhite)));
    window->setPosition(320, 300);
    Node* view = Node::create();
    for (int i = 0; i < 16; ++i) {
        Sprite* tile = Sprite::create(red);
        tile->setPosition(float(20 * (i % 4) - 30), float(20 * (i / 4) - 30));
        view->addChild(tile);
    }
    window->addChild(view);
    scene_->addChild(window);
    Sprite* after = Sprite::create(test::writeSolidPicture(folder(), "after.png", 40, 40, kBlue));
    after->setPosition(100, 900);
    scene_->addChild(after);
    // Draws nothing: toggled, the scene is walked and what stands still in it kept.
    Node* nudge = Node::create();
    scene_->addChild(nudge);
    test::drawFrame();
    for (int i = 0; i < 2; ++i) {
        nudge->setVisible(!nudge->isVisible());
        test::drawFrame();
    }
    group->setPosition(150, 300);
    list->setContentOffset(Vec2(0, -25));
    window->getStencil()->setScale(2);
    const Image frame = test::drawFrame(1.0f / 60);
    EXPECT_TRUE(test::near(at(frame, 160, 310), kRed));    // the group where it went
    EXPECT_TRUE(test::near(at(frame, 110, 110), kWhite));  // and not where it was
    EXPECT_TRUE(test::near(at(frame, 100, 900), kBlue));   // drawn after it, in place
    EXPECT_TRUE(test::near(at(frame, 400, 635), kRed));    // a row scrolled into 625..645
    EXPECT_TRUE(test::near(at(frame, 400, 610), kWhite));  // where a row was before
    EXPECT_TRUE(test::near(at(frame, 400, 590), kWhite));  // a row scrolled below the view stays clipped
    EXPECT_TRUE(test::near(at(frame, 320 + 35, 300), kRed));    // the grown window shows more
    EXPECT_TRUE(test::near(at(frame, 320 + 45, 300), kWhite));  // but no more than it
    // Scrolled on: the content kept at the last place is sent again moved.
    list->setContentOffset(Vec2(0, -50));
    const Image next = test::drawFrame(1.0f / 60);
    EXPECT_TRUE(test::near(at(next, 400, 610), kRed));
    EXPECT_TRUE(test::near(at(next, 400, 635), kWhite));
    EXPECT_TRUE(test::near(at(next, 400, 595), kWhite));
    EXPECT_TRUE(test::near(at(next, 100, 900), kBlue));
}

}  // namespace
}  // namespace engine
