// The clear, game-over and pause modals and the full-screen ad modal: their
// timelines, what their buttons report, that nothing under them can be
// touched, and the dim layer's alpha on screen.
#include <gtest/gtest.h>

#include <type_traits>
#include <utility>
#include <string>
#include <vector>

#include "Ads/TrapRectangleAdModal.h"
#include "Modal/ClearModal.h"
#include "Modal/GameOverModal.h"
#include "Modal/PauseModal.h"
#include "Util/JavaClasses.h"
#include "engine/app/Director.h"
#include "engine/render/TextureCache.h"
#include "engine/ui/Button.h"
#include "support/RenderTestSupport.h"
#include "support/nav_screens.h"

namespace {

using engine::Vec2;

constexpr float kFrame = 1.0f / 60;

// Every delegate operation of the three modals, as a journal of names.
struct ModalJournal : ClearModalDelegate, GameOverModalDelegate, PauseModalDelegate {
    void didShowBtn_ClearModalDelegate() override { events.push_back("clear shown"); }
    void didSelectOk_ClearModalDelegate() override { events.push_back("clear ok"); }
    void didShowButton_GameOverModalDelegate() override { events.push_back("gameover shown"); }
    void didSelectRetry_GameOverModalDelegate() override { events.push_back("gameover retry"); }
    void didSelectBack_GameOverModalDelegate() override { events.push_back("gameover back"); }
    void didSelectRetry_PauseModalDelegate() override { events.push_back("pause retry"); }
    void didSelectGiveup_PauseModalDelegate() override { events.push_back("pause giveup"); }
    void didSelectClose_PauseModalDelegate() override { events.push_back("pause close"); }
    std::vector<std::string> events;
};

class PlayModalTest : public testsupport::ScreenTest {
protected:
    // Builds a scene with a button as large as the screen at the bottom and runs it. The tests add
    // their modals above that button.
    void SetUp() override {
        ScreenTest::SetUp();
        scene = engine::Scene::create();
        // A button under every modal: it must never hear a tap while a modal is up.
        underneath = engine::Button::create("play_btn_pause.png");
        // 640 x 1136 centred on (320, 568) covers the whole screen, so a tap that leaks through a
        // modal at any point is counted.
        underneath->setContentSize(engine::Size(640, 1136));
        underneath->setPosition(320, 568);
        underneath->addClickEventListener([this](engine::Ref*) { ++tapsUnderneath; });
        scene->addChild(underneath, 0);
        run(scene);
    }

    template <class Modal>
    Modal* open() {
        // Cleared before create, because creating a modal may itself report a view or call the
        // ads, and the tests want to see just those calls.
        bridge.clear();
        Modal* modal = Modal::create();
        if (!modal) return nullptr;
        // The ad modal takes no delegate, so this line must not even be compiled for it. A plain
        // if would not build.
        if constexpr (!std::is_same_v<Modal, TrapRectangleAdModal>) modal->setDelegate(&journal);
        scene->addChild(modal, 5);
        // Sounds are counted from here on. The modal is not shown yet, so what show() plays is
        // still counted.
        headless.getAudio()->clearCalls();
        return modal;
    }
    // Compares addresses and never looks inside the modal, so it can be asked about one that has
    // already been removed and freed.
    bool isOpen(const engine::Node* modal) const {
        for (const engine::Node* child : scene->getChildren()) {
            if (child == modal) return true;
        }
        return false;
    }
    // The modal's buttons, in the order they were added.
    static std::vector<engine::Button*> buttons(engine::Node* modal) {
        return engine::childrenOfType<engine::Button>(modal);
    }
    // Finds a button by its picture, whatever its position among the children. Returns null when
    // no button shows it, so callers check the result before they rely on it.
    static engine::Button* button(engine::Node* modal, const std::string& picture) {
        for (engine::Button* candidate : buttons(modal)) {
            if (candidate->showsPicture(picture)) return candidate;
        }
        return nullptr;
    }

    engine::Scene* scene = nullptr;
    engine::Button* underneath = nullptr;
    int tapsUnderneath = 0;
    ModalJournal journal;
};

TEST_F(PlayModalTest, ClearModalFadesInShowsOkAtOnePointSixAndReportsOkAfterItsExit) {
    ClearModal* modal = open<ClearModal>();
    ASSERT_NE(modal, nullptr);
    EXPECT_EQ(trackedViews(), std::vector<std::string>{"游戏通过"});
    engine::Button* ok = button(modal, "clear_btn_ok.png");
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->getPosition().x, 320);
    EXPECT_EQ(modal->getOpacity(), 0);

