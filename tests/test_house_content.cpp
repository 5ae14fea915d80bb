// The house content a computer shows in the phone's ad places: read in turn
// from its data file with the player's progress filled in, handed to the
// native places by the ad module, and drawn in the rectangle slot while the
// game shows the rectangle.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Ads/AdsManager.h"
#include "Ads/ListCellAd.h"
#include "Ads/UINajimaseAdNode.h"
#include "Ads/nend/NendNativeAdClient.h"
#include "HouseContent.h"
#include "HouseRectangle.h"
#include "Manager/ContrioDataManager.h"
#include "UI/ContrioCellLayer.h"
#include "Util/JavaClasses.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/input/EventDispatcher.h"
#include "engine/platform/JavaBridge.h"
#include "engine/scene/Scene.h"
#include "engine/text/Label.h"
#include "support/RenderTestSupport.h"
#include "support/nav_screens.h"

namespace {

using engine::Vec2;

class HouseContentTest : public testsupport::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        engine::MainThreadQueue::runPending();
        nend_module::NendNativeAdClient::setLocalAdFile("");
    }
    void TearDown() override {
        nend_module::NendNativeAdClient::setHouseAdSource(nullptr);
        ScreenTest::TearDown();
    }
    static std::shared_ptr<HouseContent> fixture() {
        return std::make_shared<HouseContent>(HouseContent::load(std::string(CONTRIO_FIXTURES_DIR) + "/house/house_content.json"));
    }
    std::vector<std::string> shares() const {
        std::vector<std::string> texts;
        for (const auto& call : calls(JavaClasses::kShare, "twitter")) texts.push_back(std::get<std::string>(call.arguments.at(0)));
        return texts;
    }
};

TEST_F(HouseContentTest, EntriesComeInTurnWithTheProgressFilledIn) {
    ContrioDataManager::getInstance()->setHasPresent(0, ContrioGrade::S);
    ContrioDataManager::getInstance()->setHasPresent(4, ContrioGrade::B);
    auto content = fixture();
    // Entries without text, or not objects, are left out.
    const std::vector<std::string> native = {"先想一想再回答", "分享给朋友", "结局 2/60", "先想一想再回答"};
    for (const std::string& text : native) EXPECT_EQ(content->nextNative()->text, text);
    EXPECT_EQ(content->nextRectangle()->text, "已收集 2 / 60");
    EXPECT_EQ(content->nextRectangle()->title, "提示");
    EXPECT_EQ(content->getShareText(), "一起来道歉吧");

    for (const std::string& broken : {std::string("no_such_file.json"), std::string("[1, 2]"), std::string("{")}) {
        SCOPED_TRACE(broken);
        if (broken != "no_such_file.json") putInWritable("broken_house.json", broken);
        HouseContent none = HouseContent::load(broken == "no_such_file.json" ? broken : "broken_house.json");
        EXPECT_FALSE(none.nextNative().has_value());
        EXPECT_FALSE(none.nextRectangle().has_value());
    }
    EXPECT_EQ(fillProgress("{collected} of {total}, {collected}", 7, 60), "7 of 60, 7");
}

// The play strip and the list's ad cells get the house entries in turn; a tap
// on the sharing one shares and stops there, a tip takes no touch, so a tap
// or drag on it is the screen's own.
TEST_F(HouseContentTest, NativePlacesShowHouseEntriesAndOnlyTheShareOneActs) {
    installHouseAds(fixture());
    auto* scene = engine::Scene::create();
    int tapsBelow = 0;
    auto* below = engine::addTouchListener(scene, false);
    below->onTouchBegan = [](engine::Touch*) { return true; };
    below->onTouchEnded = [&tapsBelow](engine::Touch*) { ++tapsBelow; };
    UINajimaseAdNode* tipStrip = UINajimaseAdNode::create();
    UINajimaseAdNode* shareStrip = UINajimaseAdNode::create();
    ContrioCellLayer* cell = ContrioCellLayer::createInfeed(engine::Size(640, 1136), std::make_unique<SDK::ListCellAd>());
    ASSERT_TRUE(tipStrip && shareStrip && cell);
    tipStrip->setPosition(320, 160);
    shareStrip->setPosition(320, 500);
    cell->setPosition(320, 900);
    scene->addChild(tipStrip, 4);
    scene->addChild(shareStrip, 4);
    scene->addChild(cell, 4);
    run(scene);
    headless.step(1.0f / 60);

    auto textOf = [](engine::Node* strip, const char* name) {
        for (engine::Node* child : strip->getChildren()) {
            if (auto* label = dynamic_cast<engine::Label*>(child->getName() == name ? child : child->getChildByName(name))) {
                return label;
            }
        }
        return static_cast<engine::Label*>(nullptr);
    };
    EXPECT_EQ(textOf(tipStrip, "NendNativeAdPrLabel")->getString(), "★");
    EXPECT_EQ(textOf(tipStrip, "NendNativeAdLongTextLabel")->getString(), "先想一想再回答");
    EXPECT_EQ(textOf(shareStrip, "NendNativeAdLongTextLabel")->getString(), "分享给朋友");
    EXPECT_EQ(cell->getSceneLabel()->getString(), "♪");
    EXPECT_EQ(cell->getTitleLabel()->getString(), "结局 0/60");

    headless.tap(centreOf(textOf(tipStrip, "NendNativeAdLongTextLabel")));
    EXPECT_TRUE(shares().empty());
    EXPECT_EQ(tapsBelow, 1);
    headless.tap(centreOf(textOf(shareStrip, "NendNativeAdLongTextLabel")));
    EXPECT_EQ(shares(), std::vector<std::string>{"一起来道歉吧"});
    EXPECT_EQ(tapsBelow, 1);
}

