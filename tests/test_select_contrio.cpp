// The stage list: which cells it lists and in what order, where it opens,
// taps against drags, the header and the strip, the wheel and the keys, the
// visit counter, and the way into a stage and back to the title.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Ads/nend/NendNativeAdClient.h"
#include "KeyboardControl.h"
#include "Manager/ContrioDataManager.h"
#include "Manager/StageListRules.h"
#include "Manager/UserDataManager.h"
#include "Modal/ContrioDetailModal.h"
#include "Scene/BeforePlayScene.h"
#include "Scene/SelectContrioScene.h"
#include "Scene/TitleScene.h"
#include "UI/ContrioCellLayer.h"
#include "UI/UIIconEnding.h"
#include "Util/TransitionJumpZoomBack.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureCache.h"
#include "engine/text/Label.h"
#include "engine/ui/ScrollView.h"
#include "support/RenderTestSupport.h"
#include "support/nav_screens.h"

namespace {

using engine::Vec2;

constexpr float kViewHeight = 1136 - 200;
constexpr float kCellPitch = 195 + 20;

class SelectContrioTest : public testsupport::ScreenTest {
protected:
    SelectContrioScene* open() {
        run(SelectContrioScene::createScene());
        return running<SelectContrioScene>();
    }
    // The centre of the cell at list index `index`, on screen.
    static Vec2 onScreen(SelectContrioScene* list, int index) {
        return list->getCells().at(static_cast<std::size_t>(index))->convertToWorldSpace(Vec2(0, 0));
    }
    // Scrolls the list so that the cell at `index` has its top at the view's top.
    static void bringIntoView(SelectContrioScene* list, int index) {
        const float top = list->getCells().at(static_cast<std::size_t>(index))->getPositionY() + 195.0f / 2;
        list->getScrollView()->setContentOffset(Vec2(0, kViewHeight - top));
    }
    static ContrioDetailModal* detail(SelectContrioScene* list) { return find<ContrioDetailModal>(list); }
    void drag(Vec2 from, Vec2 to) {
        headless.touch(engine::TouchPhase::Began, from);
        headless.step(1.0f / 60);
        headless.touch(engine::TouchPhase::Moved, to);
        headless.step(1.0f / 60);
        headless.touch(engine::TouchPhase::Ended, to);
    }
};

// Ids from the top of the list down; -2 stands for an ad cell.
std::vector<int> idsFromTop(const std::vector<Contrio>& bottomToTop) {
    std::vector<int> ids;
    for (auto it = bottomToTop.rbegin(); it != bottomToTop.rend(); ++it) ids.push_back(it->isInfeed ? -2 : it->id);
    return ids;
}

TEST(StageListRules, AdCellAboveEveryFourthUnlockedStage) {
    const auto readAll = [](int id) {
        Contrio record;
        record.id = id;
        record.unlocked = true;
        return record;
    };
    EXPECT_EQ(idsFromTop(StageListRules::listRecords(readAll)),
              (std::vector<int>{0, 1, 2, 19, -2, 9, 12, 6, 7, -2, 10, 18, 8, 16, -2, 5, 14, 17, 3, -2, 11, 4, 15, 13}));
    // A stage that is not unlocked gets no ad cell above it.
    const auto stage10Locked = [&](int id) {
        Contrio record = readAll(id);
        record.unlocked = id != 10;
        return record;
    };
    EXPECT_EQ(idsFromTop(StageListRules::listRecords(stage10Locked)),
              (std::vector<int>{0, 1, 2, 19, -2, 9, 12, 6, 7, 10, 18, 8, 16, -2, 5, 14, 17, 3, -2, 11, 4, 15, 13}));
}

TEST(StageListRules, TapsAndOpeningOffsets) {
    EXPECT_TRUE(StageListRules::isTap(500, 519.9f));
    EXPECT_TRUE(StageListRules::isTap(500, 480.1f));
    EXPECT_FALSE(StageListRules::isTap(500, 520));
    EXPECT_FALSE(StageListRules::isTap(500, 480));
    EXPECT_FLOAT_EQ(StageListRules::openingOffsetY(936, 5160), -4224);
    EXPECT_FLOAT_EQ(StageListRules::openingOffsetY(936, 215), 0);
}

TEST_F(SelectContrioTest, ListsTwentyStagesAndFourAdCellsInPlayOrder) {
    SelectContrioScene* list = open();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->getStages().size(), 24u);
    ASSERT_EQ(list->getCells().size(), 24u);
    EXPECT_EQ(idsFromTop(list->getStages()),
              (std::vector<int>{0, 1, 2, 19, -2, 9, 12, 6, 7, -2, 10, 18, 8, 16, -2, 5, 14, 17, 3, -2, 11, 4, 15, 13}));
    EXPECT_FLOAT_EQ(list->getScrollView()->getInnerContainerSize().height, kCellPitch * 24 + 20);

