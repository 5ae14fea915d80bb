// The stage card over the list: what play does and leaves dead, back, the
// share text, replaying a collected ending (and the keys on it), and the title plate.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KeyboardControl.h"
#include "Manager/ContrioDataManager.h"
#include "Modal/ContrioDetailModal.h"
#include "Modal/EndingModal.h"
#include "UI/UIEndingListNode.h"
#include "UI/UIIconEnding.h"
#include "UI/UITitleHeaderNode.h"
#include "engine/render/Sprite.h"
#include "engine/text/Label.h"
#include "engine/ui/Button.h"
#include "support/nav_screens.h"

namespace {

using engine::Vec2;

// Drives the stage card by taps at screen positions and by key lookups, then reads the outcome
// from the node tree, the click count and the calls recorded on the bridge. The fixture's open()
// puts a card on a fresh scene with this recorder as its delegate and clears the bridge, so a test
// sees only what it caused itself. Tests that need a collected ending store it before they call
// open(). The last test uses no card and builds the title plate directly.
struct PlayRecorder : ContrioDetailModalDelegate {
    void didSelectPlay_ContrioDetailModalDelegate() override { ++plays; }
    int plays = 0;
};

class ContrioDetailTest : public testsupport::ScreenTest {
protected:
    // Opens the card of stage `id` on an empty scene and lets the fade-in end.
    ContrioDetailModal* open(int id) {
        // The recorder is attached before show(), and the half second lets the card settle before
        // any tap. Clearing the bridge last drops whatever opening the card reported. A card that
        // cannot be created comes back as nullptr.
        scene = engine::Scene::create();
        run(scene);
        stage = ContrioDataManager::getInstance()->getContrioData(id);
        ContrioDetailModal* modal = ContrioDetailModal::create(stage);
        if (!modal) return nullptr;
        modal->setDelegate(&recorder);
        scene->addChild(modal, 3);
        modal->show();
        headless.stepFor(0.5f);
        bridge.clear();
        return modal;
    }
    // The centre of the button showing `picture`, on screen.
    static Vec2 button(ContrioDetailModal* modal, const std::string& picture) {
        // Finds the button by its picture, not its position, so the tests survive a changed
        // layout. A missing one fails the test and gives a default point.
        for (engine::Button* candidate : all<engine::Button>(modal)) {
            if (shows(candidate, picture)) return centreOf(candidate);
        }
        ADD_FAILURE() << "no button " << picture;
        return {};
    }
    // The centre of the ending icon at `place` (S, A, B), on screen.
    static Vec2 endingIcon(ContrioDetailModal* modal, int place) {
        // Compares grades and not child order, so place 0, 1 or 2 means S, A or B however the row
        // arranges its icons.
        for (UIIconEnding* icon : all<UIIconEnding>(find<UIEndingListNode>(modal))) {
            if (icon->getGrade() == Const::getAlignmentPresents()[static_cast<std::size_t>(place)])
                return centreOf(icon);
        }
        ADD_FAILURE() << "no icon at " << place;
        return {};
    }

