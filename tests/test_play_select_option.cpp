// The answer modal and its cards: where the cards stand, which mark a card
// shows, and the timing from show() to the reported choice.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Modal/SelectOptionModal.h"
#include "UI/UIPlayGauge.h"
#include "UI/UIPlayOptionSprite.h"
#include "engine/render/NineSliceSprite.h"
#include "engine/render/TextureCache.h"
#include "engine/text/Label.h"
#include "support/RenderTestSupport.h"
#include "support/nav_screens.h"

namespace {

using engine::Vec2;

// Appends each reported id, so a duplicate report shows up as a second element and no report at
// all leaves the list empty.
struct ChoiceRecorder : SelectOptionModalDelegate {
    void didSelectOption_SelectOptionModal(int optionId) override { chosen.push_back(optionId); }
    std::vector<int> chosen;
};

// The defaults give a plain, not yet chosen answer, so a test names only the fields it depends on.
Option option(int id, const std::string& text, OptionValue value = OptionValue::Normal, bool alreadySelected = false) {
    Option made;
    made.id = id;
    made.text = text;
    made.value = value;
    made.alreadySelected = alreadySelected;
    return made;
}

// Each test gets an empty running scene. The base SetUp has to come first, because run() and the
// headless driver belong to the base fixture.
class SelectOptionModalTest : public testsupport::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        scene = engine::Scene::create();
        run(scene);
    }

    // Attaches the modal to the scene but does not show it, so callers can inspect the layout
    // first and must call show() themselves before tapping. When create() fails it returns null
    // and leaves the scene untouched, hence the null checks in the tests.
    SelectOptionModal* open(const std::vector<Option>& options, bool footprints = true) {
        SelectOptionModal* modal = SelectOptionModal::create(3, options, footprints);
        if (!modal) return nullptr;
        modal->setDelegate(&recorder);
        scene->addChild(modal, 5);
        return modal;
    }
    engine::Scene* scene = nullptr;
    ChoiceRecorder recorder;
};

// Card centres relative to the stack's reference point (W/2, H - 270).
struct StackCase {
    int options;
    // Vertical distance of each card's centre from y = 866. For one card, -108 means a centre at
    // 758, so the card's top edge lies exactly on the reference point.
    std::vector<float> centreOffsets;  // lowest (first offered) card first
};

// Up to three cards follow -108 * n + 216 * i, where 216 is the card height, so neighbours touch
// without a gap. Four cards by that rule would end at 866 + 216 + 108 = 1190, above the 1136 high
// screen. They are shifted down instead: centres 238 to 886, edges 130 to 994, which leaves 30
// free at both ends.
TEST_F(SelectOptionModalTest, CardsStackUpwardFromStartY) {
    const std::vector<StackCase> cases = {
        {1, {-108}},
        {2, {-216, 0}},
        {3, {-324, -108, 108}},
        // Four stand between the gauge's lower edge (1024) and the strip (100).
        {4, {-628, -412, -196, 20}},
    };
    for (const StackCase& c : cases) {
        SCOPED_TRACE(c.options);
        std::vector<Option> options;
        for (int i = 0; i < c.options; ++i) options.push_back(option(i, "答" + std::to_string(i)));
        SelectOptionModal* modal = open(options);
        ASSERT_NE(modal, nullptr);
        const auto views = modal->getCardViews();  // offered order until show()
        ASSERT_EQ(views.size(), c.centreOffsets.size());
        for (std::size_t i = 0; i < views.size(); ++i) {
            EXPECT_EQ(views[i].optionId, static_cast<int>(i));
            EXPECT_EQ(views[i].text, "答" + std::to_string(i));
            EXPECT_NEAR(views[i].worldCentre.x, 320, 1e-3);
            EXPECT_NEAR(views[i].worldCentre.y, 1136 - 270 + c.centreOffsets[i], 1e-3);
        }
        // The next case starts from an empty scene instead of stacking a second modal over this
        // one.
        modal->removeFromParent();
    }
}

