// What the drawing keeps from one frame to the next (the last frame shown
// again while nothing changed, cached vertices, the draws of subtrees that
// stood still sent again moved) never shows a stale picture: after each kind
// of change the frame equals one drawn afresh, every subtree walked.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <numbers>
#include <ostream>
#include <string>
#include <tuple>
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
#include "engine/ui/ScrollView.h"
#include "support/RenderTestSupport.h"

namespace engine {
namespace {

// One triangle as it lands on the screen, with the state it is drawn in: a
// frame is the sequence of them, however they were batched into draws.
struct Triangle {
    DrawState state;
    Vertex corners[3];
    // Whether it samples a render target, and then the triangles of the
    // target's picture: two such match by what they show, not by id.
    bool samplesTarget = false;
    std::vector<Triangle> picture;
    int pictureWidth = 0, pictureHeight = 0;  // in pixels
    bool operator==(const Triangle& other) const {
        DrawState mine = state, theirs = other.state;
        if (samplesTarget && other.samplesTarget) {
            if (picture != other.picture || pictureWidth != other.pictureWidth || pictureHeight != other.pictureHeight) {
                return false;
            }
            mine.texture = theirs.texture = 0;
        }
        if (!(mine == theirs)) return false;
        for (int i = 0; i < 3; ++i) {
            const Vertex &a = corners[i], &b = other.corners[i];
            // Kept quads that follow a move may differ from fresh ones in the last bits.
            const bool samePlace = std::abs(a.position.x - b.position.x) < 1e-2f && std::abs(a.position.y - b.position.y) < 1e-2f;
            if (!(samePlace && a.color == b.color && a.texCoord == b.texCoord)) return false;
        }
        return true;
    }
};
struct Frame {
    std::vector<Triangle> triangles;
    bool empty() const { return triangles.empty(); }
    bool operator==(const Frame&) const = default;
};

void PrintTo(const Frame& frame, std::ostream* out) {
    *out << frame.triangles.size() << " triangles:";
    for (const Triangle& t : frame.triangles) {
        *out << " [tex " << t.state.texture << " stencil " << int(t.state.stencil.op) << " scissor "
             << t.state.scissorEnabled << " at " << t.corners[0].position.x << "," << t.corners[0].position.y << "]";
    }
}

// Keeps the triangles of the last frame that can show: those wholly outside
// the screen, the scissor or the bounds of the stencil mask they are tested
// against are left out, as a walk culls them and a kept subtree need not.
// A render target's picture is kept as the triangles drawn into it.
class FrameDevice : public NullRenderDevice {
public:
    FrameDevice() : NullRenderDevice(640, 1136) {}
    DeviceTarget createTarget(DeviceTexture texture, int width, int height) override {
        const DeviceTarget target = NullRenderDevice::createTarget(texture, width, height);
        textureOf_[target] = texture;
        pictures_[texture];
        targetSizes_[texture] = {width, height};
        return target;
    }
    void clear(const Color4F&, bool clearColor, bool, const PixelRect*) override {
        if (!onScreen_) {
            if (clearColor) pictures_[textureOf_[bound_]].clear();
            return;
        }
        if (!inFrame_) {
            frame.triangles.clear();
            maskBounds_.clear();
        }
        inFrame_ = true;
    }
    // Kept as they land on the screen: a draw's own transform applied to its
    // vertices (the frame is the design size in pixels, so the scissor is in design units).
    void bindTarget(DeviceTarget target) override {
        onScreen_ = target == 0;
        bound_ = target;
    }
    // A grid mesh lands where the wave puts it: worked out here as the device would.
    void drawGridWave(const DrawState& state, const Vertex* mesh, std::size_t vertexCount, const uint16_t* indices,
                      std::size_t indexCount, const GridPlacement& placement, const GridWave& wave) override {
        std::vector<Vertex> swayed(mesh, mesh + vertexCount);
        for (Vertex& vertex : swayed) {
            const float i = vertex.position.x, j = vertex.position.y;
            float x = i * placement.cell.width, y = j * placement.cell.height;
            if (i > 0 && i < float(placement.columns) && j > 0 && j < float(placement.rows)) {
                const float unmovedX = x, unmovedY = y;
                x += wave.amplitude * std::sin(wave.phase + wave.radiansPerUnit * unmovedX);
                y += wave.amplitude * std::sin(wave.phase + wave.radiansPerUnit * unmovedY);
            }
            vertex.position = placement.origin + Vec2(placement.xAxis.x * x + placement.yAxis.x * y,
                                                      placement.xAxis.y * x + placement.yAxis.y * y);
        }
        drawTriangles(state, swayed.data(), swayed.size(), indices, indexCount);
    }
    void drawTriangles(const DrawState& state, const Vertex* vertices, std::size_t,
                       const uint16_t* indices, std::size_t indexCount) override {
        if (!onScreen_) {
            intoTarget(state, vertices, indices, indexCount);
            return;
        }
        ++draws;
        if (!(state.transform == AffineTransform::identity())) ++movedDraws;
        Rect shows(0, 0, 640, 1136);
        if (state.scissorEnabled) {
            shows = intersection(shows, Rect(float(state.scissor.x), float(state.scissor.y), float(state.scissor.width),
                                             float(state.scissor.height)));
        }
        if (state.stencil.op == StencilOp::TestEqual && maskBounds_.count(state.stencil.ref)) {
            shows = intersection(shows, maskBounds_[state.stencil.ref]);
        }
        if (state.stencil.op == StencilOp::WriteDecrement) maskBounds_.erase(state.stencil.ref);
        Triangle t{state, {}, false, {}};
        t.state.transform = AffineTransform::identity();
        seePicture(t);
        for (std::size_t i = 0; i + 2 < indexCount; i += 3) {
            float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
            for (int k = 0; k < 3; ++k) {
                t.corners[k] = vertices[indices[i + std::size_t(k)]];
                const Vec2 p = state.transform.apply(t.corners[k].position);
                t.corners[k].position = p;
                x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
            }
            if (x1 < shows.getMinX() || x0 > shows.getMaxX() || y1 < shows.getMinY() || y0 > shows.getMaxY()) continue;
            if (state.stencil.op == StencilOp::WriteIncrement) {
                Rect& mask = maskBounds_.try_emplace(uint8_t(state.stencil.ref + 1), x0, y0, x1 - x0, y1 - y0).first->second;
                mask = unite(mask, Rect(x0, y0, x1 - x0, y1 - y0));
            }
            frame.triangles.push_back(t);
        }
    }
    void present() override { inFrame_ = false; }
    Frame frame;
    // Draws sent, and those with a transform of their own, since the last reset.
    int draws = 0;
    int movedDraws = 0;

private:
    static Rect intersection(const Rect& a, const Rect& b) {
        const float x0 = std::max(a.getMinX(), b.getMinX()), y0 = std::max(a.getMinY(), b.getMinY());
        const float x1 = std::min(a.getMaxX(), b.getMaxX()), y1 = std::min(a.getMaxY(), b.getMaxY());
        return Rect(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
    }
    static Rect unite(const Rect& a, const Rect& b) {
        const float x0 = std::min(a.getMinX(), b.getMinX()), y0 = std::min(a.getMinY(), b.getMinY());
        const float x1 = std::max(a.getMaxX(), b.getMaxX()), y1 = std::max(a.getMaxY(), b.getMaxY());
        return Rect(x0, y0, x1 - x0, y1 - y0);
    }

    // What a draw of a target's texture shows: that target's picture.
    void seePicture(Triangle& t) const {
        const auto picture = pictures_.find(t.state.texture);
        if (picture == pictures_.end()) return;
        t.samplesTarget = true;
        t.picture = picture->second;
        std::tie(t.pictureWidth, t.pictureHeight) = targetSizes_.at(t.state.texture);
    }
    void intoTarget(const DrawState& state, const Vertex* vertices, const uint16_t* indices, std::size_t indexCount) {
        std::vector<Triangle>& picture = pictures_[textureOf_[bound_]];
        Triangle t{state, {}, false, {}};
        seePicture(t);
        for (std::size_t i = 0; i + 2 < indexCount; i += 3) {
            for (int k = 0; k < 3; ++k) t.corners[k] = vertices[indices[i + std::size_t(k)]];
            picture.push_back(t);
        }
    }

    bool inFrame_ = false;
    bool onScreen_ = true;
    DeviceTarget bound_ = 0;
    std::map<DeviceTarget, DeviceTexture> textureOf_;
    std::map<DeviceTexture, std::vector<Triangle>> pictures_;
    std::map<DeviceTexture, std::pair<int, int>> targetSizes_;
    // What each stencil value's mask covers, by its bounds.
    std::map<uint8_t, Rect> maskBounds_;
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
        sprite_ = test::CountingSprite::create(red_, Size(40, 30));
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
        clipped_ = tiles(blue_, 3, 3);
        clip_->addChild(clipped_);
        scene_->addChild(clip_);
        // Enough below the group that it is kept whole (a small subtree is walked).
        group_->addChild(tiles(blue_, 3, 2));
        inner_ = tiles(red_, 3, 3);
        inner_->setPosition(0, 100);
        group_->addChild(inner_);
        // A window inside the group: its stencil clip moves with the group.
        ClippingNode* window = ClippingNode::create(Sprite::create(red_));
        window->setPosition(150, 50);
        window->addChild(tiles(blue_, 3, 3));
        group_->addChild(window);
        scene_->addChild(group_);
        // A list whose cells reach far below and above its view.
        list_ = ScrollView::create();
        list_->setContentSize(Size(200, 150));
        list_->setPosition(420, 80);
        list_->setInnerContainerSize(Size(200, 1200));
        for (int i = 0; i < 12; ++i) {
            Node* cell = tiles(i % 2 ? red_ : blue_, 4, 1);
            cell->setPosition(10, 10 + 100 * float(i));
            list_->addChild(cell);
            cells_.push_back(cell);
        }
        scene_->addChild(list_);
        // Draws nothing: changing it makes the scene walk.
        nudge_ = Node::create();
        scene_->addChild(nudge_);
        Director::getInstance()->runWithScene(scene_);
    }
    // A node holding columns x rows pictures 40 apart.
    static Node* tiles(const std::string& picture, int columns, int rows) {
        Node* node = Node::create();
        for (int i = 0; i < columns * rows; ++i) {
            Sprite* tile = Sprite::create(picture);
            tile->setPosition(float(40 * (i % columns)), float(35 * (i / columns)));
            node->addChild(tile);
        }
        return node;
    }
    void TearDown() override { TextureCache::getInstance()->removeAllTextures(); }

public:
    const Frame& frame(float dt = 0.0f) {
        app_.step(dt);
        return device_->frame;
    }
    // The next frame drawn from the scene, every subtree walked, whatever was kept.
    const Frame& freshFrame() {
        Renderer& renderer = *Director::getInstance()->getRenderer();
        renderer.setKeepsSubtrees(false);
        noteVisualChange();
        frame();
        renderer.setKeepsSubtrees(true);
        return device_->frame;
    }
    // The next frame walks the scene: what stood still since the last walk is kept.
    const Frame& walkedFrame() {
        noteVisualChange();
        return frame();
    }

