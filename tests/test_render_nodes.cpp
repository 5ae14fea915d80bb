// Geometry and behaviour of the drawing nodes, checked on what they submit.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/action/Actions.h"
#include "engine/app/Director.h"
#include "engine/app/HeadlessApp.h"
#include "engine/render/Animation.h"
#include "engine/render/NineSliceSprite.h"
#include "engine/render/NodeGrid.h"
#include "engine/render/ProgressBar.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "support/RenderTestSupport.h"

namespace engine {
namespace {

// Keeps the vertices of every draw call, and the last grid mesh drawn with its wave.
class RecordingDevice : public NullRenderDevice {
public:
    RecordingDevice() : NullRenderDevice(640, 1136) {}
    // Indices are dropped, so a vertex shared by two triangles is stored once. One quad therefore
    // counts as 4 vertices in the tests, not 6.
    void drawTriangles(const DrawState&, const Vertex* vertices, std::size_t count, const uint16_t*,
                       std::size_t) override {
        // Appends, because one frame may make several draw calls. RenderNodes::frame() empties the
        // list before each step.
        drawn.insert(drawn.end(), vertices, vertices + count);
    }
    void drawGridWave(const DrawState&, const Vertex* mesh, std::size_t count, const uint16_t*, std::size_t,
                      const GridPlacement& placement, const GridWave& wave) override {
        // Replaces the previous mesh instead of appending. The vertices are copied so that a test
        // can read them after the frame has ended.
        gridMesh.assign(mesh, mesh + count);
        gridPlacement = placement;
        gridWave = wave;
    }
    std::vector<Vertex> drawn;
    std::vector<Vertex> gridMesh;
    GridPlacement gridPlacement;
    GridWave gridWave;
};

// Runs a headless app with a fresh scene for each test and swaps in the recording device, so a
// test can add nodes, call frame() and examine the submitted vertices.
class RenderNodes : public ::testing::Test {
protected:
    void SetUp() override {
        auto device = std::make_unique<RecordingDevice>();
        // The raw pointer has to be taken before the move below empties the unique_ptr. The
        // Renderer owns the device from then on, so device_ is valid only while that Renderer
        // lives.
        device_ = device.get();
        Director::getInstance()->setRenderer(std::make_unique<Renderer>(std::move(device)));
        scene_ = Scene::create();
        Director::getInstance()->runWithScene(scene_);
    }
    // The cache is a singleton that outlives the fixture, and tests reuse file names with other
    // sizes: p.png is 40 x 20, 4 x 4 or 40 x 30. Emptying it keeps one test's texture from being
    // served to another.
    void TearDown() override { TextureCache::getInstance()->removeAllTextures(); }

    std::string picture(const std::string& name, int w, int h) {
        return test::writeSolidPicture(app_.getWritablePath(), name, w, h, Color4B(255, 255, 255, 255));
    }
    // The vertices of the next frame.
    std::vector<Vertex> frame() {
        device_->drawn.clear();
        // A zero step draws without advancing time, so looking at a frame doesn't move running
        // actions on.
        app_.step(0.0f);
        return device_->drawn;
    }
    // Smallest box around the vertices, with its origin at the lowest x and y. An empty list
    // leaves the start values in place and gives a negative size, so callers need at least one
    // vertex.
    static Rect bounds(const std::vector<Vertex>& v) {
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (const Vertex& p : v) {
            x0 = std::min(x0, p.position.x), y0 = std::min(y0, p.position.y);
            x1 = std::max(x1, p.position.x), y1 = std::max(y1, p.position.y);
        }
        return Rect(x0, y0, x1 - x0, y1 - y0);
    }