// A mark needs both footprints and alreadySelected. The game-over flag only decides which picture
// is used and never brings up a mark by itself.
TEST_F(SelectOptionModalTest, CardMarksFollowFootprintsAndRating) {
    struct MarkCase {
        bool footprints, alreadySelected, isGameOver;
        // Compared as the ending of the texture path, so the folder in front of the file name does
        // not matter.
        const char* mark;  // "" for none
    };
    const std::vector<MarkCase> cases = {
        {true, true, false, "play_option_read.png"},
        {true, true, true, "play_option_gameover.png"},
        {false, true, false, ""},
        {false, true, true, ""},
        {true, false, true, ""},
        {true, false, false, ""},
    };
    for (const MarkCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.footprints << c.alreadySelected << c.isGameOver);
        UIPlayOptionSprite* card = UIPlayOptionSprite::create("一个回答", c.footprints, c.alreadySelected, c.isGameOver);
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->getContentSize(), engine::Size(600, 216));
        std::string mark;
        // The children are told apart by type, with the general Sprite test last, so a background
        // or label that is also a Sprite is not mistaken for the mark.
        for (engine::Node* child : card->getChildren()) {
            if (auto* background = dynamic_cast<engine::NineSliceSprite*>(child)) {
                EXPECT_EQ(background->getContentSize(), engine::Size(600, 216));
                EXPECT_EQ(background->getPosition(), Vec2(0, 0));
            } else if (auto* label = dynamic_cast<engine::Label*>(child)) {
                EXPECT_EQ(label->getPosition(), Vec2(0, -2));
                EXPECT_EQ(label->getDimensions(), engine::Size(510, 0));
                EXPECT_FLOAT_EQ(label->getLineHeight(), 40);
                EXPECT_EQ(label->getTextColor(), (engine::Color4B{0x33, 0x33, 0x33, 255}));
            } else if (auto* picture = dynamic_cast<engine::Sprite*>(child)) {
                mark = picture->getTexture()->getPath();
                // With half extents of 300 by 108, this centre lies 30 in from the card's right
                // and top edges.
                EXPECT_EQ(picture->getPosition(), Vec2(270, 78));
            }
        }
        // Needed beside the ending check below: every string ends with "", so a card wrongly
        // showing a mark would otherwise pass the cases that expect none.
        EXPECT_EQ(mark.empty(), std::string(c.mark).empty());
        EXPECT_TRUE(mark.ends_with(c.mark)) << mark;
    }
}

TEST_F(SelectOptionModalTest, ChoiceCountsFromReadyAndReportsTheIdAfterPointEightSeconds) {
    // Option 1 was filtered out by the scene: ids are not positions in the offered list.
    SelectOptionModal* modal = open({option(0, "甲"), option(2, "乙"), option(3, "丙")});
    ASSERT_NE(modal, nullptr);
    modal->show();
    const auto views = modal->getCardViews();
    // An unknown id yields a point outside the screen, so the tap hits no card and the later
    // expectations fail.
    auto centreOf = [&](int id) {
        for (const auto& view : views) {
            if (view.optionId == id) return view.worldCentre;
        }
        return Vec2(-1, -1);
    };

    // Stops just short of the 0.7 s at which taps are accepted. The early tap must be dropped, not
    // queued: no click is counted now, and the count is still exactly 1 after the first valid tap.
    headless.stepFor(0.69f);
    headless.tap(centreOf(2));
    EXPECT_FALSE(modal->isAcceptingTaps());
    EXPECT_EQ(clicks(), 0);
    headless.stepFor(0.02f);
    ASSERT_TRUE(modal->isAcceptingTaps());
    headless.stepFor(0.2f);  // the last pop-in ends 0.7 + 0.05 * 2 + 0.2 s after show()
    for (engine::Node* item : scene->getChildren().back()->getChildren().back()->getChildren()) {
        EXPECT_FLOAT_EQ(item->getChildren().front()->getScale(), 1.0f);
    }

    // Id 2 stands at position 1 in the offered list, so reporting the position instead of the id
    // would give 1 and fail below.
    headless.tap(centreOf(2));
    EXPECT_EQ(clicks(), 1);
    headless.tap(centreOf(3));  // a second tap changes nothing
    EXPECT_EQ(clicks(), 1);
    // The two steps bracket the 0.8 s delay: after 0.79 s nothing is reported and the modal is
    // still attached, after 0.81 s both the report and the removal have happened. From then on the
    // modal pointer must not be used.
    headless.stepFor(0.79f);
    EXPECT_TRUE(recorder.chosen.empty());
    EXPECT_EQ(modal->getParent(), scene);
    headless.stepFor(0.02f);
    EXPECT_EQ(recorder.chosen, std::vector<int>{2});
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    // Leaves time for a late second report, either a repeat of id 2 or the ignored tap on id 3.
    headless.stepFor(1.0f);
    EXPECT_EQ(recorder.chosen, std::vector<int>{2});
}