    for (std::size_t i = 0; i < list->getCells().size(); ++i) {
        SCOPED_TRACE(i);
        ContrioCellLayer* cell = list->getCells()[i];
        const Contrio& record = list->getStages()[i];
        EXPECT_EQ(cell->getTag(), static_cast<int>(i));
        EXPECT_FLOAT_EQ(cell->getPositionY(), 195.0f / 2 + kCellPitch * static_cast<float>(i) + 20);
        if (record.isInfeed) {
            // No ad network here: the placeholders stay.
            EXPECT_EQ(cell->getSceneLabel()->getString(), "scene01");
            EXPECT_EQ(cell->getSceneLabel()->getName(), "NendNativeAdPrLabel");
            EXPECT_EQ(cell->getTitleLabel()->getString(), "Title");
            EXPECT_EQ(cell->getTitleLabel()->getName(), "NendNativeAdLongTextLabel");
        } else {
            EXPECT_EQ(cell->getContrioId(), record.id);
            EXPECT_EQ(cell->getTitleLabel()->getString(), record.title);
            char number[32];
            std::snprintf(number, sizeof number, "scene %02d", record.orderIndex + 1);
            EXPECT_EQ(cell->getSceneLabel()->getString(), number);
        }
    }
    // The two digits of the top cell, "scene 01", are yellow; "scene" stays white.
    engine::Label* top = list->getCells().back()->getSceneLabel();
    EXPECT_EQ(top->getLetter(6)->getColor(), (engine::Color3B{0xFF, 0xED, 0x28}));
    EXPECT_EQ(top->getLetter(7)->getColor(), (engine::Color3B{0xFF, 0xED, 0x28}));
    EXPECT_EQ(top->getLetter(4)->getColor(), engine::Color3B::WHITE);
}

TEST_F(SelectContrioTest, CollectedEndingsLightTheirIconsAndCount) {
    auto* data = ContrioDataManager::getInstance();
    data->setHasPresent(0, ContrioGrade::S);
    data->setHasPresent(0, ContrioGrade::B);
    SelectContrioScene* list = open();
    ContrioCellLayer* stage0 = list->getCells().back();
    ContrioCellLayer* stage1 = list->getCells()[list->getCells().size() - 2];
    const auto picture = [](ContrioCellLayer* cell, int place) {
        return cell->getEndingIcons().at(static_cast<std::size_t>(place))->getNormalTexture()->getPath();
    };
    const int chara = list->getStages().back().charaId;
    EXPECT_TRUE(picture(stage0, 0).ends_with("chara_" + std::to_string(chara) + "_ei_s.png"));
    EXPECT_TRUE(picture(stage0, 1).ends_with("icon_ending_a.png"));
    EXPECT_TRUE(picture(stage0, 2).ends_with("chara_" + std::to_string(chara) + "_ei_b.png"));
    EXPECT_TRUE(picture(stage1, 0).ends_with("icon_ending_s.png"));

    const auto labelTexts = [](ContrioCellLayer* cell) {
        std::vector<std::string> texts;
        for (engine::Label* label : all<engine::Label>(cell->getTexts())) texts.push_back(label->getString());
        return texts;
    };
    const auto stage0Texts = labelTexts(stage0);
    EXPECT_NE(std::find(stage0Texts.begin(), stage0Texts.end(), "2"), stage0Texts.end());
    const auto adTexts = labelTexts(list->getCells()[19]);
    EXPECT_EQ(std::count(adTexts.begin(), adTexts.end(), "-"), 2);
}

