// Draw states built ahead: the keys a driver compiles per state and their
// text, the list the game ships, the order and pace the renderer draws them
// in, and that those draws never show.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/Director.h"
#include "engine/app/HeadlessApp.h"
#include "engine/render/ClippingNode.h"
#include "engine/render/DrawStateKey.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "support/RenderTestSupport.h"

namespace engine {
namespace {

// Starts from a default key and sets every field but `textured`, so a case that needs an
// untextured key turns that flag off by itself. `gridWave` comes last with a default because few
// states use it.
DrawStateKey key(TextureKind kind, BlendFunc blend, StencilOp stencil, bool alphaTested, bool intoTarget,
                 bool gridWave = false) {
    DrawStateKey k;
    k.gridWave = gridWave;
    k.texture = kind;
    k.blend = blend;
    k.stencil = stencil;
    k.alphaTested = alphaTested;
    k.intoTarget = intoTarget;
    return k;
}

// The fields are format, linear filter, then whether the width and the height are powers of two.
// So `kPicture` reads "rgba8 linear npot npot" and `kGlyphs` reads "alpha8 nearest pot npot" in
// the text form.
constexpr TextureKind kPage{PixelFormat::RGBA8, true, true, true};
constexpr TextureKind kPicture{PixelFormat::RGBA8, true, false, false};
// The two sides differ here on purpose for the tests: a width and height swapped in the text would
// show.
constexpr TextureKind kGlyphs{PixelFormat::Alpha8, false, true, false};

TEST(DrawStateKeyText, EveryKeyReadsBackFromItsLine) {
    // An untextured key has no texture part to describe; its line begins with the single word
    // "untextured".
    DrawStateKey untextured;
    untextured.textured = false;
    // The keys take in each stencil operation, named blends and free factor pairs, both
    // destinations and both vertex programs. `alphaTested` is set only beside a writing operation,
    // because the reader refuses "stencil test tested" and such a key could not come back.
    const DrawStateKey keys[] = {
        key(kPage, BlendFunc::ALPHA_PREMULTIPLIED, StencilOp::Off, false, false),
        key(kPicture, BlendFunc::DISABLE, StencilOp::TestEqual, false, true),
        key(kGlyphs, BlendFunc::ADDITIVE, StencilOp::WriteIncrement, true, false),
        key(kPage, BlendFunc{BlendFactor::DstColor, BlendFactor::OneMinusDstColor}, StencilOp::WriteDecrement, false,
            true),
        key(kPage, BlendFunc{BlendFactor::SrcAlpha, BlendFactor::Zero}, StencilOp::WriteDecrement, true, false),
        key(kPicture, BlendFunc::ALPHA_PREMULTIPLIED, StencilOp::Off, false, true, true),
        untextured,
    };
    for (const DrawStateKey& k : keys) {
        // A fresh key for each round, so a field the reader forgets to set cannot pass on a value
        // left from the key before.
        DrawStateKey back;
        ASSERT_TRUE(parseDrawStateKey(toText(k), back)) << toText(k);
        EXPECT_EQ(back, k) << toText(k);
    }
    // The round trip alone would still pass if writer and reader changed together. The exact lines
    // pin the format that the shipped list is written in.
    EXPECT_EQ(toText(keys[1]), "rgba8 linear npot npot; blend off; stencil test; target; flat");
    EXPECT_EQ(toText(keys[2]), "alpha8 nearest pot npot; blend one one; stencil increment tested; window; flat");
    EXPECT_EQ(toText(keys[5]), "rgba8 linear npot npot; blend one one-minus-src-alpha; stencil off; target; grid wave");
}

// A line that cannot be read is dropped without ending the parse. Of the ten lines here only the
// third and the last give a key, and the last stands after all the refused ones.
TEST(DrawStateKeyText, AListKeepsItsKeysInOrderAndSkipsLinesThatNameNone) {
    const std::string text =
        "# a comment\n"
        "\n"
        "rgba8 linear pot pot; blend one one-minus-src-alpha; stencil off; window; flat\r\n"
        "rgba8 linear pot; blend off; stencil off; window; flat\n"              // a side missing
        "rgba8 linear pot pot; blend one zero; stencil off; window; flat\n"     // blending off, said as factors
        "rgba8 linear pot pot; blend off; stencil test tested; window; flat\n"  // only a mask draw is tested
        "rgba8 linear pot pot; blend off; stencil off; window\n"                // no vertex program
        "rgba8 linear pot pot; blend off; stencil off; window; flat; again\n"   // a part too many
        "rgba8 cubic pot pot; blend off; stencil off; window; flat\n"           // no such filter
        "untextured; blend off; stencil decrement tested; target; grid wave";
    const std::vector<DrawStateKey> keys = parseDrawStateList(text);
    ASSERT_EQ(keys.size(), 2u);
    // This line ends in a carriage return before its newline, so equality also shows that the
    // return is not taken as part of "flat".
    EXPECT_EQ(keys[0], key(kPage, BlendFunc::ALPHA_PREMULTIPLIED, StencilOp::Off, false, false));
    // The last line has no newline after it and must still be read. Its "decrement tested" sets
    // `alphaTested`, "target" sets `intoTarget` and "grid wave" sets `gridWave`.
    EXPECT_FALSE(keys[1].textured);
    EXPECT_TRUE(keys[1].alphaTested);
    EXPECT_TRUE(keys[1].intoTarget);
    EXPECT_TRUE(keys[1].gridWave);
}

TEST(DrawStateKeyOf, ADrawIsKeyedOnWhatMakesTheDriverCompile) {
    struct Side {
        int pixels;
        bool powerOfTwo;
    };
    // 1 is the edge case that counts as a power of two. Each size is tried once as width and once
    // as height against a fixed 4, so the two sides are shown to be judged apart.
    for (const Side side : {Side{1, true}, Side{2, true}, Side{3, false}, Side{640, false}, Side{2048, true}}) {
        EXPECT_EQ(TextureKind::of(side.pixels, 4, PixelFormat::RGBA8, true).powerOfTwoWide, side.powerOfTwo)
            << side.pixels;
        EXPECT_EQ(TextureKind::of(4, side.pixels, PixelFormat::RGBA8, true).powerOfTwoHigh, side.powerOfTwo)
            << side.pixels;
    }
    // A threshold changes the program only while a mask is written; the
    // reference, the scissor and the texture's id change nothing.
    DrawState mask;
    mask.texture = 7;
    // A mask write with a threshold of 0.5, which is what puts the alpha test into the key.
    mask.stencil = StencilState{StencilOp::WriteIncrement, 3, 0.5f};
    EXPECT_TRUE(DrawStateKey::of(mask, &kPage, false, false).alphaTested);
    // The copy keeps the 0.5 threshold and changes only the operation, so the false below comes
    // from the operation and not from a missing threshold.
    DrawState content = mask;
    content.stencil.op = StencilOp::TestEqual;
    EXPECT_FALSE(DrawStateKey::of(content, &kPage, false, false).alphaTested);
    // Differs from `content` in texture id (9 against 7), reference (1 against 3) and scissor.
    // Equal keys mean that one warm-up draw serves both states.
    DrawState elsewhere = content;
    elsewhere.texture = 9;
    elsewhere.stencil.ref = 1;
    elsewhere.scissorEnabled = true;
    elsewhere.scissor = PixelRect{1, 2, 3, 4};
    EXPECT_EQ(DrawStateKey::of(elsewhere, &kPage, false, false), DrawStateKey::of(content, &kPage, false, false));
    // A null texture kind is how a draw without a texture is passed in.
    EXPECT_FALSE(DrawStateKey::of(content, nullptr, true, false).textured);
    EXPECT_TRUE(DrawStateKey::of(content, &kPage, true, true).gridWave);
}

TEST(DrawStateKeyText, TheShippedListNamesEachStateOnce) {
    // A file that fails to open leaves the text empty, which the check for an empty key list below
    // turns into a failure.
    std::ifstream in(std::string(CONTRIO_RESOURCES_DIR) + "/shaders/draw_states.txt");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::vector<DrawStateKey> keys = parseDrawStateList(text);
    std::size_t lines = 0;
    // Counts lines that should give a key. `min` clamps a missing newline to the end of the text:
    // in "#a\n\nx" the comment adds 0, the blank line at 3 adds 0, and the "x" at 4 ends at 5 and
    // adds 1.
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        // A blank line has `end == at` and stops at the first test, before its character is looked
        // at.
        lines += end > at && text[at] != '#';
        at = end + 1;
    }
    ASSERT_FALSE(keys.empty());
    // The parser skips bad lines silently, so a smaller key count is the one sign of a misspelt
    // line.
    EXPECT_EQ(keys.size(), lines) << "a line of the list names no draw state";
    for (std::size_t k = 0; k < keys.size(); ++k) {
        EXPECT_EQ(std::count(keys.begin(), keys.end(), keys[k]), 1) << toText(keys[k]);
    }
}

// A device whose driver would compile per state, keeping what it was asked to do in order.
class CompilingDevice : public NullRenderDevice {
public:
    using NullRenderDevice::NullRenderDevice;
    // This answer gives the warm-up something to do; the test with a default `Renderer` covers the
    // other case.
    bool buildsCodePerDrawState() const override { return true; }
    // Target 0 is the window. The field has meaning for bind events alone; clears and draws store
    // 0 there whatever is bound.
    void bindTarget(DeviceTarget target) override { events.push_back({Event::Bind, {}, target}); }
    void clear(const Color4F&, bool, bool, const PixelRect*) override { events.push_back({Event::Clear, {}, 0}); }
    // The state is copied into the event, so it can be checked after the frame. Vertices and
    // indices are dropped, since the tests ask which states were drawn and when, not where.
    void drawTriangles(const DrawState& state, const Vertex*, std::size_t, const uint16_t*, std::size_t) override {
        events.push_back({Event::Draw, state, 0});
    }
    struct Event {
        enum Kind { Bind, Clear, Draw } kind;
        DrawState state;
        DeviceTarget target;
    };
    std::vector<Event> events;
};

// Draws a small render texture every frame, as a cross-fade does.
class DrawsIntoATarget : public Node {
public:
    // The node counts as built only when both `init()` and the render texture succeeded, so
    // `visit()` can use the target without a check.
    static DrawsIntoATarget* create() {
        auto* node = new DrawsIntoATarget();
        node->target_ = RenderTexture::create(8, 8, 1.0f);
        return autoreleaseIfBuilt(node, node->init() && node->target_);
    }
    void visit(Renderer& renderer, const AffineTransform& parentTransform) override {
        noteChanged();
        // Nothing is drawn between the two calls. Opening and closing the target is enough for the
        // renderer to treat the frame as one that draws into a target.
        target_->begin(renderer, true);
        target_->end(renderer);
        Node::visit(renderer, parentTransform);
    }

private:
    RefPtr<RenderTexture> target_;
};

class WarmUp : public ::testing::Test {
protected:
    void SetUp() override {
        auto device = std::make_unique<CompilingDevice>(640, 1136);
        // The pointer is taken before the device moves into the renderer, which owns it from then
        // on. It is valid only as long as that renderer lives.
        device_ = device.get();
        Director::getInstance()->setRenderer(std::make_unique<Renderer>(std::move(device)));
        scene_ = Scene::create();
        // Plain colour: the white texture, blended, on the window.
        scene_->addChild(ColorLayer::create(Color4B(10, 20, 30, 128)));
        Director::getInstance()->runWithScene(scene_);
    }
    // The texture cache is a singleton and would carry this test's textures into the next one.
    void TearDown() override { TextureCache::getInstance()->removeAllTextures(); }
    // Looked up on each call because some tests replace the director's renderer. `device_` does
    // not follow such a change, so those tests must not use it or `frameDrawsBeforeClear()`
    // afterwards.
    Renderer& renderer() { return *Director::getInstance()->getRenderer(); }
    // One frame; the draws the device was sent before the frame's first clear.
    std::vector<DrawState> frameDrawsBeforeClear() {
        device_->events.clear();
        app_.step(1.0f / 60);
        std::vector<DrawState> before;
        for (const CompilingDevice::Event& event : device_->events) {
            // Warm-up draws come before the first clear, which wipes them; the scene's own draws
            // come after it. Stopping here separates the two.
            if (event.kind == CompilingDevice::Event::Clear) break;
            if (event.kind == CompilingDevice::Event::Draw) before.push_back(event.state);
        }
        return before;
    }

