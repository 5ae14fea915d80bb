// Where the play views put their pictures on screen, read back from the GL
// renderer: the balloon stands on its tail, and props stand in front of or
// behind the table and the counterpart by their place.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "Manager/ContrioDataManager.h"
#include "UI/UIFukidashiNode.h"
#include "UI/UIPlayStage.h"
#include "engine/app/Director.h"
#include "engine/app/HeadlessApp.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "support/RenderTestSupport.h"
#include "support/platform_fixtures.h"

namespace {

using engine::Color4B;
using engine::Vec2;

constexpr Color4B kBlack(0, 0, 0, 255);
constexpr Color4B kRed(255, 0, 0, 255);
constexpr Color4B kGreen(0, 255, 0, 255);
constexpr Color4B kBlue(0, 0, 255, 255);
constexpr Color4B kYellow(255, 255, 0, 255);
constexpr Color4B kMagenta(255, 0, 255, 255);
constexpr Color4B kClear(0, 0, 0, 0);

// Plain coloured stand-ins for the pictures, written where bare names are read first.
class PlayViewsPixels : public ::testing::Test {
protected:
    void SetUp() override {
        engine::TextureCache::getInstance()->removeAllTextures();
        if (!engine::test::useGLRenderer(640, 1136)) GTEST_SKIP() << "no GL on the offscreen driver";
        auto* files = engine::FileUtils::getInstance();
        files->setAssetRoot(CONTRIO_RESOURCES_DIR);
        files->addSearchPath("fonts");
        std::filesystem::create_directories(files_.writable());
        scene_ = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene_);
    }
    void TearDown() override { engine::TextureCache::getInstance()->removeAllTextures(); }

    void picture(const std::string& name, int width, int height, Color4B color) {
        engine::test::writeSolidPicture(files_.writable(), name, width, height, color);
    }
    // The pixel at design point (x, y).
    static Color4B at(const engine::Image& frame, int x, int y) { return frame.pixel(x, frame.height - 1 - y); }

    engine::HeadlessApp app_;
    testsupport::ScopedFileSandbox files_;
    engine::Scene* scene_ = nullptr;
};

TEST_F(PlayViewsPixels, BalloonStandsAndGrowsOnTheTipOfItsTail) {
    picture("play_fukidashi_left.png", 200, 100, kRed);
    picture("play_fukidashi_right.png", 200, 100, kGreen);
    auto* left = UIFukidashiNode::create("", UIFukidashiNode::Left);
    auto* right = UIFukidashiNode::create("", UIFukidashiNode::Right);
    ASSERT_TRUE(left && right);
    left->setPosition(300, 400);   // tail at a fifth of the width
    right->setPosition(300, 700);  // tail at four fifths
    scene_->addChild(left);
    scene_->addChild(right);
    left->show(nullptr);
    right->show(nullptr);

    // Half-way through the pop-in the balloon has grown about its tail only.
    app_.stepFor(0.075f);
    engine::Image frame = engine::test::drawFrame();
    EXPECT_TRUE(engine::test::near(at(frame, 302, 403), kRed));
    EXPECT_TRUE(engine::test::near(at(frame, 300, 470), kBlack));
    EXPECT_TRUE(engine::test::near(at(frame, 298, 703), kGreen));
    EXPECT_TRUE(engine::test::near(at(frame, 150, 703), kBlack));

    app_.stepFor(0.2f);
    frame = engine::test::drawFrame();
    struct Probe {
        Vec2 point;
        Color4B color;
    };
    const Probe probes[] = {
        {{263, 403}, kRed},   {{457, 497}, kRed},   {{256, 450}, kBlack}, {{464, 450}, kBlack},
        {{300, 396}, kBlack}, {{300, 504}, kBlack}, {{143, 703}, kGreen}, {{337, 797}, kGreen},
        {{136, 750}, kBlack}, {{344, 750}, kBlack},
    };
    for (const Probe& probe : probes) {
        EXPECT_TRUE(engine::test::near(at(frame, int(probe.point.x), int(probe.point.y)), probe.color))
            << probe.point.x << ", " << probe.point.y;
    }
}

TEST_F(PlayViewsPixels, PropsStandInFrontOfOrBehindTheTableByPlace) {
    picture("stage_bg_0.png", 640, 1136, kBlue);
    picture("stage_table_0.png", 600, 200, kGreen);  // y -110 to 90 on the set
    for (const char* part : {"eye_0", "eye_1", "mouth_0", "mouth_1", "head"}) {
        picture(std::string("chara_0_play_") + part + ".png", 1, 1, kClear);
    }
    picture("chara_ase.png", 1, 1, kClear);
    picture("chara_0_play_body.png", 100, 100, kMagenta);  // y 90 to 190 once it has walked in
    picture("contrio_0_p_s.png", 40, 60, kRed);            // place 1: in front of the table
    picture("contrio_0_p_a.png", 160, 200, kYellow);       // place 7: behind the counterpart and the table
    files_.dir().put("writable/presents.json",
                     R"({"data":{"0s":{"name":"s","text":"s","place_id":1},"0a":{"name":"a","text":"a","place_id":7}}})");
    ContrioDataManager::getInstance()->setHasPresent(0, ContrioGrade::S);
    ContrioDataManager::getInstance()->setHasPresent(0, ContrioGrade::A);

    Contrio stage;
    stage.id = 0;
    UIPlayStage* set = UIPlayStage::create(engine::Size(640, 1136), stage);
    ASSERT_NE(set, nullptr);
    set->setPosition(320, 568);
    scene_->addChild(set);
    set->startCharaEnterAnimation(nullptr);
    app_.stepFor(2.1f);

    const engine::Image frame = engine::test::drawFrame();
    struct Probe {
        const char* what;
        Vec2 onSet;
        Color4B color;
    };
    const Probe probes[] = {
        {"front prop over the table", {0, -70}, kRed},
        {"table over the prop behind", {60, 0}, kGreen},
        {"prop behind, above the table", {60, 130}, kYellow},
        {"counterpart over the prop behind", {0, 130}, kMagenta},
        {"back wall", {200, 300}, kBlue},
    };
    for (const Probe& probe : probes) {
        EXPECT_TRUE(engine::test::near(at(frame, int(320 + probe.onSet.x), int(568 + probe.onSet.y)), probe.color))
            << probe.what;
    }
}

}  // namespace