// The labels are drawn from text nodes above all the cells; each must
// still sit where the cell's own layout puts it, and scroll with its cell.
TEST_F(SelectContrioTest, CellTextsSitOnTheirCellsAndScrollWithThem) {
    UserDataManager::setLastPlayContrioId(13);  // opens at the bottom: a long way to scroll
    SelectContrioScene* list = open();
    const auto& cells = list->getCells();
    // Where a cell's own layout puts each text, from a cell that keeps its labels.
    const auto layoutOf = [](ContrioCellLayer* cell) {
        std::vector<std::pair<std::string, Vec2>> placed;
        for (engine::Label* label : all<engine::Label>(cell)) {
            placed.emplace_back(label->getString(),
                                cell->convertToNodeSpace(label->getParent()->convertToWorldSpace(label->getPosition())));
        }
        std::sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        return placed;
    };
    const auto shownOn = [&](ContrioCellLayer* cell) {
        std::vector<std::pair<std::string, Vec2>> placed;
        for (engine::Label* label : all<engine::Label>(cell->getTexts())) {
            const Vec2 world = label->getParent()->convertToWorldSpace(label->getPosition());
            placed.emplace_back(label->getString(), world - cell->convertToWorldSpace(Vec2(0, 0)));
        }
        std::sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        return placed;
    };
    const int top = static_cast<int>(cells.size()) - 1;
    ContrioCellLayer* reference = ContrioCellLayer::create(engine::Size(640, 1136));
    reference->draw(list->getStages()[static_cast<std::size_t>(top)],
                    ContrioDataManager::getInstance()->getHasPresents(cells[static_cast<std::size_t>(top)]->getContrioId()));
    const auto expected = layoutOf(reference);
    ASSERT_EQ(expected.size(), 4u);  // number, title, the badge's two counts
    EXPECT_TRUE(all<engine::Label>(cells[static_cast<std::size_t>(top)]).empty());
    // Above the cells, in their container.
    EXPECT_EQ(cells[0]->getTexts()->getParent(), cells[0]->getParent());
    EXPECT_GT(cells[0]->getTexts()->getLocalZOrder(), cells[0]->getLocalZOrder());

    const auto check = [&](const char* when) {
        SCOPED_TRACE(when);
        const auto shown = shownOn(cells[static_cast<std::size_t>(top)]);
        ASSERT_EQ(shown.size(), expected.size());
        for (std::size_t i = 0; i < shown.size(); ++i) {
            EXPECT_EQ(shown[i].first, expected[i].first);
            EXPECT_NEAR(shown[i].second.x, expected[i].second.x, 0.01f);
            EXPECT_NEAR(shown[i].second.y, expected[i].second.y, 0.01f);
        }
        for (ContrioCellLayer* cell : cells) {
            // The cell's content is centred on its position.
            const engine::Size size = cell->getContentSize();
            const engine::Rect box(cell->getPositionX() - size.width / 2, cell->getPositionY() - size.height / 2,
                                   size.width, size.height);
            for (engine::Label* label : all<engine::Label>(cell->getTexts())) {
                const Vec2 world = label->getParent()->convertToWorldSpace(label->getPosition());
                EXPECT_TRUE(box.containsPoint(cell->getParent()->convertToNodeSpace(world)));
            }
        }
    };
    check("opened at the bottom");
    bringIntoView(list, top);
    check("scrolled to the top");
    const float before = cells[0]->convertToWorldSpace(Vec2(0, 0)).y;
    drag(Vec2(320, 500), Vec2(320, 300));
    headless.stepFor(1);
    ASSERT_NE(cells[0]->convertToWorldSpace(Vec2(0, 0)).y, before);
    check("after a drag");
}