    engine::Scene* scene = nullptr;
    // The data the card was built from, kept so that tests can derive expected texts from it.
    Contrio stage;
    PlayRecorder recorder;
};

TEST_F(ContrioDetailTest, PlayOpensTheWindowThenTellsTheListAndLeavesTheCardDead) {
    // With A collected, the tap on place 1 further down would open an ending on a live card, so
    // its silence proves the lock.
    ContrioDataManager::getInstance()->setHasPresent(2, ContrioGrade::A);
    ContrioDetailModal* modal = open(2);
    ASSERT_NE(modal, nullptr);
    headless.tap(button(modal, "sd_btn_play.png"));
    EXPECT_EQ(clicks(), 1);
    EXPECT_FALSE(modal->getIsEnabled());
    EXPECT_FALSE(modal->getTextLabel()->isVisible());

    headless.stepFor(0.8f);
    // The mask takes 1.6 seconds, so 0.8 gives 1 + 8 / 2 = 5. The taps below fall in this gap,
    // before the delegate is told.
    EXPECT_NEAR(modal->getMask()->getScale(), 5.0f, 0.05f);  // half-way from 1 to 9
    for (const char* picture : {"sd_btn_back.png", "sd_btn_tw.png", "sd_btn_play.png"})
        headless.tap(button(modal, picture));
    headless.tap(endingIcon(modal, 1));
    EXPECT_EQ(recorder.plays, 0);
    headless.stepFor(0.8f);
    EXPECT_FLOAT_EQ(modal->getMask()->getScale(), 9.0f);
    EXPECT_EQ(recorder.plays, 1);

    // The extra second would bring out late effects of those taps. The one click is that of the
    // play button, and the card is still in the scene because it does not remove itself.
    headless.stepFor(1.0f);
    EXPECT_EQ(clicks(), 1);
    EXPECT_TRUE(bridge.calls().empty());
    EXPECT_EQ(find<EndingModal>(modal), nullptr);
    EXPECT_EQ(modal->getParent(), scene);
    EXPECT_EQ(recorder.plays, 1);
}

TEST_F(ContrioDetailTest, BackTwiceReportsTwiceAndRemovesOnce) {
    ContrioDetailModal* modal = open(0);
    // Holds a reference, so the pointer can still be asked for its parent after the scene lets the
    // card go; the release at the end balances it.
    modal->retain();
    headless.tap(button(modal, "sd_btn_back.png"));
    // Half-way through the fade the card still takes taps, so the second one reports too. The card
    // goes half a second after the first tap, and the later wait takes the second tap past the
    // same span.
    headless.stepFor(0.25f);
    headless.tap(button(modal, "sd_btn_back.png"));
    EXPECT_EQ(trackedViews(), (std::vector<std::string>{"选择关卡", "选择关卡"}));
    headless.stepFor(0.25f);
    EXPECT_EQ(modal->getParent(), nullptr);
    headless.stepFor(0.5f);
    EXPECT_EQ(modal->getParent(), nullptr);
    EXPECT_EQ(clicks(), 2);
    modal->release();
}

TEST_F(ContrioDetailTest, ShareTextNamesTheStage) {
    ContrioDetailModal* modal = open(4);
    headless.tap(button(modal, "sd_btn_tw.png"));
    const auto shares = calls(JavaClasses::kShare, "twitter");
    // Guards the indexing below. Stage ids count from 0 while the tracked name counts from 1, so
    // id 4 is reported as "Stage 5".
    ASSERT_EQ(shares.size(), 1u);
    EXPECT_EQ(std::get<std::string>(shares[0].arguments[0]), "「" + stage.title + "」现在即将开始w  #Contrio");
    EXPECT_EQ(std::get<std::string>(shares[0].arguments[1]), "chara_" + std::to_string(stage.charaId) + ".png");
    EXPECT_EQ(trackedEvents(), (std::vector<std::string>{"Stage 5/Twitter/选择关卡/0"}));
}

TEST_F(ContrioDetailTest, CollectedEndingsPlayAgainFromTheRow) {
    ContrioDataManager::getInstance()->setHasPresent(7, ContrioGrade::B);
    ContrioDetailModal* modal = open(7);
    // An ending not yet collected gives neither a modal nor a click.
    headless.tap(endingIcon(modal, 0));  // S, not collected
    EXPECT_EQ(find<EndingModal>(modal), nullptr);
    EXPECT_EQ(clicks(), 0);

    headless.tap(endingIcon(modal, 2));
    EndingModal* ending = find<EndingModal>(modal);
    ASSERT_NE(ending, nullptr);
    EXPECT_EQ(ending->getLocalZOrder(), 4);
    EXPECT_EQ(trackedEvents(), (std::vector<std::string>{"Stage 8/查看结局/b/0"}));
}

TEST_F(ContrioDetailTest, KeysAnswerTheEndingWatchedFromTheCardNotTheCardUnderIt) {
    ContrioDataManager::getInstance()->setHasPresent(7, ContrioGrade::B);
    ContrioDetailModal* modal = open(7);
    // With the card alone on screen, Enter stands for its play button; this is the state the
    // ending has to take over from.
    EXPECT_EQ(KeyboardControl::target(engine::KeyCode::Enter), centreOf(modal->getPlayButton()));

    headless.tap(endingIcon(modal, 2));
    EndingModal* ending = find<EndingModal>(modal);
    ASSERT_NE(ending, nullptr);
    EXPECT_FALSE(KeyboardControl::target(engine::KeyCode::Enter).has_value());  // OK shows once the card lands
    headless.stepFor(1);
    EXPECT_EQ(KeyboardControl::target(engine::KeyCode::Enter), centreOf(ending->getOkButton()));
    // The card below has a back button, yet Escape finds no target while the ending is open.
    EXPECT_FALSE(KeyboardControl::target(engine::KeyCode::Escape).has_value());
}

TEST_F(ContrioDetailTest, TitlePlateNumbersFromOneAndTightensItsDigits) {
    run(engine::Scene::create());
    UITitleHeaderNode* plate = UITitleHeaderNode::create(4, "标题");
    ASSERT_NE(plate, nullptr);
    EXPECT_EQ(plate->getContentSize(), engine::Size(600, 110));
    std::vector<engine::Label*> labels;
    // The labels sit two levels down, inside the frames, and are gathered in child order: number
    // first, then title.
    for (engine::Node* frame : plate->getChildren()) {
        for (engine::Node* child : frame->getChildren()) {
            if (auto* label = dynamic_cast<engine::Label*>(child)) labels.push_back(label);
        }
    }
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_EQ(labels[0]->getString(), "scene 05");
    EXPECT_EQ(labels[1]->getString(), "标题");
    // The same text, font, size, box and alignment without the tightening, as the measure for the
    // plate's letters.
    engine::Label* plain = engine::Label::createWithTTF("scene 05", "rounded-mplus-1m-bold.ttf", 30,
                                                        engine::Size(600, 35), engine::TextHAlignment::Center);
    // In "scene 05" the digits are letters 6 and 7, and both move 8 to the left. Letter 0 must
    // stay put, which rules out a shift of the whole line.
    for (int digit : {6, 7}) {
        EXPECT_FLOAT_EQ(labels[0]->getLetter(digit)->getPositionX(), plain->getLetter(digit)->getPositionX() - 8);
    }
    EXPECT_FLOAT_EQ(labels[0]->getLetter(0)->getPositionX(), plain->getLetter(0)->getPositionX());
}

}  // namespace