    HeadlessApp app_;
    CompilingDevice* device_ = nullptr;
    Scene* scene_ = nullptr;
    const DrawStateKey maskIntoTarget_ = key(kPicture, BlendFunc::ALPHA_PREMULTIPLIED, StencilOp::WriteIncrement, true, true);
    // Must equal the key of the colour layer made in `SetUp()`: a nearest-filtered texture with
    // power-of-two sides, blended, on the window. The first test relies on the scene drawing this
    // state by itself.
    const DrawStateKey whiteOnWindow_ = key(TextureKind{PixelFormat::RGBA8, false, true, true},
                                            BlendFunc::ALPHA_PREMULTIPLIED, StencilOp::Off, false, false);
    const DrawStateKey glyphsUnblended_ = key(kGlyphs, BlendFunc::DISABLE, StencilOp::TestEqual, false, false);
};

// Three states are asked for. Frame 1 draws none ahead, but the scene meets the white one; frame 2
// draws the mask, frame 3 the glyphs, and frame 4 has nothing left.
TEST_F(WarmUp, OneStateAFrameFromTheSecondBeforeItsClearsSkippingWhatTheGameDrew) {
    // Counted before the first frame, when the white texture does not exist yet; hence the `+ 1`
    // at the end.
    const std::size_t texturesBefore = device_->liveTextureCount();
    renderer().warmUpDrawStates({maskIntoTarget_, whiteOnWindow_, glyphsUnblended_});
    // Noting is off unless asked for, and the order of states met is checked at the end.
    renderer().noteDrawStates(true);
    EXPECT_TRUE(frameDrawsBeforeClear().empty()) << "the first frame waits for nothing";
    // The colour layer drew the second key itself.
    EXPECT_EQ(renderer().getWarmUpLeft(), 2u);

    std::vector<DrawState> warm = frameDrawsBeforeClear();
    ASSERT_EQ(warm.size(), 1u);
    EXPECT_EQ(warm[0].stencil.op, StencilOp::WriteIncrement);
    // The key records that the mask is tested, not its threshold, so the check asks for a value
    // below 1 and not for an exact one.
    EXPECT_LT(warm[0].stencil.alphaThreshold, 1.0f);
    // Into a target, and the frame itself draws on the window again.
    const auto firstBind = std::find_if(device_->events.begin(), device_->events.end(),
                                        [](const auto& e) { return e.kind == CompilingDevice::Event::Bind; });
    // Stops here if nothing was bound, as the iterator is dereferenced next. The search from the
    // back then needs no check of its own.
    ASSERT_NE(firstBind, device_->events.end());
    EXPECT_NE(firstBind->target, 0u);
    EXPECT_EQ(device_->events.back().kind, CompilingDevice::Event::Draw);
    const auto lastBind = std::find_if(device_->events.rbegin(), device_->events.rend(),
                                       [](const auto& e) { return e.kind == CompilingDevice::Event::Bind; });
    // Without this return to the window the scene's layer would land in the warm-up's target.
    EXPECT_EQ(lastBind->target, 0u);

    warm = frameDrawsBeforeClear();
    ASSERT_EQ(warm.size(), 1u);
    EXPECT_EQ(warm[0].textureFormat, PixelFormat::Alpha8);
    EXPECT_EQ(warm[0].blend, BlendFunc::DISABLE);
    EXPECT_EQ(renderer().getWarmUpLeft(), 0u);
    // Two, not three: the white state left the list because the game drew it, not because the
    // warm-up did.
    EXPECT_EQ(renderer().getWarmUpDrawn(), 2u);
    EXPECT_TRUE(frameDrawsBeforeClear().empty());
    // Its tiny textures and target are gone.
    EXPECT_EQ(device_->liveTextureCount(), texturesBefore + 1) << "only the white texture stays";

    // What a frame met is known, first met first, whether the warm-up or the game drew it.
    const std::vector<DrawStateKey>& met = renderer().getDrawStatesMet();
    ASSERT_EQ(met.size(), 3u);
    EXPECT_EQ(met[0], whiteOnWindow_);
    EXPECT_EQ(met[1], maskIntoTarget_);
    EXPECT_EQ(met[2], glyphsUnblended_);
}

// Frames 1 to 3 draw into a target and frame 4 is the first without one; the glyph state is drawn
// in frame 5.
TEST_F(WarmUp, WaitsOutFramesThatDrawIntoTargets) {
    renderer().warmUpDrawStates({glyphsUnblended_});
    scene_->addChild(DrawsIntoATarget::create());
    // The first frame would wait in any case, so frames 2 and 3 are the ones that prove the point.
    for (int frame = 1; frame <= 3; ++frame) EXPECT_TRUE(frameDrawsBeforeClear().empty()) << "frame " << frame;
    EXPECT_EQ(renderer().getWarmUpLeft(), 1u);
    // Takes the colour layer away too, so the draw counted below can come from the warm-up alone.
    scene_->removeAllChildren();
    // The warm-up goes by the frame before, so one more frame passes without a draw.
    EXPECT_TRUE(frameDrawsBeforeClear().empty()) << "after the last frame with a target";
    EXPECT_EQ(frameDrawsBeforeClear().size(), 1u);
    EXPECT_EQ(renderer().getWarmUpLeft(), 0u);
}

TEST_F(WarmUp, ADeviceThatCompilesNothingWarmsNothing) {
    app_.step(0);
    Director::getInstance()->setRenderer(std::make_unique<Renderer>());
    renderer().warmUpDrawStates({glyphsUnblended_, maskIntoTarget_});
    // The list is empty at once, before a frame has run: the states are refused, not merely left
    // undrawn.
    EXPECT_EQ(renderer().getWarmUpLeft(), 0u);
    // Two frames, because even a willing renderer starts only with its second.
    app_.step(1.0f / 60);
    app_.step(1.0f / 60);
    EXPECT_EQ(renderer().getWarmUpDrawn(), 0u);
    EXPECT_TRUE(renderer().getDrawStatesMet().empty()) << "noting costs nothing unless asked";
}

TEST_F(WarmUp, ARendererSetLaterGetsTheDirectorsList) {
    Director::getInstance()->warmUpDrawStates({glyphsUnblended_});
    auto device = std::make_unique<CompilingDevice>(640, 1136);
    Director::getInstance()->setRenderer(std::make_unique<Renderer>(std::move(device)));
    // Checked before a frame runs, so the list must have been handed over when the renderer was
    // set.
    EXPECT_EQ(renderer().getWarmUpLeft(), 1u);
}

// The shipped list drawn ahead on GL, over a stencil clip whose mask covers
// the window's corner where the warm-up draws: every frame shows exactly the first.
TEST(WarmUpPixels, TheWarmUpNeverShows) {
    HeadlessApp app(Size(160, 284));
    if (!test::useGLRenderer(160, 284)) GTEST_SKIP() << "no GL on the offscreen driver";
    std::ifstream in(std::string(CONTRIO_RESOURCES_DIR) + "/shaders/draw_states.txt");
    const std::string list((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Renderer& renderer = *Director::getInstance()->getRenderer();
    renderer.warmUpDrawStates(parseDrawStateList(list));
    Scene* scene = Scene::create();
    scene->addChild(ColorLayer::create(Color4B(40, 80, 120, 255)));
    // The mask is 200 wide on a window of 160, so it spans the full width. A stencil value left
    // behind by a warm-up mask would change what the clip lets through.
    ClippingNode* clip = ClippingNode::create(ColorLayer::create(Color4B(255, 255, 255, 255), 200, 200));
    clip->addChild(ColorLayer::create(Color4B(250, 200, 0, 200)));
    scene->addChild(clip);
    Director::getInstance()->runWithScene(scene);
    // The first frame draws nothing ahead, which makes it the picture to compare with.
    const Image first = test::drawFrame(1.0f / 60);
    // Without states left the loop below would not run and the test would prove nothing.
    ASSERT_GT(renderer.getWarmUpLeft(), 0u);
    // The limit of 100 ends the loop if the list stops shrinking; the check after it then reports
    // what is left.
    for (int frame = 0; renderer.getWarmUpLeft() > 0 && frame < 100; ++frame) {
        const Image next = test::drawFrame(1.0f / 60);
        // Compared inside `ASSERT_TRUE` so that a failure does not print both pixel buffers. The
        // loop's frame 0 is the second frame shown, hence `+ 2`.
        ASSERT_TRUE(next.rgba == first.rgba) << "frame " << frame + 2 << " differs";
    }
    EXPECT_EQ(renderer.getWarmUpLeft(), 0u);
    // One frame beyond the last warm-up draw, to catch state that it left behind.
    const Image after = test::drawFrame(1.0f / 60);
    EXPECT_TRUE(after.rgba == first.rgba);
    // The corner is the clip's content over the background, not the warm-up's clear texels.
    EXPECT_FALSE(test::near(after.pixel(1, after.height - 2), Color4B(40, 80, 120, 255)));
    // There is no fixture here to empty the cache, so the test does it while its renderer is still
    // set.
    TextureCache::getInstance()->removeAllTextures();
}

}  // namespace
}  // namespace engine