// The pictures other than the backgrounds are drawn from nodes of their own
// above all the cells: a screen shown before may have put the list's pictures
// on other atlas pages than its ending icons, and the list must neither
// switch pages within every cell then nor keep them apart.
TEST_F(SelectContrioTest, CellPicturesAreGatheredAndDrawPageByPageWhereverEarlierScreensLeftThem) {
    auto* cache = engine::TextureCache::getInstance();
    const auto drawsOfAFrame = [&] {
        headless.step(1.0f / 60);
        return engine::Director::getInstance()->getRenderer()->getStats().drawCalls;
    };
    cache->removeAllTextures();
    open();
    const unsigned alone = drawsOfAFrame();
    // As after a stage: the ending icons on a page that has room for nothing else.
    cache->removeAllTextures();
    for (const char* icon : {"icon_ending_s.png", "icon_ending_a.png", "icon_ending_b.png"}) cache->addImage(icon);
    const std::string folder = engine::FileUtils::getInstance()->getWritablePath();
    for (int i = 0; i < 7; ++i) {
        cache->addImage(engine::test::writeSolidPicture(folder, "filler_" + std::to_string(i) + ".png", 1016, 128,
                                                engine::Color4B(9, 9, 9, 255)));
    }
    SelectContrioScene* list = open();
    ContrioCellLayer* top = list->getCells().back();
    ASSERT_EQ(top->getPictureLayers().size(), 3u);
    // Only the background stays on the cell.
    ASSERT_EQ(all<engine::Sprite>(top).size(), 1u);
    EXPECT_EQ(top->getEndingIcons().front()->getNormalTexture()->getPage(),
              find<engine::Sprite>(top)->getTexture()->getPage());
    EXPECT_LE(drawsOfAFrame(), alone + 1);

    // Each moved picture still sits where the cell's own layout puts it.
    ContrioCellLayer* reference = ContrioCellLayer::create(engine::Size(640, 1136));
    reference->draw(list->getStages().back(), ContrioDataManager::getInstance()->getHasPresents(top->getContrioId()));
    const auto placesOf = [](const std::vector<engine::Node*>& roots, engine::Node* cell) {
        std::vector<std::pair<std::string, Vec2>> placed;
        for (engine::Node* root : roots) {
            for (engine::Sprite* sprite : all<engine::Sprite>(root)) {
                placed.emplace_back(sprite->getTexture()->getPath(),
                                    sprite->convertToWorldSpace(Vec2()) - cell->convertToWorldSpace(Vec2()));
            }
            for (engine::Button* button : all<engine::Button>(root)) {
                placed.emplace_back(button->getNormalTexture()->getPath(),
                                    button->convertToWorldSpace(Vec2()) - cell->convertToWorldSpace(Vec2()));
            }
        }
        std::sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) {
            return a.first != b.first ? a.first < b.first : a.second.x < b.second.x;
        });
        return placed;
    };
    const auto expected = placesOf({reference}, reference);
    ASSERT_EQ(expected.size(), 6u);  // background, three ending icons, counterpart, badge
    const auto shown = placesOf({top, top->getPictureLayers()[0], top->getPictureLayers()[1], top->getPictureLayers()[2]}, top);
    ASSERT_EQ(shown.size(), expected.size());
    for (std::size_t i = 0; i < shown.size(); ++i) {
        SCOPED_TRACE(expected[i].first);
        EXPECT_EQ(shown[i].first, expected[i].first);
        EXPECT_NEAR(shown[i].second.x, expected[i].second.x, 0.01f);
        EXPECT_NEAR(shown[i].second.y, expected[i].second.y, 0.01f);
    }
    cache->removeAllTextures();
}

// A broken stage in the writable folder (a damaged download) would list a blank
// card that opens nothing: it is set aside and the shipped stage listed instead.
TEST_F(SelectContrioTest, BrokenDownloadedStageIsSetAsideAndTheShippedOneListed) {
    ContrioDataManager::getInstance()->setHasPresent(9, ContrioGrade::A);
    putInWritable("contrio_9.json", "{ this is not a stage");
    SelectContrioScene* list = open();
    EXPECT_EQ(idsFromTop(list->getStages()),
              (std::vector<int>{0, 1, 2, 19, -2, 9, 12, 6, 7, -2, 10, 18, 8, 16, -2, 5, 14, 17, 3, -2, 11, 4, 15, 13}));
    const int index = 18;
    ContrioCellLayer* cell = list->getCells()[index];
    EXPECT_EQ(cell->getTitleLabel()->getString(), ContrioDataManager::getInstance()->getContrioData(9).title);
    EXPECT_FALSE(cell->getTitleLabel()->getString().empty());
    EXPECT_TRUE(engine::FileUtils::getInstance()->isFileExist(
        engine::FileUtils::getInstance()->getWritablePath() + "contrio_9.json.corrupt"));

    bringIntoView(list, index);
    headless.tap(onScreen(list, index));
    EXPECT_NE(detail(list), nullptr);
}

