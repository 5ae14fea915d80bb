// The whole flow table walked through real scenes from the launch, with taps
// at the places the buttons stand: title, intro, play, clear, result, list,
// card, intro, play, game over, loading, play, pause, give up, list, title.
// Each scene change is checked for its kind and its length. Stage 0 is a
// three-line fixture, so a run takes a few seconds of game time.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "AppDelegate.h"
#include "Modal/ContrioDetailModal.h"
#include "Scene/BeforePlayScene.h"
#include "Scene/LoadingScene.h"
#include "Scene/PlayScene.h"
#include "Scene/ResultScene.h"
#include "Scene/SelectContrioScene.h"
#include "Scene/TitleScene.h"
#include "UI/ContrioCellLayer.h"
#include "Util/TransitionJumpZoomBack.h"
#include "Util/TransitionJumpZoomPush.h"
#include "engine/scene/NodeSearch.h"
#include "engine/ui/Button.h"
#include "support/nav_screens.h"
#include "support/play_moves.h"

namespace {

using engine::Vec2;

constexpr float kFrame = 1.0f / 60;
// Longer than any screen waits for its player in this walk.
constexpr float kPatience = 30;
// A spot on the play screen clear of its buttons and the ad strip.
const Vec2 kOnTheSet{320, 640};

struct Change {
    std::string kind;  // "none", "fade", "push" or "back"
    float length;      // seconds the transition ran (0 for none)
    std::string to;    // the screen that runs afterwards
};

std::string screenOf(engine::Scene* scene) {
    for (engine::Node* child : scene->getChildren()) {
        if (dynamic_cast<TitleScene*>(child)) return "title";
        if (dynamic_cast<BeforePlayScene*>(child)) return "intro";
        if (dynamic_cast<PlayScene*>(child)) return "play";
        if (dynamic_cast<ResultScene*>(child)) return "result";
        if (dynamic_cast<SelectContrioScene*>(child)) return "list";
        if (dynamic_cast<LoadingScene*>(child)) return "loading";
    }
    return "?";
}

std::string kindOf(engine::Scene* scene) {
    if (dynamic_cast<engine::TransitionCrossFade*>(scene)) return "fade";
    if (dynamic_cast<TransitionJumpZoomPush*>(scene)) return "push";
    if (dynamic_cast<TransitionJumpZoomBack*>(scene)) return "back";
    return "none";
}

class GameFlowTest : public testsupport::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        putInWritable("contrio_0.json", testsupport::readFixture("nav/contrio_0.json"));
    }

    // Steps frames, letting `player` act before each, until the running scene
    // changes; then follows a transition to its end.
    Change playUntilChange(const std::function<void()>& player) {
        engine::Scene* before = runningScene();
        for (float waited = 0; runningScene() == before; waited += kFrame) {
            if (waited > kPatience) {
                ADD_FAILURE() << "no scene change from " << screenOf(before);
                return {"stuck", 0, screenOf(before)};
            }
            player();
            if (runningScene() == before) headless.step(kFrame);
        }
        Change change{kindOf(runningScene()), 0, ""};
        while (engine::Director::getInstance()->isInTransition()) {
            headless.step(kFrame);
            change.length += kFrame;
        }
        change.to = screenOf(runningScene());
        return change;
    }

    // Taps the first of `pictures` that stands ready; true when it tapped.
    bool tapReadyButton(const std::vector<std::string>& pictures) {
        for (const std::string& picture : pictures) {
            if (engine::Button* button = engine::readyButton(runningScene(), picture)) {
                headless.tap(centreOf(button));
                return true;
            }
        }
        return false;
    }

    // Plays the stage as a player would: taps on to the next line, and picks
    // the card reading `answer`; presses the first ready one of `buttons`.
    std::function<void()> player(std::string answer, std::vector<std::string> buttons = {}) {
        return [this, answer = std::move(answer), buttons = std::move(buttons)] {
            if (tapReadyButton(buttons)) return;
            if (PlayScene* play = running<PlayScene>()) testsupport::playOneMove(headless, play, answer, kOnTheSet);
        };
    }
    std::function<void()> pressing(std::vector<std::string> buttons) { return player("", std::move(buttons)); }
    // On the list: the top cell (stage 0), then play on its card.
    std::function<void()> choosingStage0() {
        return [this] {
            SelectContrioScene* list = running<SelectContrioScene>();
            if (!list || find<ContrioDetailModal>(list)) {
                tapReadyButton({"sd_btn_play.png"});
                return;
            }
            headless.tap(list->getCells().back()->convertToWorldSpace(Vec2(0, 0)));
        };
    }
};

TEST_F(GameFlowTest, EveryRowOfTheFlowTable) {
    AppDelegate app;
    ASSERT_TRUE(headless.launch(app));
    headless.step(0);
    ASSERT_EQ(screenOf(runningScene()), "title");

    struct Step {
        const char* what;
        std::function<void()> player;
        Change expected;
    };
    const std::vector<Step> walk = {
        {"title: first tap, tutorial not played", [this] { headless.tap(kOnTheSet); }, {"fade", 0.5f, "intro"}},
        {"intro: typing ends", [] {}, {"none", 0, "play"}},
        {"play to the clear, then OK", player("道歉。", {"clear_btn_ok.png"}), {"none", 0, "result"}},
        {"result: ending, tutorial, back",
         pressing({"ending_btn_ok.png", "modal_btn_ok.png", "result_btn_back.png"}),
         {"back", 1, "list"}},
        {"list: stage 0, play on the card", choosingStage0(), {"fade", 0.5f, "intro"}},
        {"intro: typing ends", [] {}, {"none", 0, "play"}},
        {"play to the game over, then retry",
         player("不道歉。", {"gameover_btn_retry.png"}),
         {"fade", 0.5f, "loading"}},
        {"loading: the gauge fills", [] {}, {"fade", 0.5f, "play"}},
        {"play: pause, give up", pressing({"play_btn_giveup.png", "play_btn_pause.png"}), {"back", 1, "list"}},
        {"list: home", pressing({"ss_btn_home.png"}), {"back", 1, "title"}},
    };
    for (const Step& step : walk) {
        SCOPED_TRACE(step.what);
        const Change change = playUntilChange(step.player);
        EXPECT_EQ(change.kind, step.expected.kind);
        EXPECT_NEAR(change.length, step.expected.length, 1.5f * kFrame);
        ASSERT_EQ(change.to, step.expected.to);
    }
}

}  // namespace