    modal->show();
    // The steps in this test add up: 0.5 s for the fade, 1.0 s for the sound, then 1.6 s less two
    // frames and 1.6 s plus one frame around the moment the button appears.
    headless.stepFor(0.5f + kFrame);
    EXPECT_EQ(modal->getOpacity(), 255);
    EXPECT_EQ(played("clear.ogg"), 0);
    headless.stepFor(0.5f);
    EXPECT_EQ(played("clear.ogg"), 1);

    headless.tap(Vec2(40, 40));  // before the button exists, a tap goes nowhere
    headless.stepFor(0.6f - 3 * kFrame);
    EXPECT_FALSE(ok->isVisible());
    EXPECT_TRUE(journal.events.empty());
    headless.stepFor(3 * kFrame);
    EXPECT_TRUE(ok->isVisible());
    EXPECT_EQ(journal.events, std::vector<std::string>{"clear shown"});

    // A tap beside the button must do nothing even now. Of the three taps here only the first on
    // OK counts as a click.
    headless.tap(Vec2(40, 40));
    headless.tap(ok->getPosition());
    headless.tap(ok->getPosition());  // a second press during the exit reports nothing more
    EXPECT_EQ(clicks(), 1);
    // The exit takes 0.4 s. One frame before its end the journal still holds only the first event,
    // and one frame after it the OK has been reported.
    headless.stepFor(0.4f - kFrame);
    EXPECT_EQ(journal.events.size(), 1u);
    headless.stepFor(2 * kFrame);
    EXPECT_EQ(journal.events, (std::vector<std::string>{"clear shown", "clear ok"}));
    EXPECT_TRUE(isOpen(modal));  // the play scene moves on; the modal stays
    EXPECT_EQ(tapsUnderneath, 0);
}

TEST_F(PlayModalTest, ClearRaysTurnClockwiseOnceEveryFourSecondsUntilOk) {
    ClearModal* modal = open<ClearModal>();
    ASSERT_NE(modal, nullptr);
    modal->delayShow();
    engine::Node* rays = nullptr;
    for (engine::Node* child : modal->getChildren()) {
        // The rays carry no name to look for, so they are found by their z order of 1 among the
        // modal's children.
        if (child->getLocalZOrder() == 1) rays = child;
    }
    ASSERT_NE(rays, nullptr);
    // One turn in four seconds is 90 degrees a second. The fifth value, 450, goes past a full turn
    // to show that the rotation keeps going.
    for (float expected : {90.f, 180.f, 270.f, 360.f, 450.f}) {
        SCOPED_TRACE(expected);
        headless.stepFor(1.0f);
        // The angle may have been wrapped back at a full turn. Whole turns are added until it lies
        // within half a turn of the expected value: a reading of 90 when 450 is expected is below
        // 270 and becomes 450.
        float turned = rays->getRotation();
        while (turned < expected - 180) turned += 360;
        // A frame turns the rays by 90 / 60 = 1.5 degrees, so the tolerance allows for being about
        // one frame off.
        EXPECT_NEAR(turned, expected, 2.0f);
    }
    headless.stepFor(1.0f);  // the OK button is up by now
    headless.tap(button(modal, "clear_btn_ok.png")->getPosition());
    EXPECT_FALSE(rays->isVisible());
    // Hiding the rays is not enough; their endless turning must be stopped as well.
    EXPECT_EQ(rays->getNumberOfRunningActions(), 0u);
}

TEST_F(PlayModalTest, GameOverFlashFadesInOneSecondAndButtonsFollowAtOnePointThree) {
    GameOverModal* modal = open<GameOverModal>();
    ASSERT_NE(modal, nullptr);
    EXPECT_EQ(trackedViews(), std::vector<std::string>{"游戏结束"});
    engine::Button* retry = button(modal, "gameover_btn_retry.png");
    engine::Button* back = button(modal, "gameover_btn_back.png");
    ASSERT_TRUE(retry && back);
    EXPECT_GT(retry->getPositionY(), back->getPositionY());
    // Counted before show() adds the flash, so the test can tell that exactly one child came and
    // that it was removed again.
    const std::size_t childrenBefore = modal->getChildrenCount();

    modal->show();
    EXPECT_EQ(played("gameover.ogg"), 1);
    ASSERT_EQ(modal->getChildrenCount(), childrenBefore + 1);
    // The flash was added last and is therefore at the back of the list. The pointer is good only
    // until the flash removes itself after one second.
    engine::Node* flash = modal->getChildren().back();
    EXPECT_EQ(flash->getLocalZOrder(), 4);
    EXPECT_EQ(flash->getOpacity(), 255);
    headless.stepFor(0.5f);
    // Halfway through a one-second fade from 255 the opacity is about 127. One frame changes it by
    // 255 / 60 = 4.25, hence the tolerance of 5.
    EXPECT_NEAR(flash->getOpacity(), 127, 5);
    headless.tap(Vec2(40, 40));
    headless.stepFor(0.5f + kFrame);
    EXPECT_EQ(modal->getChildrenCount(), childrenBefore);

    // The clock is one frame past 1.0 s here. This step leads to 1.3 s less two frames, and the
    // next three frames to one frame past 1.3 s.
    headless.stepFor(0.3f - 3 * kFrame);
    EXPECT_FALSE(retry->isVisible());
    EXPECT_TRUE(journal.events.empty());
    headless.stepFor(3 * kFrame);
    EXPECT_TRUE(retry->isVisible() && back->isVisible());
    EXPECT_EQ(journal.events, std::vector<std::string>{"gameover shown"});
    EXPECT_EQ(tapsUnderneath, 0);
}