struct OpeningCase {
    const char* name;
    int lastPlayed;  // -1: never set
    float offsetY;
};

TEST_F(SelectContrioTest, OpensAtTheStagePlayedLast) {
    const std::vector<OpeningCase> cases = {
        {"first visit: the top stage at the top", -1, kViewHeight - (20 + kCellPitch * 23 + 195)},
        {"stage 9, list index 18", 9, kViewHeight - (20 + kCellPitch * 18 + 195)},
        {"the bottom stage: the list's bottom at the bottom", 13, 0},
    };
    for (const OpeningCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.lastPlayed >= 0) UserDataManager::setLastPlayContrioId(c.lastPlayed);
        SelectContrioScene* list = open();
        EXPECT_FLOAT_EQ(list->getScrollView()->getContentOffset().y, c.offsetY);
        EXPECT_TRUE(list->getScrollView()->isEnabled());
        // The view lies exactly between the bottom strip and the header.
        const engine::Rect view = list->getScrollView()->getBoundingBox();
        EXPECT_FLOAT_EQ(view.origin.y, 100);
        EXPECT_FLOAT_EQ(view.size.height, kViewHeight);
    }
}

TEST_F(SelectContrioTest, TapOpensTheCardAndADragDoesNot) {
    SelectContrioScene* list = open();
    const int top = static_cast<int>(list->getCells().size()) - 1;
    const Vec2 stage0 = onScreen(list, top);

    drag(stage0, stage0 + Vec2(0, -20));
    EXPECT_EQ(detail(list), nullptr);
    EXPECT_EQ(clicks(), 0);

    list = open();
    drag(stage0, stage0 + Vec2(5, -19));
    ASSERT_NE(detail(list), nullptr);
    EXPECT_EQ(detail(list)->getLocalZOrder(), 3);
    EXPECT_EQ(clicks(), 1);
}

TEST_F(SelectContrioTest, HeaderStripAndAdCellsOpenNothing) {
    SelectContrioScene* list = open();
    headless.tap(Vec2(320, 1100));  // header caption
    headless.tap(Vec2(320, 50));    // bottom strip
    EXPECT_EQ(clicks(), 0);
    // The first ad cell from the top sits at list index 19.
    ASSERT_TRUE(list->getStages()[19].isInfeed);
    bringIntoView(list, 19);
    headless.tap(onScreen(list, 19));
    EXPECT_EQ(clicks(), 1);
    EXPECT_EQ(detail(list), nullptr);
}

TEST_F(SelectContrioTest, ALoadedAdFillsItsCellAndStillOpensNoCard) {
    nend_module::NendNativeAdClient::setLocalAdFile(std::string(CONTRIO_FIXTURES_DIR) + "/nav/list_ad.json");
    SelectContrioScene* list = open();
    headless.step(1.0f / 60);  // the ad arrives on the main-thread queue
    nend_module::NendNativeAdClient::setLocalAdFile("");
    ContrioCellLayer* ad = list->getCells()[19];
    EXPECT_EQ(ad->getSceneLabel()->getString(), "广告");
    EXPECT_EQ(ad->getTitleLabel()->getString(), "一条测试广告");

    bringIntoView(list, 19);
    headless.tap(ad->getTitleLabel()->convertToWorldSpace(Vec2(10, 10)));
    EXPECT_EQ(calls(nend_module::kJavaClass, nend_module::kJavaOpenLink).size(), 1u);
    headless.tap(onScreen(list, 19) + Vec2(250, 0));  // beside the labels, on the cell
    EXPECT_EQ(detail(list), nullptr);
}

TEST_F(SelectContrioTest, EveryEntryCountsTowardsTheInterstitial) {
    auto* store = engine::KeyValueStore::getInstance();
    for (int entry = 1; entry <= 5; ++entry) {
        SCOPED_TRACE(entry);
        open();
        EXPECT_EQ(store->getIntegerForKey("count_interstitial", 0), entry == 5 ? 1 : entry);
        EXPECT_EQ(calls(JavaClasses::kAdMob, "showInterstitial").size(), entry == 5 ? 1u : 0u);
    }
    EXPECT_EQ(trackedViews(), std::vector<std::string>(5, "选择关卡"));
}

