// The ending card and the row of endings, the all-clear card, the ending
// counter, and the help and message modals: layout the text checker relies
// on, what can be touched when, and what the delegates hear.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BuildSettings.h"
#include "Manager/ContrioDataManager.h"
#include "Manager/PresentDataManager.h"
#include "Modal/EndingModal.h"
#include "Modal/FinalModal.h"
#include "Modal/HelpModal.h"
#include "Modal/SimpleModal.h"
#include "UI/UIAchievementNode.h"
#include "UI/UIEndingListNode.h"
#include "UI/UIIconNew.h"
#include "engine/text/Label.h"
#include "support/nav_screens.h"

namespace {

using engine::Vec2;

// Waits below add one frame, or part of one, to the nominal duration, so that rounding in the
// summed steps can't leave an animation just short of its end.
constexpr float kFrame = 1.0f / 60;

// The labels directly under `node`, in the order they were added.
std::vector<engine::Label*> labelsOf(engine::Node* node) { return engine::childrenOfType<engine::Label>(node); }

// Hears every delegate call and notes whether the modal was still attached.
class Listener : public EndingModalDelegate,
                 public FinalModalDelegate,
                 public SimpleModalDelegate,
                 public UIEndingListNodeDelegate {
public:
    // Each callback writes its own text into the one shared list, so a test can check both which
    // delegate was called and in what order.
    void didClose_EndingModalDelegate() override { note("ending closed"); }
    void didClose_FinalModalDelegate() override { note("final closed"); }
    void didSelectOk_SimpleModalDelegate() override { note("ok"); }
    void didSelect_UIEndingListNodeDelegate(int index) override { note("ending " + std::to_string(index)); }

    std::vector<std::string> heard;
    engine::Node* watched = nullptr;  // its attachment is noted with each call
    std::function<void()> then;       // runs inside the call

private:
    // The entry is written before `then` runs, so the attachment shown is the state on entry to
    // the call, whatever the callback goes on to add or remove. With nothing watched, the text
    // stays bare.
    void note(const std::string& what) {
        heard.push_back(what + (watched && watched->getParent() ? " (attached)" : ""));
        if (then) then();
    }
};

// A running empty scene to lay modals over, with a button under them that
// counts its clicks.
class ModalTest : public testsupport::ScreenTest {
protected:
    // The button lies at z 0 and modals go in at z 7. A tap that gets past a modal therefore lands
    // on the button, and underClicks staying at 0 shows that the modal swallowed it.
    void SetUp() override {
        ScreenTest::SetUp();
        scene = engine::Scene::create();
        run(scene);
        under = engine::Button::create("modal_btn_ok.png");
        under->setScale(20);  // covers the screen
        under->setPosition(320, 568);
        under->addClickEventListener([this](engine::Ref*) { ++underClicks; });
        scene->addChild(under, 0);
    }

    // Adds `modal` at z 7 and returns it.
    template <class M>
    M* add(M* modal) {
        // Works for any modal type and hands back the same pointer, so create, add and later calls
        // can be chained on one line.
        EXPECT_NE(modal, nullptr);
        scene->addChild(modal, 7);
        return modal;
    }
    // Counts direct children of the scene only, which is where add() puts modals. Zero therefore
    // means that the modal has removed itself.
    template <class M>
    int countOnScene() const {
        return static_cast<int>(engine::childrenOfType<M>(scene).size());
    }