TEST_F(PlayModalTest, GameOverButtonsReportOnReleaseInsideOnly) {
    GameOverModal* modal = open<GameOverModal>();
    ASSERT_NE(modal, nullptr);
    modal->show();
    // Past the 1.3 s at which the buttons appear. The event that announces them is then cleared,
    // so the journal holds button presses only.
    headless.stepFor(1.5f);
    journal.events.clear();
    const Vec2 retry = button(modal, "gameover_btn_retry.png")->getPosition();
    const Vec2 back = button(modal, "gameover_btn_back.png")->getPosition();

    // Pressed and dragged off before the release: nothing.
    headless.touch(engine::TouchPhase::Began, retry);
    // Leaving the button before the release cancels the press, so neither a report nor a click may
    // follow.
    headless.touch(engine::TouchPhase::Moved, Vec2(40, 40));
    headless.touch(engine::TouchPhase::Ended, Vec2(40, 40));
    EXPECT_TRUE(journal.events.empty());
    EXPECT_EQ(clicks(), 0);

    headless.tap(retry);
    headless.tap(back);
    EXPECT_EQ(journal.events, (std::vector<std::string>{"gameover retry", "gameover back"}));
    EXPECT_EQ(clicks(), 2);
    EXPECT_TRUE(isOpen(modal));  // the delegate removes it
    EXPECT_EQ(tapsUnderneath, 0);

    // Without a delegate the button must still take the tap without failing, and the journal stays
    // at its two events.
    modal->setDelegate(nullptr);
    headless.tap(retry);
    EXPECT_EQ(journal.events.size(), 2u);
}

struct PauseCase {
    const char* picture;
    const char* event;
};

TEST_F(PlayModalTest, PauseButtonsWorkWhileTheEngineIsPausedAndCloseTheModal) {
    const std::vector<PauseCase> cases = {
        {"play_btn_retry.png", "pause retry"},
        {"play_btn_giveup.png", "pause giveup"},
        {"play_btn_close.png", "pause close"},
    };
    auto* director = engine::Director::getInstance();
    for (const PauseCase& c : cases) {
        SCOPED_TRACE(c.picture);
        // The journal is shared by all cases, so each starts it empty and can compare the whole
        // list with its single event.
        journal.events.clear();
        PauseModal* modal = open<PauseModal>();
        ASSERT_NE(modal, nullptr);
        EXPECT_TRUE(trackedViews().empty());
        // Play is paused while this modal is up. Its buttons therefore have to report and close it
        // without waiting for an action or a timer.
        director->pause();
        headless.tap(Vec2(40, 40));
        EXPECT_TRUE(isOpen(modal));
        headless.tap(button(modal, c.picture)->getPosition());
        EXPECT_EQ(journal.events, std::vector<std::string>{c.event});
        EXPECT_EQ(clicks(), 1);
        EXPECT_FALSE(isOpen(modal));
        // Pausing changes the shared director, so it is undone before the next case opens its
        // modal.
        director->resume();
    }
    EXPECT_EQ(tapsUnderneath, 0);
}

TEST_F(PlayModalTest, PauseButtonsStackDownFromRetry) {
    PauseModal* modal = open<PauseModal>();
    ASSERT_NE(modal, nullptr);
    engine::Button* retry = button(modal, "play_btn_retry.png");
    engine::Button* giveup = button(modal, "play_btn_giveup.png");
    engine::Button* close = button(modal, "play_btn_close.png");
    ASSERT_TRUE(retry && giveup && close);
    EXPECT_EQ(retry->getPosition(), Vec2(320, 568 + 180));
    EXPECT_EQ(giveup->getPositionX(), 320);
    EXPECT_EQ(close->getPositionX(), 320);
    // The distance runs from the lower edge of the button above to the centre of this one. With a
    // retry button 120 high the result would be 748 - 60 - 100 = 588.
    EXPECT_FLOAT_EQ(giveup->getPositionY(), retry->getPositionY() - retry->getContentSize().height / 2 - 100);
    EXPECT_FLOAT_EQ(close->getPositionY(), giveup->getPositionY() - giveup->getContentSize().height / 2 - 150);
}