    HeadlessApp app_;
    // Not owned; set in SetUp() once the device exists.
    RecordingDevice* device_ = nullptr;
    Scene* scene_ = nullptr;
};

TEST_F(RenderNodes, SpriteIsCentredAndFlipsSwapTextureCoordinates) {
    Sprite* sprite = Sprite::create(picture("p.png", 40, 20));
    sprite->setPosition(100, 50);
    sprite->setFlippedX(true);
    scene_->addChild(sprite);
    const auto v = frame();
    ASSERT_EQ(v.size(), 4u);
    // The sprite's centre sits on its position: 100 - 40/2 = 80 and 50 - 20/2 = 40.
    EXPECT_EQ(bounds(v), Rect(80, 40, 40, 20));
    // bl, br, tl, tr: flipped x puts the picture's right edge on the left.
    const Rect uv = sprite->getTexture()->uvFor(Rect(0, 0, 40, 20));
    EXPECT_FLOAT_EQ(v[0].texCoord.x, uv.getMaxX());
    EXPECT_FLOAT_EQ(v[1].texCoord.x, uv.getMinX());
    EXPECT_FLOAT_EQ(v[0].texCoord.y, uv.getMaxY());  // bottom row of the picture
}

TEST_F(RenderNodes, FadedSpriteSubmitsPremultipliedColour) {
    Sprite* sprite = Sprite::create(picture("p.png", 4, 4));
    sprite->setColor(Color3B{255, 128, 0});
    sprite->setOpacity(128);
    scene_->addChild(sprite);
    const auto v = frame();
    ASSERT_FALSE(v.empty());
    // Each channel is scaled by opacity/255: 255 becomes 128, 128 * 128/255 = 64.25 becomes 64,
    // and alpha stays 128.
    EXPECT_EQ(v[0].color, Color4B(128, 64, 0, 128));
}

TEST_F(RenderNodes, AGridHandsTheDeviceItsMeshPlacedOnTheScreenAndItsWave) {
    NodeGrid* grid = NodeGrid::create();
    grid->addChild(Sprite::create(picture("p.png", 40, 30)));
    grid->setPosition(200, 300);
    grid->setScale(2);
    scene_->addChild(grid);
    // 4 x 3 cells of 10 x 10 over the picture's box (-20, -15, 40, 30).
    const GridWave wave{3.0f, 0.5f, 0.01f};
    grid->setGridWave(Size(4, 3), wave);
    frame();
    const GridPlacement& placed = device_->gridPlacement;
    EXPECT_EQ(placed.columns, 4);
    EXPECT_EQ(placed.rows, 3);
    // The cell is in the grid's own units, 40/4 by 30/3. The scale of 2 isn't applied here but
    // carried by the axes below.
    EXPECT_EQ(placed.cell, Size(10, 10));
    // The box's lower left corner (-20, -15) is scaled by 2 and moved by the position, giving
    // (160, 270).
    EXPECT_EQ(placed.origin, Vec2(200 - 2 * 20, 300 - 2 * 15));
    EXPECT_EQ(placed.xAxis, Vec2(2, 0));
    EXPECT_EQ(placed.yAxis, Vec2(0, 2));
    EXPECT_EQ(device_->gridWave, wave);
    // The mesh names each vertex's column and row, the capture's texels bottom-up.
    ASSERT_EQ(device_->gridMesh.size(), 20u);
    // 4 columns need 5 vertices per row, so column 3 of row 2 is index 13 of the 5 x 4 = 20.
    const Vertex& corner = device_->gridMesh[2 * 5 + 3];
    EXPECT_EQ(corner.position, Vec2(3, 2));
    EXPECT_EQ(corner.texCoord, Vec2(0.75f, 2.0f / 3.0f));
    // A grid too fine to number with 16-bit indices leaves the grid as it was.
    grid->setGridWave(Size(300, 300), GridWave{});
    EXPECT_EQ(grid->getGridSize(), Size(4, 3));
    EXPECT_EQ(grid->getGridWave(), wave);
}

TEST_F(RenderNodes, NineSliceKeepsCornersAndStretchesTheMiddle) {
    // The rectangle is the stretchable centre, which leaves a border of 10 on every side of the 30
    // x 30 picture.
    NineSliceSprite* box = NineSliceSprite::create(picture("box.png", 30, 30), Rect(10, 10, 10, 10));
    ASSERT_NE(box, nullptr);
    box->setAnchorPoint(Vec2(0, 0));
    box->setPreferredSize(Size(300, 100));
    scene_->addChild(box);
    const auto v = frame();
    ASSERT_EQ(v.size(), 9u * 4);
    EXPECT_EQ(bounds(v), Rect(0, 0, 300, 100));
    // The first quad is the top-left corner: 10 x 10 at the top.
    const std::vector<Vertex> corner(v.begin(), v.begin() + 4);
    EXPECT_EQ(bounds(corner), Rect(0, 90, 10, 10));
    // The centre quad stretches to fill the rest.
    const std::vector<Vertex> centre(v.begin() + 16, v.begin() + 20);
    EXPECT_EQ(bounds(centre), Rect(10, 10, 280, 80));
}

TEST_F(RenderNodes, NineSliceSmallerThanItsBordersShrinksThem) {
    NineSliceSprite* box = NineSliceSprite::create(picture("box.png", 30, 30), Rect(10, 10, 10, 10));
    box->setAnchorPoint(Vec2(0, 0));
    // Two borders of 10 need 20 units, but only 10 are available each way. The corners have to
    // shrink to stay inside the box.
    box->setPreferredSize(Size(10, 10));
    scene_->addChild(box);
    const auto v = frame();
    EXPECT_EQ(bounds(v), Rect(0, 0, 10, 10));
    // Quads without area are not submitted, which leaves just the four corners.
    EXPECT_EQ(v.size(), 4u * 4);  // the stretchable middle has no room left
}

// The midpoint is the point that stays put as the bar shrinks. A rate of 1 lets the percentage cut
// that axis and 0 keeps it full. The visible part is in fractions of the bar, from 0 to 1.
struct BarCase {
    Vec2 midpoint;
    Vec2 rate;
    float percent;
    Rect visible;
};

TEST_F(RenderNodes, ProgressBarShowsThePartSetByMidpointRateAndPercentage) {
    const BarCase cases[] = {
        {{0, 0}, {1, 0}, 30, Rect(0, 0, 0.3f, 1)},        // from the left edge
        {{1, 0}, {1, 0}, 30, Rect(0.7f, 0, 0.3f, 1)},     // from the right edge
        {{0.5f, 0.5f}, {1, 0}, 50, Rect(0.25f, 0, 0.5f, 1)},
        {{0, 0}, {0, 1}, 25, Rect(0, 0, 1, 0.25f)},       // vertical from the bottom
        {{0, 0}, {1, 0}, 150, Rect(0, 0, 1, 1)},          // clamped
    };
    // The visible part starts at midpoint * (1 - shown): with midpoint 1 and 30 percent that is
    // 0.7, with midpoint 0.5 and 50 percent it is 0.25. No frame is needed, as the fraction is
    // read straight from the bar.
    for (const BarCase& c : cases) {
        ProgressBar* bar = ProgressBar::create(picture("bar.png", 100, 20));
        bar->setMidpoint(c.midpoint);
        bar->setBarChangeRate(c.rate);
        bar->setPercentage(c.percent);
        const Rect r = bar->getVisibleFraction();
        EXPECT_NEAR(r.getMinX(), c.visible.getMinX(), 1e-5f) << c.percent;
        EXPECT_NEAR(r.getMaxX(), c.visible.getMaxX(), 1e-5f) << c.percent;
        EXPECT_NEAR(r.getMinY(), c.visible.getMinY(), 1e-5f) << c.percent;
        EXPECT_NEAR(r.getMaxY(), c.visible.getMaxY(), 1e-5f) << c.percent;
    }
}

TEST_F(RenderNodes, ProgressBarDrawsOnlyItsFilledPartWithMatchingTexture) {
    ProgressBar* bar = ProgressBar::create(picture("bar.png", 100, 20));
    bar->setAnchorPoint(Vec2(0, 0));
    bar->setMidpoint(Vec2(0, 0));
    bar->setBarChangeRate(Vec2(1, 0));
    bar->setPercentage(40);
    scene_->addChild(bar);
    const auto v = frame();
    ASSERT_EQ(v.size(), 4u);
    const Rect drawn = bounds(v);
    EXPECT_EQ(drawn.origin, Vec2(0, 0));
    EXPECT_NEAR(drawn.size.width, 40, 1e-3f);
    EXPECT_NEAR(drawn.size.height, 20, 1e-3f);
    const Rect uv = bar->getSprite()->getTexture()->uvFor(Rect(0, 0, 100, 20));
    // Vertex 1 is the bottom right one. Its texture coordinate stops at 40 percent of the picture,
    // so the picture is cut off and not squeezed into the shorter quad.
    EXPECT_NEAR(v[1].texCoord.x, uv.getMinX() + 0.4f * uv.size.width, 1e-5f);
    bar->setPercentage(0);
    // An empty bar submits no vertices at all, rather than a quad of zero width.
    EXPECT_TRUE(frame().empty());
}

TEST_F(RenderNodes, ProgressActionsMoveThePercentage) {
    ProgressBar* bar = ProgressBar::create(picture("bar.png", 100, 20));
    scene_->addChild(bar);
    bar->setPercentage(20);
    bar->runAction(ProgressTo::create(1.0f, 60));
    app_.stepFor(0.5f);
    // Halfway from the current 20 to 60: 20 + 40 * 0.5 = 40.
    EXPECT_NEAR(bar->getPercentage(), 40, 0.01f);
    // 1.1 seconds in total, past the action's end, so the value must stop at exactly 60.
    app_.stepFor(0.6f);
    EXPECT_FLOAT_EQ(bar->getPercentage(), 60);
    bar->runAction(ProgressFromTo::create(2.0f, 0, 100));
    app_.stepFor(0.5f);
    // The start value 0 replaces the current 60, and a quarter of the 2 seconds gives 25.
    EXPECT_NEAR(bar->getPercentage(), 25, 0.01f);
}

TEST_F(RenderNodes, AnimateShowsEachFrameForItsDelayAndCanRestore) {
    const std::string names[3] = {picture("f0.png", 10, 10), picture("f1.png", 12, 10), picture("f2.png", 14, 10)};
    Sprite* sprite = Sprite::create(picture("rest.png", 20, 20));
    scene_->addChild(sprite);
    Animation* animation = Animation::create();
    for (const auto& n : names) ASSERT_TRUE(animation->addSpriteFrameWithFile(n));
    animation->setDelayPerUnit(0.05f);
    animation->setRestoreOriginalFrame(true);
    EXPECT_FLOAT_EQ(animation->getDuration(), 0.15f);
    sprite->runAction(Animate::create(animation));

    // Frame widths tell which picture shows: 10, 12, 14, then the rest picture again.
    const float expected[] = {10, 10, 12, 14};
    // With 0.05 per frame the changes fall at 0.05 and 0.10, so 0.04 still shows the first
    // picture, 0.06 the second and 0.11 the third.
    const float at[] = {0.0f, 0.04f, 0.06f, 0.11f};
    float now = 0;
    for (int i = 0; i < 4; ++i) {
        // step() takes the time elapsed, not a point in time, hence the difference: 0, 0.04, 0.02,
        // 0.05. The zero step checks that the first picture shows as soon as the action starts.
        app_.step(at[i] - now);
        now = at[i];
        EXPECT_EQ(sprite->getContentSize().width, expected[i]) << "at " << at[i];
    }
    // Reaches 0.21, past the 0.15 duration, so the original picture with width 20 has to be back.
    app_.stepFor(0.1f);
    EXPECT_EQ(sprite->getContentSize().width, 20);
}

TEST_F(RenderNodes, EndlessFlipBookCycles) {
    Sprite* sprite = Sprite::create(picture("f0.png", 10, 10));
    scene_->addChild(sprite);
    Animation* animation = Animation::create();
    animation->addSpriteFrameWithFile(picture("f0.png", 10, 10));
    animation->addSpriteFrameWithFile(picture("f1.png", 12, 10));
    animation->setDelayPerUnit(0.05f);
    sprite->runAction(RepeatForever::create(Animate::create(animation)));
    // The single step crosses the end of the 0.1 cycle, and the 0.01 left over must count towards
    // the next one.
    app_.step(0.11f);  // 2.2 frames in: the first frame of the second cycle
    EXPECT_EQ(sprite->getContentSize().width, 10);
    // Now 0.16 in total, which is 0.06 into the second cycle and so past the first picture's 0.05.
    app_.step(0.05f);
    EXPECT_EQ(sprite->getContentSize().width, 12);
}

}  // namespace
}  // namespace engine