TEST_F(SelectOptionModalTest, EmptyListDimsAndShowsTheCounterpartButOffersNothing) {
    SelectOptionModal* modal = open({});
    ASSERT_NE(modal, nullptr);
    modal->show();
    headless.stepFor(1.0f);
    EXPECT_TRUE(modal->getCardViews().empty());
    auto* dim = dynamic_cast<engine::ColorLayer*>(modal->getChildByTag(999));
    ASSERT_NE(dim, nullptr);
    EXPECT_EQ(dim->getOpacity(), 100);
    // Aims at the stack's reference point, then waits well past the 0.8 s report delay. With no
    // cards there is nothing to choose, so the modal stays open.
    headless.tap(Vec2(320, 1136 - 270));
    headless.stepFor(2.0f);
    EXPECT_TRUE(recorder.chosen.empty());
    EXPECT_EQ(modal->getParent(), scene);
}

TEST_F(SelectOptionModalTest, WithoutDelegateAChoiceOnlyCloses) {
    SelectOptionModal* modal = open({option(0, "甲")});
    ASSERT_NE(modal, nullptr);
    // Replaces the recorder that open() installed. Closing must not depend on someone listening.
    modal->setDelegate(nullptr);
    modal->show();
    headless.stepFor(0.8f);
    headless.tap(modal->getCardViews().front().worldCentre);
    headless.stepFor(0.9f);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

// On the GL path: the answer modal dims less than the others, so the
// question's set stays readable: white under black at 100 of 255 is 155 grey.
// A card sits at full white where it stands.
TEST_F(SelectOptionModalTest, DimsToOneHundredFiftyFiveGreyOverWhite) {
    if (!engine::test::useGLRenderer(640, 1136)) GTEST_SKIP() << "no GL on the offscreen driver";
    scene->addChild(engine::ColorLayer::create(engine::Color4B(255, 255, 255, 255)), -1);
    SelectOptionModal* modal = open({option(0, "甲")});
    ASSERT_NE(modal, nullptr);
    modal->show();
    headless.stepFor(1.0f);
    const engine::Image frame = engine::test::drawFrame();
    // Scene y grows upward while image rows count from the top, so y is flipped: y = 1100 reads
    // row 35 of 1136.
    auto pixelAt = [&](int x, int y) { return frame.pixel(x, frame.height - 1 - y); };
    EXPECT_TRUE(engine::test::near(pixelAt(20, 1100), engine::Color4B(155, 155, 155, 255)));
    // Inside the card's top-right area, clear of its text and border.
    EXPECT_TRUE(engine::test::near(pixelAt(320 + 200, 1136 - 270 - 108 + 60), engine::Color4B(255, 255, 255, 255)));
    // Drops the textures cached while the GL renderer was in use, so they do not carry over into
    // later tests.
    engine::TextureCache::getInstance()->removeAllTextures();
}

// Four cards, each with the game-over footprint, over the play screen's gauge:
// every mark is drawn where its card puts it, and the gauge looks the same as
// under one card, so no card covers it.
TEST_F(SelectOptionModalTest, FourCardsAndTheirFootprintsStandBetweenGaugeAndStrip) {
    if (!engine::test::useGLRenderer(640, 1136)) GTEST_SKIP() << "no GL on the offscreen driver";
    scene->addChild(engine::ColorLayer::create(engine::Color4B(255, 255, 255, 255)), -1);
    UIPlayGauge* gauge = UIPlayGauge::create();
    ASSERT_NE(gauge, nullptr);
    gauge->setPosition(320, 1136 - 70);
    // Layer 1 lies below the modal's 5, so a card reaching into the gauge would paint over it and
    // change its pixels.
    scene->addChild(gauge, 1);
    // Centres and frame are taken while the modal is still attached. Removing it afterwards keeps
    // the first run's card out of the second frame.
    auto frameWith = [&](int cards) {
        std::vector<Option> options;
        for (int i = 0; i < cards; ++i) options.push_back(option(i, "甲", OptionValue::GameOver, true));
        SelectOptionModal* modal = open(options);
        modal->show();
        headless.stepFor(1.0f);
        std::vector<Vec2> centres;
        for (const auto& view : modal->getCardViews()) centres.push_back(view.worldCentre);
        engine::Image frame = engine::test::drawFrame();
        modal->removeFromParent();
        return std::make_pair(frame, centres);
    };
    const auto [one, oneCentre] = frameWith(1);
    const auto [four, fourCentres] = frameWith(4);
    auto pixelAt = [](const engine::Image& frame, Vec2 at) {
        return frame.pixel(static_cast<int>(at.x), frame.height - 1 - static_cast<int>(at.y));
    };
    // The darkest pixel of the lone card's mark, as an offset from its card's centre.
    Vec2 markOffset;
    // Starts at the sum for pure white, so any darker pixel replaces it. On a tie the first one
    // found stays, because the comparison is strict.
    int darkest = 3 * 255;
    for (int dx = -32; dx < 32; ++dx) {
        for (int dy = -32; dy < 32; ++dy) {
            const Vec2 offset(270.f + static_cast<float>(dx), 78.f + static_cast<float>(dy));
            const engine::Color4B c = pixelAt(one, oneCentre[0] + offset);
            if (c.r + c.g + c.b < darkest) darkest = c.r + c.g + c.b, markOffset = offset;
        }
    }
    const engine::Color4B mark = pixelAt(one, oneCentre[0] + markOffset);
    ASSERT_LT(darkest, 3 * 200) << "no mark drawn on the lone card";
    ASSERT_EQ(fourCentres.size(), 4u);
    for (const Vec2& centre : fourCentres) {
        SCOPED_TRACE(centre.y);
        // Half the card height below the centre is its lower edge. The lowest of four has 238 -
        // 108 = 130.
        EXPECT_GE(centre.y - 108, 100);  // clear of the bottom strip
        // The same offset is read on every card, so a mark that is missing, shifted or covered by
        // a neighbouring card shows a different colour.
        EXPECT_TRUE(engine::test::near(pixelAt(four, centre + markOffset), mark));
    }
    const engine::Size gaugeSize(430, 84);
    // Samples a grid inside the gauge's 430 by 84 area, x from 107 to 532 and y from 1025 to 1106.
    // The lone card ends at y = 866, far below, so its frame serves as the uncovered reference.
    // Both frames share the same dimming, which allows an exact comparison.
    for (float x = 320 - gaugeSize.width / 2 + 2; x < 320 + gaugeSize.width / 2; x += 17) {
        for (float y = 1136 - 70 - gaugeSize.height / 2 + 1; y < 1136 - 70 + gaugeSize.height / 2; y += 9) {
            ASSERT_EQ(pixelAt(four, Vec2(x, y)), pixelAt(one, Vec2(x, y))) << x << ", " << y;
        }
    }
    engine::TextureCache::getInstance()->removeAllTextures();
}

}  // namespace