TEST_F(PlayModalTest, PauseWithoutDelegateClosesSilently) {
    // Created directly, because open() would set the journal as delegate.
    PauseModal* modal = PauseModal::create();
    ASSERT_NE(modal, nullptr);
    scene->addChild(modal, 5);
    headless.tap(button(modal, "play_btn_close.png")->getPosition());
    // Closing is the modal's own work and does not depend on a delegate. The click sound does, so
    // none is expected below.
    EXPECT_FALSE(isOpen(modal));
    EXPECT_EQ(clicks(), 0);
}

TEST_F(PlayModalTest, FullScreenAdBringsTheRectangleUpAndItsCloseButtonTakesItDown) {
    bridge.clear();
    TrapRectangleAdModal* modal = TrapRectangleAdModal::create();
    ASSERT_NE(modal, nullptr);
    // Creating the modal is enough to bring the ad up; it has not been added to a scene yet. The
    // banner goes first, before the rectangle is shown.
    EXPECT_EQ(adCalls(), (std::vector<std::string>{"hideBanner", "showRectangle", "setRectangleBottomMargin"}));
    scene->addChild(modal, 5);
    // Emptied again so that the later list holds only the calls made by the close button.
    bridge.clear();

    engine::Button* close = button(modal, "ra_btn_close.png");
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->getPosition(), Vec2(320, 568 + 180));
    headless.tap(Vec2(40, 40));
    EXPECT_TRUE(isOpen(modal));
    EXPECT_TRUE(adCalls().empty());
    headless.tap(close->getPosition());
    EXPECT_EQ(adCalls(), (std::vector<std::string>{"showBanner", "hideRectangle"}));
    EXPECT_EQ(clicks(), 1);
    EXPECT_FALSE(isOpen(modal));
    EXPECT_EQ(tapsUnderneath, 0);
}

// On the GL path: a white screen under a modal's dim layer (black at 180 of
// 255) shows 255 - 180 = 75 grey wherever no picture lies.
class DimLayerPixels : public PlayModalTest {
protected:
    void TearDown() override {
        // The texture cache is shared by all tests. What was loaded for the GL path is dropped
        // before the base class takes its setup down.
        engine::TextureCache::getInstance()->removeAllTextures();
        PlayModalTest::TearDown();
    }
};

TEST_F(DimLayerPixels, EveryDimmingModalLeavesSeventyFiveGreyOverWhite) {
    // Without a GL driver there are no pixels to read, so the test is skipped and not counted as
    // failed.
    if (!engine::test::useGLRenderer(640, 1136)) GTEST_SKIP() << "no GL on the offscreen driver";
    // The button covers the whole screen and would hide the white layer that the expected grey is
    // worked out from.
    underneath->setVisible(false);
    scene->addChild(engine::ColorLayer::create(engine::Color4B(255, 255, 255, 255)), -1);
    const engine::Color4B dimmed(75, 75, 75, 255);
    // Turns a height measured from the bottom, as in the scene, into a row of the image: in a
    // frame 1136 high, y = 1100 is row 1136 - 1 - 1100 = 35.
    auto pixelAt = [](const engine::Image& frame, int x, int y) { return frame.pixel(x, frame.height - 1 - y); };

    std::vector<std::pair<const char*, engine::Node*>> modals;
    auto* clear = open<ClearModal>();
    clear->show();
    modals.emplace_back("clear", clear);
    auto* gameOver = open<GameOverModal>();
    gameOver->show();
    modals.emplace_back("game over", gameOver);
    modals.emplace_back("pause", open<PauseModal>());
    modals.emplace_back("full-screen ad", open<TrapRectangleAdModal>());
    // One step for all modals together, long enough for the 0.5 s fade of the clear modal and the
    // 1 s flash of the game-over modal.
    headless.stepFor(1.2f);  // clear dim faded in, game-over flash gone
    // Only one modal may be visible in a frame. Two dim layers over each other would leave about
    // 75 x 75 / 255 = 22 instead of 75.
    for (auto& [name, modal] : modals) modal->setVisible(false);
    for (auto& [name, modal] : modals) {
        SCOPED_TRACE(name);
        modal->setVisible(true);
        const engine::Image frame = engine::test::drawFrame();
        // This point and the next lie near opposite corners, away from the modals' pictures, and
        // so also show that the dim layer reaches across the screen.
        EXPECT_TRUE(engine::test::near(pixelAt(frame, 20, 1100), dimmed));
        EXPECT_TRUE(engine::test::near(pixelAt(frame, 620, 20), dimmed));
        modal->setVisible(false);
    }
}

}  // namespace
