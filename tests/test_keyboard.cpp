// The keyboard table walked through real scenes from the launch: every key
// becomes a tap on what a player would touch (in the stage list the arrows
// move a highlight that Enter taps), so the walk of the flow table runs on
// keys alone, but for the pause's give-up, which has no key.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "AppDelegate.h"
#include "KeyboardControl.h"
#include "Manager/UserDataManager.h"
#include "Modal/PauseModal.h"
#include "Modal/SimpleModal.h"
#include "Scene/BeforePlayScene.h"
#include "Scene/LoadingScene.h"
#include "Scene/PlayScene.h"
#include "Scene/ResultScene.h"
#include "Scene/SelectContrioScene.h"
#include "Scene/TitleScene.h"
#include "engine/ui/Button.h"
#include "support/nav_screens.h"

namespace {

using engine::KeyCode;

constexpr float kFrame = 1.0f / 60;
constexpr float kPatience = 30;  // seconds; longer than any screen waits for its player

class KeyboardTest : public testsupport::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        putInWritable("contrio_0.json", testsupport::readFixture("nav/contrio_0.json"));
        ASSERT_TRUE(headless.launch(app));
        headless.step(0);
    }

    // Lets `act` press keys before each frame until the running scene changes
    // and its transition is over; false when nothing changed.
    bool actUntilSceneChanges(const std::function<void()>& act) {
        engine::Scene* before = runningScene();
        for (float waited = 0; runningScene() == before; waited += kFrame) {
            if (waited > kPatience) return false;
            act();
            if (runningScene() == before) headless.step(kFrame);
        }
        while (engine::Director::getInstance()->isInTransition()) headless.step(kFrame);
        return true;
    }

    // Plays on with keys: Enter for lines and OK, the digit of the card reading `answer`.
    std::function<void()> playingWithKeys(std::string answer) {
        return [this, answer = std::move(answer)] {
            if (PlayScene* play = running<PlayScene>()) {
                if (SelectOptionModal* modal = play->getAnswerModal(); modal && modal->isAcceptingTaps()) {
                    std::vector<SelectOptionModal::CardView> cards = modal->getCardViews();
                    std::sort(cards.begin(), cards.end(),
                              [](const auto& a, const auto& b) { return a.worldCentre.y > b.worldCentre.y; });
                    for (size_t i = 0; i < cards.size(); ++i) {
                        if (cards[i].text == answer) headless.press(KeyCode(int(KeyCode::Digit1) + int(i)));
                    }
                    return;
                }
            }
            headless.press(KeyCode::Enter);
        };
    }
    // A tap on the centre of the visible button showing `picture`.
    void tapPicture(const std::string& picture) {
        for (engine::Button* button : all<engine::Button>(runningScene())) {
            if (button->isVisibleInTree() && button->showsPicture(picture)) {
                headless.tap(centreOf(button));
                return;
            }
        }
    }
    std::function<void()> pressing(KeyCode key) {
        return [this, key] { headless.press(key); };
    }

    AppDelegate app;
};

TEST_F(KeyboardTest, TheFlowTableOnKeys) {
    struct Step {
        const char* what;
        std::function<void()> act;
        const char* screen;  // what runs afterwards
    };
    const std::vector<Step> walk = {
        {"title: Enter once the title is ready", pressing(KeyCode::Enter), "intro"},
        {"intro: Space hurries the typing", pressing(KeyCode::Space), "play"},
        {"play: Enter on, the card by its digit, Enter on OK", playingWithKeys("道歉。"), "result"},
        // The ending's OK and the tutorial's OK take Enter; once both are gone, Escape goes back.
        {"result: Enter, Enter, Escape",
         [this] {
             if (KeyboardControl::target(KeyCode::Enter)) {
                 headless.press(KeyCode::Enter);
             } else if (UserDataManager::getAlreadyResultTutorial() && !find<SimpleModal>(running<ResultScene>())) {
                 headless.press(KeyCode::Escape);
             }
         },
         "list"},
        {"list: Down lights stage 0, Enter opens its card, Enter plays it",
         [this] {
             SelectContrioScene* list = running<SelectContrioScene>();
             if (!list->getHighlightedCell()) headless.press(KeyCode::Down);
             headless.press(KeyCode::Enter);
         },
         "intro"},
        {"intro: left to type", [] {}, "play"},
        {"play to the game over, Enter retries", playingWithKeys("不道歉。"), "loading"},
        {"loading: the gauge fills", [] {}, "play"},
    };
    for (const Step& step : walk) {
        SCOPED_TRACE(step.what);
        ASSERT_TRUE(actUntilSceneChanges(step.act));
        ASSERT_NE(runningScene(), nullptr);
        const std::string screen = running<TitleScene>()          ? "title"
                                   : running<BeforePlayScene>()   ? "intro"
                                   : running<PlayScene>()         ? "play"
                                   : running<ResultScene>()       ? "result"
                                   : running<SelectContrioScene>() ? "list"
                                   : running<LoadingScene>()      ? "loading"
                                                                  : "?";
        ASSERT_EQ(screen, step.screen);
    }

    // Escape opens the pause (the tutorial is done) and closes it again; the play goes on.
    PlayScene* play = running<PlayScene>();
    headless.stepFor(3);
    headless.press(KeyCode::Escape);
    EXPECT_NE(find<PauseModal>(play), nullptr);
    EXPECT_TRUE(engine::Director::getInstance()->isPaused());
    headless.press(KeyCode::Escape);
    headless.stepFor(1);
    EXPECT_EQ(find<PauseModal>(play), nullptr);
    EXPECT_FALSE(engine::Director::getInstance()->isPaused());

    // Pause again and give up (a tap: it has no key), then Escape goes from the list to the title.
    headless.press(KeyCode::Escape);
    ASSERT_TRUE(actUntilSceneChanges([this] { tapPicture("play_btn_giveup.png"); }));
    ASSERT_NE(running<SelectContrioScene>(), nullptr);
    ASSERT_TRUE(actUntilSceneChanges(pressing(KeyCode::Escape)));
    EXPECT_NE(running<TitleScene>(), nullptr);
}

TEST_F(KeyboardTest, KeysWithoutATargetTapNothing) {
    // The title is not ready in its first 2.32 s, and no key but Space and Enter means anything there.
    for (KeyCode key : {KeyCode::Escape, KeyCode::Digit1, KeyCode::Digit4}) {
        EXPECT_FALSE(KeyboardControl::target(key).has_value()) << int(key);
    }
    headless.press(KeyCode::Enter);
    headless.stepFor(1);
    EXPECT_NE(running<TitleScene>(), nullptr);
}

}  // namespace