    engine::Scene* scene = nullptr;
    engine::Button* under = nullptr;
    int underClicks = 0;
    Listener listener;
};

// Stage 4 is a shipped stage with all three endings written.
constexpr int kStage = 4;

using EndingModalTest = ModalTest;

TEST_F(EndingModalTest, CardLaysOutItsTextsWhereTheScriptCheckerMeasuresThem) {
    for (ContrioGrade grade : Const::getAlignmentPresents()) {
        SCOPED_TRACE(Const::convertContrioGradeToString(grade));
        auto* modal = add(EndingModal::create(kStage, grade));
        engine::Node* card = modal->getCard();
        const engine::Size cardSize = card->getContentSize();
        // Before show() the card is already at its resting place, 100 above the middle of the
        // screen, so the layout can be measured without running the animation.
        EXPECT_EQ(card->getPosition(), Vec2(320, 568 + 100));
        ASSERT_GT(cardSize.height, 0);

        const Contrio stage = ContrioDataManager::getInstance()->getContrioData(kStage);
        const Present present = PresentDataManager::getInstance()->getPresentData(kStage, grade);
        // The picture has to be the card's first child: it is looked up by index, while the labels
        // are found by type.
        auto* picture = dynamic_cast<engine::Sprite*>(card->getChildren().at(0));
        ASSERT_NE(picture, nullptr);
        EXPECT_TRUE(picture->getTexture()->getPath().ends_with("chara_" + std::to_string(stage.charaId) + "_ending_" +
                                                              Const::convertContrioGradeToString(grade) + ".png"));
        const float pictureHeight = picture->getContentSize().height;

        const auto labels = labelsOf(card);
        // Order matters: the ending text is added first and the present line second, and the
        // checks below tell them apart by index alone.
        ASSERT_EQ(labels.size(), 2u);
        engine::Label* text = labels[0];
        engine::Label* presentLine = labels[1];
        EXPECT_EQ(text->getString(), stage.result.at(grade));
        EXPECT_EQ(presentLine->getString(), "见面会场收到了「" + present.name + "」。");
        for (engine::Label* label : labels) EXPECT_FLOAT_EQ(label->getDimensions().width, cardSize.width - 40);
        EXPECT_FLOAT_EQ(text->getLineHeight(), 32);

        // The checker's rule: text bottom = card height - picture - 10 - 17 - text
        // height; present line top = 1.5 x its height + 10.
        const float textHeight = text->getContentSize().height;
        // Positions are label centres, so half the height leads to an edge. With a card 600 high,
        // a picture of 300 and a text of 96, the bottom edge must be at 600 - 300 - 27 - 96 = 177.
        EXPECT_FLOAT_EQ(text->getPositionY() - textHeight / 2, cardSize.height - pictureHeight - 10 - 17 - textHeight);
        const float presentHeight = presentLine->getContentSize().height;
        EXPECT_FLOAT_EQ(presentLine->getPositionY() + presentHeight / 2, 1.5f * presentHeight + 10);

        engine::Button* ok = modal->getOkButton();
        // The button sits 74 below the card's lower edge, in the modal's coordinates and not the
        // card's, so it stays in place while the card falls.
        EXPECT_EQ(ok->getPosition(), Vec2(320, card->getPositionY() - cardSize.height / 2 - 74));
        EXPECT_FALSE(ok->isVisible());
        // Takes this card away before the next grade's is added, so modals don't pile up on the
        // scene.
        modal->removeFromParent();
    }
}

TEST_F(EndingModalTest, OkAppearsOnLandingAndCloseTellsTheDelegateBeforeRemoval) {
    auto* modal = add(EndingModal::create(kStage, ContrioGrade::A));
    modal->setDelegate(&listener);
    listener.watched = modal;
    modal->show();
    engine::Node* card = modal->getCard();
    // show() moves the card up at once, before any step runs. Its centre is a full card height
    // above the screen's top edge, so its lower edge is still half a height out of sight.
    EXPECT_FLOAT_EQ(card->getPositionY(), 1136 + card->getContentSize().height);
    // Taken once and used both during the fall and after it, which works because the button
    // doesn't travel with the card.
    const Vec2 okPoint = centreOf(modal->getOkButton());

    // The fall takes 0.8 seconds: taps at 0.5 must do nothing, and the further 0.3 plus a frame
    // brings the card to rest.
    headless.stepFor(0.5f, kFrame);
    headless.tap(okPoint);  // hidden while the card falls
    headless.tap(Vec2(40, 40));
    headless.stepFor(0.3f + kFrame, kFrame);
    EXPECT_FLOAT_EQ(card->getPositionY(), 568 + 100);
    EXPECT_TRUE(modal->getOkButton()->isVisible());
    // clicks() counts click sounds and underClicks counts taps that reached the button below. Both
    // at 0 means the modal took the early taps and stayed silent.
    EXPECT_EQ(clicks(), 0);
    EXPECT_EQ(underClicks, 0);

    // The delegate may open the next modal at once.
    listener.then = [this] { add(EndingModal::create(kStage, ContrioGrade::S))->show(); };
    headless.tap(okPoint);
    EXPECT_EQ(clicks(), 1);
    // The button hides on the tap itself, while the delegate is called only after the 0.2 second
    // exit, so a second tap in between has nothing to hit.
    EXPECT_FALSE(modal->getOkButton()->isVisible());
    headless.stepFor(0.2f + kFrame, kFrame);
    // The "(attached)" ending shows that the modal still had its parent during the call, so the
    // delegate comes before the removal.
    EXPECT_EQ(listener.heard, std::vector<std::string>{"ending closed (attached)"});
    // The one left is the modal opened inside the callback. Removing the old one must not take the
    // new one with it.
    EXPECT_EQ(countOnScene<EndingModal>(), 1);
    EXPECT_EQ(underClicks, 0);
}

// Checks the collection rules on plain maps, without a scene or stored progress. Both arrays in a
// row follow the order S, A, B, the same order that getAlignmentPresents() gives.
TEST(EndingCollection, IconStatesFollowTheGradesEarned) {
    using engine::Value;
    struct Row {
        const char* name;
        engine::ValueMap presents;
        ContrioGrade newGrade;
        std::array<bool, 3> collected;
        std::array<bool, 3> markedNew;
        int count;
    };
    // Two rows hold the finer rules. With only A earned and S named as new, nothing is marked,
    // because a mark needs a collected icon. A key stored as false counts as not earned, so s
    // false with a and b true gives 2.
    const std::vector<Row> rows = {
        {"nothing earned", {}, ContrioGrade::None, {false, false, false}, {false, false, false}, 0},
        {"new A", {{"a", Value(true)}}, ContrioGrade::A, {false, true, false}, {false, true, false}, 1},
        {"new mark only on a collected icon", {{"a", Value(true)}}, ContrioGrade::S, {false, true, false},
         {false, false, false}, 1},
        {"S and B, nothing new", {{"s", Value(true)}, {"b", Value(true)}}, ContrioGrade::None, {true, false, true},
         {false, false, false}, 2},
        {"false entry", {{"s", Value(false)}, {"a", Value(true)}, {"b", Value(true)}}, ContrioGrade::B,
         {false, true, true}, {false, false, true}, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto states = EndingCollection::iconStates(row.presents, row.newGrade);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(states[i].grade, Const::getAlignmentPresents()[i]);
            EXPECT_EQ(states[i].collected, row.collected[i]) << i;
            EXPECT_EQ(states[i].markedNew, row.markedNew[i]) << i;
        }
        EXPECT_EQ(EndingCollection::collectedCount(row.presents), row.count);
    }
}

using EndingListTest = ModalTest;

// Uses one stage with S and A earned and B locked, so both looks of an icon and both answers to a
// tap show up in a single row.
TEST_F(EndingListTest, CollectedIconsShowTheCounterpartAndReportTaps) {
    auto* data = ContrioDataManager::getInstance();
    data->setHasPresent(kStage, ContrioGrade::S);
    data->setHasPresent(kStage, ContrioGrade::A);
    const int charaId = data->getContrioData(kStage).charaId;
    // The second argument is the grade to mark as new, here A, which is the middle icon.
    auto* list = UIEndingListNode::create(kStage, ContrioGrade::A);
    list->setPosition(320, 568);
    scene->addChild(list, 7);
    list->setDelegate(&listener);

    engine::Node* background = list->getChildren().at(0);
    std::vector<UIIconEnding*> icons;
    std::vector<UIIconNew*> marks;
    // Children are visited in the order they were added, so icons[0], [1] and [2] stand for S, A
    // and B. The casts skip anything else on the background.
    for (engine::Node* child : background->getChildren()) {
        if (auto* icon = dynamic_cast<UIIconEnding*>(child)) icons.push_back(icon);
        if (auto* mark = dynamic_cast<UIIconNew*>(child)) marks.push_back(mark);
    }
    ASSERT_EQ(icons.size(), 3u);
    const float middle = background->getContentSize().width / 2;
    const std::string chara = "chara_" + std::to_string(charaId);
    // A collected icon shows the stage character's own picture; a locked one falls back to a
    // picture shared by all characters.
    EXPECT_TRUE(icons[0]->showsPicture(chara + "_ei_s.png"));
    EXPECT_TRUE(icons[1]->showsPicture(chara + "_ei_a.png"));
    EXPECT_TRUE(icons[2]->showsPicture("icon_ending_b.png"));
    // The icons stand 95 apart around the middle: index 0 gives middle - 95, index 1 the middle
    // itself, index 2 middle + 95.
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(icons[i]->getPositionX(), middle + (i - 1) * 95.0f);
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(marks[0]->getPosition(), icons[1]->getPosition() + Vec2(-21, 26));
    EXPECT_NE(marks[0]->getActionByTag(UIIconNew::kBlinkActionTag), nullptr);

    headless.tap(centreOf(icons[2]));  // locked: no sound, no report
    EXPECT_EQ(clicks(), 0);
    headless.tap(centreOf(icons[0]));
    headless.tap(centreOf(icons[1]));
    // The delegate hears the icon's place in the row, not its grade: 0 for S and 1 for A.
    EXPECT_EQ(listener.heard, (std::vector<std::string>{"ending 0", "ending 1"}));
    EXPECT_EQ(clicks(), 2);

    // Without a delegate even a collected icon is silent, so both counts must keep their earlier
    // value of 2.
    list->setDelegate(nullptr);
    headless.tap(centreOf(icons[0]));
    EXPECT_EQ(clicks(), 2);
    EXPECT_EQ(listener.heard.size(), 2u);
}

TEST_F(EndingListTest, NewMarkBlinksRedAndAmberInOneLoop) {
    auto* mark = UIIconNew::create();
    scene->addChild(mark);
    // Started twice on purpose: the second call must not stack another loop on top of the first,
    // hence a single running action.
    mark->startAnimation();
    mark->startAnimation();
    EXPECT_EQ(mark->getNumberOfRunningActions(), 1u);
    const engine::Color3B red{255, 0, 0}, amber{255, 204, 0}, white{255, 255, 255};
    // The colour changes every 0.2 seconds. The extra half frame puts each of the three samples,
    // near 0.2, 0.4 and 0.6, just after a change instead of right on it.
    headless.stepFor(0.2f + kFrame / 2, kFrame);
    EXPECT_EQ(mark->getColor(), red);
    headless.stepFor(0.2f, kFrame);
    EXPECT_EQ(mark->getColor(), amber);
    headless.stepFor(0.2f, kFrame);
    EXPECT_EQ(mark->getColor(), red);
    // Stopping also puts the colour back to white; otherwise the mark would keep whichever tint it
    // had at that moment.
    mark->stopAnimation();
    EXPECT_EQ(mark->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(mark->getColor(), white);
}

TEST_F(EndingListTest, AchievementCounterShowsDashesWithoutAStage) {
    struct Row {
        int collected;
        const char* count;
        const char* total;
    };
    // -1 stands for no stage and turns both numbers into dashes. 0 is a real count, so it shows
    // "0" of "3".
    for (const Row& row : {Row{-1, "-", "-"}, Row{0, "0", "3"}, Row{3, "3", "3"}}) {
        SCOPED_TRACE(row.collected);
        auto* counter = UIAchievementNode::create(row.collected);
        ASSERT_NE(counter, nullptr);
        const auto labels = labelsOf(counter);
        ASSERT_EQ(labels.size(), 2u);
        EXPECT_EQ(labels[0]->getString(), row.count);
        EXPECT_EQ(labels[0]->getPosition(), Vec2(-16, 9));
        EXPECT_EQ(labels[1]->getString(), row.total);
        EXPECT_EQ(labels[1]->getPosition(), Vec2(19, -10));
    }
}

using FinalModalTest = ModalTest;

TEST_F(FinalModalTest, ButtonsWaitForTheLandingAndShareAsOftenAsPressed) {
    auto* modal = add(FinalModal::create());
    // The dimming layer is the first child, so it is drawn beneath the card and the buttons. 200
    // of 255 leaves the scene behind it faintly visible.
    auto* dim = dynamic_cast<engine::ColorLayer*>(modal->getChildren().at(0));
    ASSERT_NE(dim, nullptr);
    EXPECT_EQ(dim->getOpacity(), 200);
    modal->setDelegate(&listener);
    listener.watched = modal;
    modal->show();
    const Vec2 okPoint = centreOf(modal->getOkButton());
    const Vec2 twitterPoint = centreOf(modal->getTwitterButton());
    EXPECT_EQ(modal->getOkButton()->getPosition(), Vec2(320, 150));
    EXPECT_EQ(modal->getTwitterButton()->getPosition(), Vec2(100, 150));

    // The same 0.8 second landing as the ending card, split so that both buttons are tried while
    // it is still under way.
    headless.stepFor(0.5f, kFrame);
    headless.tap(okPoint);
    headless.tap(twitterPoint);
    EXPECT_EQ(clicks(), 0);
    headless.stepFor(0.3f + kFrame, kFrame);
    EXPECT_FLOAT_EQ(modal->getCard()->getPositionY(), 568 + 90);

    // Sharing leaves the modal open and the button usable, so two taps must give two separate
    // share calls and two sounds, with nothing told to the delegate.
    headless.tap(twitterPoint);
    headless.tap(twitterPoint);
    const auto shares = calls(JavaClasses::kShare, "twitter");
    ASSERT_EQ(shares.size(), 2u);
    // Compares text, picture file and store address in the order in which they are handed to the
    // Java side, so swapping two of them fails here.
    EXPECT_EQ(shares[0].arguments,
              (std::vector<engine::JavaArgument>{std::string("完成了全部结局w这下谢罪等级应该已经完美了！ #Contrio"),
                                                 std::string("final_sns.png"), std::string(BuildSettings::kStoreUrl)}));
    EXPECT_EQ(clicks(), 2);
    EXPECT_TRUE(listener.heard.empty());

    headless.tap(okPoint);
    // Pressing OK hides the share button as well, at once, so nothing can be shared during the 0.2
    // second exit.
    EXPECT_FALSE(modal->getTwitterButton()->isVisible());
    headless.stepFor(0.2f + kFrame, kFrame);
    EXPECT_EQ(listener.heard, std::vector<std::string>{"final closed (attached)"});
    EXPECT_EQ(countOnScene<FinalModal>(), 0);
    EXPECT_EQ(underClicks, 0);
}

// The delegate is optional: closing has to skip the call and still remove the modal after the
// exit.
TEST_F(FinalModalTest, WithoutADelegateClosingOnlyRemovesIt) {
    auto* modal = add(FinalModal::create());
    modal->show();
    headless.stepFor(0.8f + kFrame, kFrame);
    headless.tap(centreOf(modal->getOkButton()));
    headless.stepFor(0.2f + kFrame, kFrame);
    EXPECT_EQ(countOnScene<FinalModal>(), 0);
}

using SimpleModalTest = ModalTest;

TEST_F(SimpleModalTest, BoxGrowsWithItsText) {
    float oneLineHeight = 0;
    // The one-line text must come first, because its box height is the base that the three-line
    // box is compared with.
    for (const char* text : {"一行。", "第一行\n第二行\n第三行"}) {
        SCOPED_TRACE(text);
        auto* modal = add(SimpleModal::create(text, false));
        engine::NineSliceSprite* box = modal->getBox();
        const auto labels = labelsOf(box);
        ASSERT_EQ(labels.size(), 1u);
        EXPECT_TRUE(labels[0]->getLineBreakWithoutSpace());  // lines may break anywhere
        const float textHeight = labels[0]->getContentSize().height;
        const float okHeight = modal->getOkButton()->getContentSize().height;
        const engine::Size size = box->getContentSize();
        EXPECT_FLOAT_EQ(size.width, 640 - 100);
        // From top to bottom: margin, text, gap, button, margin. With a text of 32 and a button of
        // 80 that makes 40 + 32 + 20 + 80 + 40 = 212.
        EXPECT_FLOAT_EQ(size.height, 40 + textHeight + 20 + okHeight + 40);
        // The text hangs 40 below the top edge and the button stands 40 above the bottom one, so
        // extra lines lengthen the box without changing either margin.
        EXPECT_FLOAT_EQ(labels[0]->getPositionY() + textHeight / 2, size.height - 40);
        EXPECT_FLOAT_EQ(modal->getOkButton()->getPositionY() - okHeight / 2, 40);
        EXPECT_FLOAT_EQ(modal->getOkButton()->getPositionX(), size.width / 2);
        EXPECT_EQ(modal->getCancelButton(), nullptr);
        if (oneLineHeight == 0) {
            EXPECT_EQ(labels[0]->getLineCount(), 1);
            oneLineHeight = size.height;
        } else {
            EXPECT_EQ(labels[0]->getLineCount(), 3);
            // Only the text may grow: two more lines at 32 each add 64, and everything else in the
            // box stays the same.
            EXPECT_FLOAT_EQ(size.height - oneLineHeight, 2 * 32);
        }
        modal->removeFromParent();
    }
}

// The two buttons differ on purpose: OK plays its sound together with the delegate call once the
// box is gone, Cancel plays it on the tap and tells the delegate nothing.
TEST_F(SimpleModalTest, OkSoundsAfterTheShrinkCancelOnTheTap) {
    auto* modal = add(SimpleModal::create("要取消吗？", true));
    modal->setDelegate(&listener);
    listener.watched = modal;
    engine::Button* ok = modal->getOkButton();
    engine::Button* cancel = modal->getCancelButton();
    ASSERT_NE(cancel, nullptr);
    const float middle = modal->getBox()->getContentSize().width / 2;
    // With a second button the pair moves apart, 120 to each side of the middle; when OK is alone
    // it stays centred.
    EXPECT_FLOAT_EQ(ok->getPositionX(), middle + 120);
    EXPECT_FLOAT_EQ(cancel->getPositionX(), middle - 120);
    EXPECT_FLOAT_EQ(cancel->getPositionY(), ok->getPositionY());

    headless.tap(Vec2(320, 568));  // the box has not grown yet: nothing but the swallow
    modal->show();
    // The box takes 0.4 seconds to grow to full size and 0.2 to shrink again, shorter on the way
    // in than the 0.8 second cards.
    headless.stepFor(0.4f + kFrame, kFrame);
    EXPECT_FLOAT_EQ(modal->getBox()->getScale(), 1);
    headless.tap(centreOf(ok));
    // Still 0 straight after the tap: the sound waits for the shrink and is counted only after the
    // next wait.
    EXPECT_EQ(clicks(), 0);
    headless.stepFor(0.2f + kFrame, kFrame);
    EXPECT_EQ(clicks(), 1);
    EXPECT_EQ(listener.heard, std::vector<std::string>{"ok (attached)"});
    EXPECT_EQ(countOnScene<SimpleModal>(), 0);

    modal = add(SimpleModal::create("要取消吗？", true));
    modal->setDelegate(&listener);
    modal->show();
    headless.stepFor(0.4f + kFrame, kFrame);
    headless.tap(centreOf(modal->getCancelButton()));
    EXPECT_EQ(clicks(), 2);
    headless.stepFor(0.2f + kFrame, kFrame);
    // Still the single entry from the first modal, so cancelling closed the second one without a
    // report.
    EXPECT_EQ(listener.heard.size(), 1u);
    EXPECT_EQ(countOnScene<SimpleModal>(), 0);
    EXPECT_EQ(underClicks, 0);
}

// The sound of OK goes with the delegate call, so without a delegate the box closes and the click
// count stays at 0.
TEST_F(SimpleModalTest, WithoutADelegateOkClosesSilently) {
    auto* modal = add(SimpleModal::create("好的。", false));
    modal->show();
    headless.stepFor(0.4f + kFrame, kFrame);
    headless.tap(centreOf(modal->getOkButton()));
    headless.stepFor(0.2f + kFrame, kFrame);
    EXPECT_EQ(clicks(), 0);
    EXPECT_EQ(countOnScene<SimpleModal>(), 0);
}

using HelpModalTest = ModalTest;

TEST_F(HelpModalTest, DropsInAndTheCloseButtonLiftsItOut) {
    auto* modal = add(HelpModal::create());
    engine::Node* picture = modal->getPicture();
    const auto labels = labelsOf(picture);
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0]->getString(), HelpModal::kHelpText);
    EXPECT_TRUE(labels[0]->getLineBreakWithoutSpace());
    EXPECT_FLOAT_EQ(labels[0]->getDimensions().width, picture->getContentSize().width - 40);
    // The position is measured on the picture, which moves during the drop. The tap further down
    // therefore looks up the button's centre only after the landing.
    EXPECT_EQ(modal->getCloseButton()->getPosition(), Vec2(picture->getContentSize().width / 2, 70));

    modal->show();
    // Tapped while the picture is still dropping. The modal has to swallow it, which the
    // underClicks check at the end confirms.
    headless.tap(Vec2(320, 100));
    headless.stepFor(0.8f + kFrame, kFrame);
    EXPECT_FLOAT_EQ(picture->getPositionY(), 568 + 50);
    headless.tap(centreOf(modal->getCloseButton()));
    // The close button sounds on the tap itself, before the 0.2 second lift that ends with the
    // modal's removal.
    EXPECT_EQ(clicks(), 1);
    headless.stepFor(0.2f + kFrame, kFrame);
    EXPECT_EQ(countOnScene<HelpModal>(), 0);
    EXPECT_EQ(underClicks, 0);
}

}  // namespace