    // The frame that shows `change`, made on a scene kept whole and then
    // walked with its still parts kept: it must differ from the frame before.
    Frame frameAfter(const std::function<void()>& change) {
        const Frame before = frame();
        frame();
        EXPECT_EQ(walkedFrame(), before);
        for (int i = 0; i < 2; ++i) {
            nudge_->setVisible(!nudge_->isVisible());
            EXPECT_EQ(frame(), before);
        }
        change();
        const Frame after = frame(1.0f / 60);
        EXPECT_FALSE(after == before) << "the change shows nowhere";
        return after;
    }
    // What follows a change is kept again, still right: the frame, and walked
    // again, the subtrees kept since.
    void expectKeptAgain(const Frame& after) {
        EXPECT_EQ(frame(), after);
        EXPECT_EQ(walkedFrame(), after);
        EXPECT_EQ(walkedFrame(), after);
    }

    HeadlessApp app_;
    FrameDevice* device_ = nullptr;
    std::string red_, blue_;
    Scene* scene_ = nullptr;
    Node* group_ = nullptr;
    test::CountingSprite* sprite_ = nullptr;
    Label* label_ = nullptr;
    ProgressBar* bar_ = nullptr;
    NineSliceSprite* slice_ = nullptr;
    Button* button_ = nullptr;
    ClippingNode* clip_ = nullptr;
    Node* clipped_ = nullptr;
    Node* inner_ = nullptr;
    ScrollView* list_ = nullptr;
    std::vector<Node*> cells_;
    Node* nudge_ = nullptr;
};

TEST_F(KeptFrames, AScreenThatStandsStillIsShownAgainWithoutWalkingIt) {
    const Frame first = frame();
    ASSERT_FALSE(first.empty());
    const int drawsBefore = sprite_->draws;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(frame(1.0f / 60), first);
    EXPECT_EQ(sprite_->draws, drawsBefore);
    device_->draws = 0;
    frame();
    EXPECT_EQ(Director::getInstance()->getRenderer()->getStats().drawCalls, unsigned(device_->draws));
    // A timer that changes nothing keeps it still.
    scene_->runAction(DelayTime::create(5));
    EXPECT_EQ(frame(1.0f / 60), first);
    EXPECT_EQ(sprite_->draws, drawsBefore);
}

TEST_F(KeptFrames, AScrollingListSendsItsKeptDrawsMovedWithoutWalkingItsCells) {
    ScrollView* list = ScrollView::create();
    list->setContentSize(Size(300, 200));
    list->setInnerContainerSize(Size(300, 2000));
    std::vector<test::CountingSprite*> pictures;
    for (int i = 0; i < 20; ++i) {
        Node* cell = tiles(red_, 3, 1);
        test::CountingSprite* picture = test::CountingSprite::create(blue_, Size(40, 30));
        cell->addChild(picture);
        cell->setPosition(20, 20 + 100 * float(i));
        list->addChild(cell);
        pictures.push_back(picture);
    }
    scene_->addChild(list);
    frame();
    // The scene stands still and is kept (the list culled inside it); once
    // the list moves, the scene is walked and the list's content, standing
    // still, is kept whole: every cell drawn, in view or not.
    walkedFrame();
    list->setContentOffset(Vec2(0, -1));
    frame(1.0f / 60);
    const auto drawsSoFar = [&] {
        int sum = 0;
        for (const test::CountingSprite* picture : pictures) sum += picture->draws;
        return sum;
    };
    EXPECT_EQ(pictures.back()->draws, 1);
    const int before = drawsSoFar();
    device_->movedDraws = 0;
    for (int step = 1; step <= 30; ++step) {
        list->setContentOffset(Vec2(0, -60.0f * float(step)));
        const Frame moved = frame(1.0f / 60);
        ASSERT_EQ(moved, freshFrame()) << "scrolled " << step << " steps";
    }
    // The fresh frames walked every cell in view; the scrolled ones none.
    EXPECT_GT(device_->movedDraws, 0);
    frame();
    const int afterFresh = drawsSoFar();
    list->setContentOffset(Vec2(0, -10));
    frame(1.0f / 60);
    EXPECT_EQ(drawsSoFar(), afterFresh);
    EXPECT_GT(afterFresh, before);
}

struct Change {
    const char* name;
    std::function<void(KeptFrames&)> apply;
};

void PrintTo(const Change& change, std::ostream* out) { *out << change.name; }

class KeptFramesAfterChange : public KeptFrames, public ::testing::WithParamInterface<Change> {};

TEST_P(KeptFramesAfterChange, TheNextFrameShowsTheChange) {
    const Frame after = frameAfter([this] { GetParam().apply(*this); });
    EXPECT_EQ(after, freshFrame()) << "a kept frame or cache went stale";
    expectKeptAgain(after);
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
        Change{"KeptGroupMoved", [](KeptFrames& f) { f.group_->setPosition(130, 170); }},
        Change{"KeptGroupTurnedAndScaled",
               [](KeptFrames& f) {
                   f.group_->setRotation(20);
                   f.group_->setScale(1.7f);
               }},
        Change{"InsideAKeptGroupMoved", [](KeptFrames& f) { f.inner_->setPosition(20, 120); }},
        Change{"DeepInsideAKeptGroupTinted",
               [](KeptFrames& f) { static_cast<Sprite*>(f.inner_->getChildren()[4])->setColor(Color3B{0, 255, 0}); }},
        Change{"KeptGroupFadedWithCascade",
               [](KeptFrames& f) {
                   f.group_->setCascadeOpacityEnabled(true);
                   f.inner_->setCascadeOpacityEnabled(true);
                   f.group_->setOpacity(100);
               }},
        Change{"ListScrolledALittle", [](KeptFrames& f) { f.list_->setContentOffset(Vec2(0, -30)); }},
        // Cells out of view when the list was kept come into it.
        Change{"ListScrolledFar", [](KeptFrames& f) { f.list_->setContentOffset(Vec2(0, -900)); }},
        Change{"ListCellChanged", [](KeptFrames& f) { f.cells_[1]->getChildren()[0]->setVisible(false); }},
        Change{"ListViewMoved", [](KeptFrames& f) { f.list_->setPosition(400, 300); }},
        // The scene holds a scissor and stencil clips: moved, it is walked, its parts kept.
        Change{"SceneZoomed",
               [](KeptFrames& f) {
                   f.scene_->setScale(0.8f);
                   f.scene_->setPosition(60, -40);
               }},
        // The window grows; what it shows stands still.
        Change{"StencilScaled", [](KeptFrames& f) { f.clip_->getStencil()->setScale(3); }},
        Change{"ClippedContentMoved", [](KeptFrames& f) { f.clipped_->setPosition(-30, -20); }},
        Change{"GridAddedToAKeptGroup",
               [](KeptFrames& f) {
                   NodeGrid* grid = NodeGrid::create();
                   grid->addChild(Sprite::create(f.red_));
                   grid->setGridWave(Size(2, 2), GridWave{1.0f, std::numbers::pi_v<float> / 2, 0.0f});
                   f.inner_->addChild(grid);
               }},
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

// Two warped grids over the screen: one holding a picture, one holding
// another warped grid. Their pictures are kept while their content draws
// the same; "fresh" here is the same screen with every grid made anew, so
// nothing of theirs is kept.
class KeptGridPictures : public KeptFrames {
protected:
    void SetUp() override {
        KeptFrames::SetUp();
        grid_ = NodeGrid::create();
        gridSprite_ = Sprite::create(red_);
        grid_->addChild(gridSprite_);
        grid_->setPosition(150, 500);
        grid_->setGridWave(Size(8, 6), kWave);
        // In a group of their own, which is kept whole once it stands still.
        grids_ = Node::create();
        scene_->addChild(grids_, 10);
        grids_->addChild(grid_, 10);
        outer_ = NodeGrid::create();
        innerGrid_ = NodeGrid::create();
        innerGrid_->addChild(Sprite::create(blue_));
        innerGrid_->setGridWave(Size(4, 4), kWave);
        outer_->addChild(innerGrid_);
        // A grid has no size of its own: the outer one is told what to capture.
        outer_->setGridRect(Rect(-30, -25, 60, 50));
        outer_->setPosition(450, 500);
        outer_->setGridWave(Size(6, 4), kWave);
        grids_->addChild(outer_, 11);
    }

public:
    static constexpr GridWave kWave{4.0f, 1.0f, 0.01f};

    // The next frame with every grid replaced by a new one of the same content, place and wave.
    const Frame& freshGridsFrame() {
        grid_ = replaceByFresh(grid_);
        outer_ = replaceByFresh(outer_);
        return freshFrame();
    }

    Node* grids_ = nullptr;
    NodeGrid* grid_ = nullptr;
    Sprite* gridSprite_ = nullptr;
    NodeGrid* outer_ = nullptr;
    NodeGrid* innerGrid_ = nullptr;

private:
    // A new grid with `old`'s children (grids among them made anew too), place and wave.
    static NodeGrid* freshCopy(NodeGrid* old) {
        NodeGrid* fresh = NodeGrid::create();
        fresh->setPosition(old->getPosition());
        fresh->setScale(old->getScaleX(), old->getScaleY());
        fresh->setGridRect(old->getGridRect());
        const std::vector<Node*> children = old->getChildren();
        for (Node* child : children) {
            RefPtr<Node> keep(child);
            old->removeChild(child, false);
            auto* grid = dynamic_cast<NodeGrid*>(child);
            fresh->addChild(grid ? freshCopy(grid) : child, child->getLocalZOrder());
        }
        if (old->isGridActive()) fresh->setGridWave(old->getGridSize(), old->getGridWave());
        return fresh;
    }
    NodeGrid* replaceByFresh(NodeGrid* old) {
        Node* parent = old->getParent();
        if (!parent) return old;
        const int z = old->getLocalZOrder();
        NodeGrid* fresh = freshCopy(old);
        parent->removeChild(old);
        parent->addChild(fresh, z);
        return fresh;
    }
};

using GridChange = std::function<void(KeptGridPictures&)>;
struct GridCase {
    const char* name;
    GridChange apply;
};

void PrintTo(const GridCase& change, std::ostream* out) { *out << change.name; }

class KeptGridPicturesAfterChange : public KeptGridPictures, public ::testing::WithParamInterface<GridCase> {};

TEST_P(KeptGridPicturesAfterChange, TheNextFrameShowsTheChange) {
    const Frame after = frameAfter([this] { GetParam().apply(*this); });
    expectKeptAgain(after);
    EXPECT_EQ(after, freshGridsFrame()) << "a kept picture or frame went stale";
}

INSTANTIATE_TEST_SUITE_P(
    EveryKind, KeptGridPicturesAfterChange,
    ::testing::Values(
        GridCase{"ContentMovedUnderAKeptPicture", [](KeptGridPictures& f) { f.gridSprite_->setPosition(6, 4); }},
        GridCase{"ContentTintedUnderAKeptPicture", [](KeptGridPictures& f) { f.gridSprite_->setColor(Color3B{0, 255, 0}); }},
        GridCase{"ContentPictureChanged", [](KeptGridPictures& f) { f.gridSprite_->setTexture(f.blue_); }},
        GridCase{"ContentAdded",
                 [](KeptGridPictures& f) {
                     Sprite* more = Sprite::create(f.blue_);
                     more->setPosition(10, 30);
                     f.grid_->addChild(more);
                 }},
        GridCase{"ContentDeepInsideChanged", [](KeptGridPictures& f) { f.innerGrid_->getChildren()[0]->setOpacity(100); }},
        GridCase{"WaveChanged", [](KeptGridPictures& f) { f.grid_->setGridWave(Size(8, 6), GridWave{6.0f, 2.0f, 0.01f}); }},
        GridCase{"WaveOfAGridInsideAGridChanged",
                 [](KeptGridPictures& f) { f.innerGrid_->setGridWave(Size(4, 4), GridWave{6.0f, 2.0f, 0.01f}); }},
        GridCase{"GridFinerCells", [](KeptGridPictures& f) { f.grid_->setGridWave(Size(16, 12), KeptGridPictures::kWave); }},
        GridCase{"GridMoved", [](KeptGridPictures& f) { f.grid_->setPosition(160, 520); }},
        GridCase{"GridScaled", [](KeptGridPictures& f) { f.grid_->setScale(2.0f); }},
        // Kept with the grids in it, their group moves: their pictures are sent again moved.
        GridCase{"GroupMoved", [](KeptGridPictures& f) { f.grids_->setPosition(-20, 30); }},
        // Scaled, the grids capture anew at their new size.
        GridCase{"GroupScaled", [](KeptGridPictures& f) { f.grids_->setScale(0.8f); }},
        GridCase{"GridCleared", [](KeptGridPictures& f) { f.grid_->clearGrid(); }},
        GridCase{"GridRemovedChangedAndAddedAgain",
                 [](KeptGridPictures& f) {
                     RefPtr<NodeGrid> keep(f.grid_);
                     f.grid_->removeFromParentAndCleanup(false);
                     f.frame();
                     f.gridSprite_->setPosition(-8, 0);
                     f.grids_->addChild(f.grid_, 10);
                 }}),
    [](const ::testing::TestParamInfo<GridCase>& info) { return std::string(info.param.name); });

TEST_F(KeptGridPictures, AWaveAloneIsShownByTheKeptFrameWithoutWalkingTheScene) {
    frame();
    frame();
    const int drawsBefore = sprite_->draws;
    grid_->setGridWave(Size(8, 6), GridWave{6.0f, 2.0f, 0.01f});
    const Frame after = frame(1.0f / 60);
    EXPECT_EQ(sprite_->draws, drawsBefore);
    EXPECT_EQ(Director::getInstance()->getRenderer()->getStats().framebufferSwitches, 0u);
    EXPECT_EQ(after, freshGridsFrame());
}

TEST_F(KeptFrames, AFrameThatDrewIntoATargetIsNotShownAgainButOneThatKeptItsPictureIs) {
    NodeGrid* grid = NodeGrid::create();
    grid->addChild(Sprite::create(red_));
    grid->setGridWave(Size(2, 2), GridWave{});
    scene_->addChild(grid);
    frame();
    Renderer& renderer = *Director::getInstance()->getRenderer();
    EXPECT_FALSE(renderer.repeatKeptFrame(Size(640, 1136)));
    // The grid's picture stands: the next frame draws into no target.
    frame();
    EXPECT_TRUE(renderer.repeatKeptFrame(Size(640, 1136)));
    // Not under another frame size.
    EXPECT_FALSE(renderer.repeatKeptFrame(Size(320, 568)));
}

}  // namespace
}  // namespace engine