TEST_F(SelectContrioTest, PlayFromTheCardEntersTheIntroOfThatStage) {
    SelectContrioScene* list = open();
    headless.tap(onScreen(list, static_cast<int>(list->getCells().size()) - 2));  // stage 1
    ContrioDetailModal* card = detail(list);
    ASSERT_NE(card, nullptr);
    card->onClickPlay();
    headless.stepFor(1.6f);
    EXPECT_EQ(trackedEvents(), (std::vector<std::string>{"Stage 2/开始游戏/-/0"}));
    auto* fade = dynamic_cast<engine::TransitionCrossFade*>(engine::Director::getInstance()->getRunningScene());
    ASSERT_NE(fade, nullptr);
    EXPECT_FLOAT_EQ(fade->getDuration(), 0.5f);
    EXPECT_NE(find<BeforePlayScene>(fade->getInScene()), nullptr);
}

TEST_F(SelectContrioTest, ArrowAndPageKeysWalkTheStagesAndEnterOpensTheHighlightedCard) {
    SelectContrioScene* list = open();
    auto highlightedId = [list] {
        int lit = 0;
        for (ContrioCellLayer* cell : list->getCells()) lit += cell->isHighlighted() ? 1 : 0;
        EXPECT_EQ(lit, 1) << "cells lit";
        const ContrioCellLayer* cell = list->getHighlightedCell();
        return cell ? cell->getContrioId() : -1;
    };
    auto inView = [list] {
        const ContrioCellLayer* cell = list->getHighlightedCell();
        const engine::Rect view = list->getScrollView()->getBoundingBox();
        const float y = cell->convertToWorldSpace(Vec2(0, 0)).y;
        return y - 195.0f / 2 >= view.origin.y && y + 195.0f / 2 <= view.origin.y + view.size.height;
    };
    auto press = [this](engine::KeyCode key, int times = 1) {
        for (int i = 0; i < times; ++i) KeyboardControl::press(key);
        headless.step(0);
    };

    EXPECT_EQ(list->getHighlightedCell(), nullptr);
    EXPECT_FALSE(KeyboardControl::target(engine::KeyCode::Enter).has_value());  // nothing lit, nothing to open
    press(engine::KeyCode::Down);
    EXPECT_EQ(highlightedId(), 0);  // the first press lights the top stage in view
    press(engine::KeyCode::Down, 4);
    EXPECT_EQ(highlightedId(), 9);  // 1, 2, 19, then over the ad cell to 9
    EXPECT_TRUE(inView());
    press(engine::KeyCode::PageDown, 10);
    EXPECT_EQ(highlightedId(), 13);  // stops at the bottom, scrolled there
    EXPECT_FLOAT_EQ(list->getScrollView()->getContentOffset().y, 0);
    press(engine::KeyCode::Up);
    EXPECT_EQ(highlightedId(), 15);
    press(engine::KeyCode::PageUp, 10);
    EXPECT_EQ(highlightedId(), 0);
    EXPECT_TRUE(inView());
    press(engine::KeyCode::PageDown);
    EXPECT_EQ(highlightedId(), 9);  // a view's worth: four stages, the ad not counted
    EXPECT_TRUE(inView());

    press(engine::KeyCode::Enter);
    ContrioDetailModal* card = detail(list);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(clicks(), 1);
    headless.stepFor(0.5f);
    press(engine::KeyCode::Down);  // the card is in front: the list stays where it is
    EXPECT_EQ(highlightedId(), 9);
    card->onClickPlay();
    headless.stepFor(1.6f);
    EXPECT_EQ(trackedEvents(), (std::vector<std::string>{"Stage 10/开始游戏/-/0"}));
}

TEST_F(SelectContrioTest, TheHighlightIsAYellowFrameRoundTheStageCard) {
    if (!engine::test::useGLRenderer(640, 1136)) GTEST_SKIP() << "no GL";
    SelectContrioScene* list = open();
    ContrioCellLayer* stage0 = list->getCells().back();
    const Vec2 centre = stage0->convertToWorldSpace(Vec2(0, 0));
    // Just left of the card's picture, halfway up it.
    const int x = static_cast<int>(centre.x - stage0->getContentSize().width / 2) - 2;
    const int yFromTop = static_cast<int>(1136 - centre.y);
    const engine::Color4B yellow(0xFF, 0xED, 0x28, 255);
    EXPECT_FALSE(engine::test::near(engine::test::drawFrame().pixel(x, yFromTop), yellow));
    KeyboardControl::press(engine::KeyCode::Down);
    EXPECT_TRUE(engine::test::near(engine::test::drawFrame().pixel(x, yFromTop), yellow));
}

