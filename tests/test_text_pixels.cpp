// What a label puts on screen through the GL renderer: glyph coverage in the
// text colour, and a letter recoloured on its own.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/app/Director.h"
#include "engine/app/HeadlessApp.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/ClippingNode.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/text/Label.h"
#include "support/RenderTestSupport.h"

namespace engine {
namespace {

// The brightest pixel of `area` (design units on a frame of design size).
Color4B brightest(const Image& frame, const Rect& area, int channel) {
    Color4B best(0, 0, 0, 0);
    int bestValue = -1;
    for (int y = int(area.getMinY()); y < int(area.getMaxY()); ++y) {
        for (int x = int(area.getMinX()); x < int(area.getMaxX()); ++x) {
            Color4B p = frame.pixel(x, frame.height - 1 - y);
            int value = channel == 0 ? p.r : channel == 1 ? p.g : p.b;
            if (value > bestValue) {
                bestValue = value;
                best = p;
            }
        }
    }
    return best;
}

constexpr const char* kGameFont = "rounded-mplus-1m-bold.ttf";
const Color4B kBlue(0, 0, 255, 255);

class LabelPixels : public ::testing::Test {
protected:
    void SetUp() override {
        if (!test::useGLRenderer(640, 1136)) GTEST_SKIP() << "no GL on the offscreen driver";
        FileUtils::getInstance()->setAssetRoot(CONTRIO_RESOURCES_DIR);
        FileUtils::getInstance()->addSearchPath("fonts");
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
    }
    void TearDown() override { TextureCache::getInstance()->removeAllTextures(); }

    // A label of `text` in blue, size 80, in the middle of the scene.
    Label* addBlueLabel(const char* text) {
        Label* label = Label::createWithTTF(text, kGameFont, 80);
        if (!label) return nullptr;
        label->setTextColor(kBlue);
        label->setPosition(320, 568);
        scene->addChild(label);
        return label;
    }

    HeadlessApp app{Size(640, 1136)};
    Scene* scene = nullptr;
};

TEST_F(LabelPixels, LettersTakeTheTextColourAndTheirOwn) {
    Label* label = addBlueLabel("HH");
    ASSERT_NE(label, nullptr);
    label->getLetter(1)->setColor(Color3B{255, 0, 0});  // blue text x red letter = black

    const Rect box = label->getBoundingBox();
    const Rect left(box.getMinX(), box.getMinY(), box.size.width / 2, box.size.height);
    const Rect right(box.getMidX(), box.getMinY(), box.size.width / 2, box.size.height);
    const Image frame = test::drawFrame();
    // The first H is drawn in solid blue somewhere in its half.
    EXPECT_TRUE(test::near(brightest(frame, left, 2), kBlue, 8));
    // The second is red times blue: no channel lights up.
    Color4B second = brightest(frame, right, 2);
    EXPECT_LT(second.b, 10);
    EXPECT_LT(second.r, 10);

    // Hiding a letter removes it from the frame, the other stays.
    label->getLetter(1)->setColor(Color3B::WHITE);
    label->getLetter(0)->setVisible(false);
    const Image next = test::drawFrame();
    EXPECT_LT(brightest(next, left, 2).b, 10);
    EXPECT_TRUE(test::near(brightest(next, right, 2), kBlue, 8));
}

// The pixel rows and columns (from the top) where `channel` lights up.
struct Bounds {
    int minX = 1 << 30, maxX = -1, minY = 1 << 30, maxY = -1;
};
Bounds litBounds(const Image& frame, int channel) {
    Bounds lit;
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            const Color4B p = frame.pixel(x, y);
            if ((channel == 0 ? p.r : p.b) <= 10) continue;
            lit.minX = std::min(lit.minX, x), lit.maxX = std::max(lit.maxX, x);
            lit.minY = std::min(lit.minY, y), lit.maxY = std::max(lit.maxY, y);
        }
    }
    return lit;
}

TEST_F(LabelPixels, OnlyTheCoverageOfEachGlyphIsPainted) {
    Label* label = addBlueLabel("H");
    ASSERT_NE(label, nullptr);
    const Image frame = test::drawFrame();
    // Were coverage ignored, the lit bounds would be the glyph's whole quad.
    const Bounds lit = litBounds(frame, 2);
    ASSERT_GT(lit.maxX - lit.minX, 20);
    ASSERT_GT(lit.maxY - lit.minY, 20);
    // Between the legs of the H, above its bar, the black background shows.
    EXPECT_LT(frame.pixel((lit.minX + lit.maxX) / 2, lit.minY + 2).b, 10);
    // And a leg is solid blue, not lighter or tinted.
    EXPECT_TRUE(test::near(frame.pixel(lit.minX + 3, (lit.minY + lit.maxY) / 2), kBlue, 8));
}

TEST_F(LabelPixels, ALabelAsAStencilShowsTheContentThroughItsLetters) {
    Label* letters = Label::createWithTTF("H", kGameFont, 80);
    ASSERT_NE(letters, nullptr);
    ClippingNode* clip = ClippingNode::create(letters);
    clip->setAlphaThreshold(0.5f);
    clip->setPosition(320, 568);
    ColorLayer* red = ColorLayer::create(Color4B(255, 0, 0, 255), 400, 400);
    red->setPosition(-200, -200);
    clip->addChild(red);
    scene->addChild(clip);
    const Image frame = test::drawFrame();
    const Bounds lit = litBounds(frame, 0);
    ASSERT_GT(lit.maxX - lit.minX, 20);
    ASSERT_LT(lit.maxX - lit.minX, 200);
    EXPECT_LT(frame.pixel((lit.minX + lit.maxX) / 2, lit.minY + 2).r, 10);
    EXPECT_TRUE(test::near(frame.pixel(lit.minX + 3, (lit.minY + lit.maxY) / 2), Color4B(255, 0, 0, 255), 8));
}

TEST_F(LabelPixels, LabelStillDrawsAfterTheAtlasReusedItsPage) {
    Label* label = addBlueLabel("H");
    ASSERT_NE(label, nullptr);
    const Rect box = label->getBoundingBox();
    EXPECT_TRUE(test::near(brightest(test::drawFrame(), box, 2), kBlue, 8));

    // Far more glyphs than the atlas holds go through it, until the label's is gone.
    const Glyph& h = *label->getLayout().letters[0].glyph;
    for (float size = 150; size < 200 && GlyphAtlas::shared().isResident(h); size += 1) {
        auto large = FontCache::shared().get(kGameFont, size);
        ASSERT_NE(large, nullptr);
        for (char32_t c = 0x4E00; c < 0x5E00; ++c) large->glyph(c);
    }
    ASSERT_FALSE(GlyphAtlas::shared().isResident(h));

    EXPECT_TRUE(test::near(brightest(test::drawFrame(), box, 2), kBlue, 8));
}

}  // namespace
}  // namespace engine