// The rectangle slot shows a house card only while the game shows the
// rectangle, lifted by its margin, with the next entry at each show.
TEST_F(HouseContentTest, RectangleCardFollowsTheRectangleCalls) {
    if (!engine::test::useGLRenderer(640, 1136)) GTEST_SKIP() << "no GL on the offscreen driver";
    DesktopAdState ads;
    HouseRectangle* card = HouseRectangle::create(ads, fixture());
    ASSERT_NE(card, nullptr);
    engine::Director::getInstance()->setOverlay(card);
    auto* scene = engine::Scene::create();
    scene->addChild(engine::ColorLayer::create(engine::Color4B(0, 0, 0, 255)));
    run(scene);

    const float unitsPerDp = 640.0f / 360;
    const Vec2 middle(320, 10 * unitsPerDp + 125 * unitsPerDp);
    auto pixelAt = [](const engine::Image& frame, Vec2 at) {
        return frame.pixel(static_cast<int>(at.x), frame.height - 1 - static_cast<int>(at.y));
    };
    EXPECT_TRUE(engine::test::near(pixelAt(engine::test::drawFrame(), middle + Vec2(200, 0)), engine::Color4B(0, 0, 0, 255)));

    ads.rectangleShown = true;
    ads.rectangleBottomMargin = 10;
    const engine::Image shown = engine::test::drawFrame();
    EXPECT_EQ(card->getTitle(), "进度");
    EXPECT_EQ(card->getPosition(), Vec2(320 - 150 * unitsPerDp, 10 * unitsPerDp));
    // The card's white face, clear of its text.
    EXPECT_TRUE(engine::test::near(pixelAt(shown, middle + Vec2(200, 0)), engine::Color4B(255, 255, 255, 255)));

    ads.rectangleShown = false;
    EXPECT_TRUE(engine::test::near(pixelAt(engine::test::drawFrame(), middle + Vec2(200, 0)), engine::Color4B(0, 0, 0, 255)));
    ads.rectangleShown = true;
    engine::test::drawFrame();
    EXPECT_EQ(card->getTitle(), "提示");
    EXPECT_EQ(card->getText(), "慢慢来。");

    engine::Director::getInstance()->setOverlay(nullptr);
}

// Through the game's own ad calls and the desktop's Java side: the house card
// stands in the rectangle slot, and --show-ad-slots lays its frame over it.
TEST_F(HouseContentTest, TheGamesRectangleCallsShowTheCardUnderTheSlotFrame) {
    if (!engine::test::useGLRenderer(640, 1136)) GTEST_SKIP() << "no GL on the offscreen driver";
    registerDesktopJavaSide(LinkOpener());
    auto* scene = engine::Scene::create();
    scene->addChild(engine::ColorLayer::create(engine::Color4B(0, 0, 0, 255)));
    run(scene);
    SDK::Ads* admob = Singleton<SDK::AdsManager>::getInstance()->getAds(SDK::kAdTypeAdmob);
    const Vec2 onCard(320 + 200, (10 + 125) * 640.0f / 360);
    auto pixelOnCard = [&] {
        const engine::Image frame = engine::test::drawFrame();
        return frame.pixel(static_cast<int>(onCard.x), frame.height - 1 - static_cast<int>(onCard.y));
    };
    engine::Color4B plain, framed;
    for (bool showAdSlots : {false, true}) {
        installStandInOverlay(showAdSlots);
        admob->setRectangleBottomMargin(10);
        admob->showRectangle();
        (showAdSlots ? framed : plain) = pixelOnCard();
        admob->hideRectangle();
        EXPECT_TRUE(engine::test::near(pixelOnCard(), engine::Color4B(0, 0, 0, 255))) << showAdSlots;
    }
    EXPECT_TRUE(engine::test::near(plain, engine::Color4B(255, 255, 255, 255)));
    // The frame's translucent blue over the white card.
    EXPECT_LT(framed.r, 230);
    EXPECT_GT(framed.b, 240);

    engine::Director::getInstance()->setOverlay(nullptr);
    engine::JavaBridge::unregisterAll();
}

}  // namespace