TEST_F(SelectContrioTest, TheWheelScrollsTheListButNotUnderTheCardOrOverTheHeader) {
    SelectContrioScene* list = open();
    engine::ScrollView* view = list->getScrollView();
    const Vec2 overList(320, 600);
    headless.wheel(overList, 1);  // away from the player: up to the list's top
    const float top = view->getMinOffsetY();
    EXPECT_FLOAT_EQ(view->getContentOffset().y, top);
    headless.wheel(overList, 1);
    EXPECT_FLOAT_EQ(view->getContentOffset().y, top);
    headless.wheel(overList, -2);
    EXPECT_FLOAT_EQ(view->getContentOffset().y, top + 2 * engine::ScrollView::kWheelStep);
    headless.wheel(overList, 0.5f);
    EXPECT_FLOAT_EQ(view->getContentOffset().y, top + 1.5f * engine::ScrollView::kWheelStep);
    headless.wheel(Vec2(320, 1100), -1);  // the header
    EXPECT_FLOAT_EQ(view->getContentOffset().y, top + 1.5f * engine::ScrollView::kWheelStep);
    headless.wheel(overList, -100);
    EXPECT_FLOAT_EQ(view->getContentOffset().y, 0);  // the bottom of the list

    bringIntoView(list, 18);
    headless.tap(onScreen(list, 18));
    ASSERT_NE(detail(list), nullptr);
    const float underCard = view->getContentOffset().y;
    headless.wheel(overList, 3);
    EXPECT_FLOAT_EQ(view->getContentOffset().y, underCard);
}

// The card's opaque picture covers the screen: while it is fully in, the
// list under it is not drawn; it shows again, as it was, when the card goes.
TEST_F(SelectContrioTest, TheCardHidesTheListOnlyWhileFullyIn) {
    SelectContrioScene* list = open();
    bringIntoView(list, 18);
    const Vec2 offset = list->getScrollView()->getContentOffset();
    const auto shown = [&] {
        std::vector<std::pair<int, bool>> states;  // z-order, visible
        for (engine::Node* child : list->getChildren()) {
            if (!dynamic_cast<ContrioDetailModal*>(child)) states.emplace_back(child->getLocalZOrder(), child->isVisible());
        }
        return states;
    };
    const auto before = shown();
    ASSERT_GE(before.size(), 4u);  // background, list, header, strip

    headless.tap(onScreen(list, 18));
    ASSERT_NE(detail(list), nullptr);
    headless.stepFor(0.25f);
    EXPECT_EQ(shown(), before) << "fading in: the list shows through";
    headless.stepFor(0.5f);
    for (const auto& [z, visible] : shown()) {
        SCOPED_TRACE(z);
        EXPECT_EQ(visible, z > detail(list)->getLocalZOrder()) << "only the strip above the card is drawn";
    }

    detail(list)->onClickBack();
    EXPECT_EQ(shown(), before) << "fading out: the list shows through again";
    headless.stepFor(0.6f);
    EXPECT_EQ(detail(list), nullptr);
    EXPECT_EQ(shown(), before);
    EXPECT_EQ(list->getScrollView()->getContentOffset(), offset);
    // And it takes taps again.
    headless.tap(onScreen(list, 18));
    EXPECT_NE(detail(list), nullptr);
}

TEST_F(SelectContrioTest, HomeGoesBackToTheTitle) {
    open();
    headless.tap(Vec2(55, 1136 - 50));
    EXPECT_EQ(clicks(), 1);
    auto* back = dynamic_cast<TransitionJumpZoomBack*>(engine::Director::getInstance()->getRunningScene());
    ASSERT_NE(back, nullptr);
    EXPECT_FLOAT_EQ(back->getDuration(), 1.0f);
    EXPECT_NE(find<TitleScene>(back->getInScene()), nullptr);
}

}  // namespace
