#pragma once
// The scene after a cleared stage. It records the run's present and best
// grade, shows the ending reached, then the result screen over the stage set:
// the title plate, the man with the microphone and the evaluator dropping in,
// the stage's three endings and the Twitter, retry and back buttons. At the
// end of its entrance it explains endings once, celebrates a complete
// collection, or becomes interactive with the rectangle ad.
#include <array>
#include <functional>

#include "Manager/Contrio.h"
#include "Modal/EndingModal.h"
#include "Modal/FinalModal.h"
#include "Modal/SimpleModal.h"
#include "Scene/BaseScene.h"
#include "UI/UIEndingListNode.h"
#include "engine/base/Value.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"

namespace engine {
class Label;
}
class UIMicManNode;
class UIHyoukaManNode;

// What the result scene decides, over plain values.
namespace ResultRules {
// How the entrance ends.
enum class Closing {
    ResultTutorial,  // the one-time text about endings; the scene stays non-interactive
    AllClear,        // the all-clear card first, interactive once it has closed
    Interactive,
};
Closing closingStep(bool resultTutorialSeen, bool isAllClearNow);

// The ending the list marks new: the run's grade when its present is new.
ContrioGrade newEndingGrade(bool isNewPresent, ContrioGrade grade);
}  // namespace ResultRules

class ResultScene : public BaseScene,
                    public EndingModalDelegate,
                    public SimpleModalDelegate,
                    public UIEndingListNodeDelegate,
                    public FinalModalDelegate {
public:
    // Values of `state`.
    static constexpr int kStateNew = 0;
    static constexpr int kStateInitialised = 1;
    static constexpr int kStateInteractive = 2;

    // The text about endings on the very first result.
    static constexpr const char* kResultTutorialText = "每个场景有3个结局。\n根据选项，故事会发生分歧。\n多玩几次吧！";
    // Under the buttons when the run's progress could not be stored.
    static constexpr const char* kUnsavedText = "非常抱歉，这次的记录没能保留。";
    // The share text; %s is the stage title.
    static constexpr const char* kShareTextFormat = "「%s」的结局好冷w 好像还有其他结局呢！ #Contrio";

    // A scene holding one result layer for the run of stage `contrioId` that
    // ended with `grade`; the caller replaces the running scene with it.
    static engine::Scene* createScene(int contrioId, ContrioGrade grade);
    static ResultScene* create(int contrioId, ContrioGrade grade);

    void showEndingModal();
    // Builds the result screen, then starts the entrance 1 s later.
    void drawStart();
    void startAnimation();
    void startShowCharaAnimation();
    void startFukidashiAnimation();
    void startBtnAnimation();
    // Interactive: the rectangle ad, then a step of the interstitial counter.
    void didStartAnimation();
    // The rectangle ad in place of the banner (not on a 3.5-inch display).
    void showRectangleAd();
    void hideRectangleAd(bool restoreBanner);

    void onClickTwitter();
    void onClickRetry();
    void onClickBack();

    void didClose_EndingModalDelegate() override;
    void didSelectOk_SimpleModalDelegate() override;
    void didSelect_UIEndingListNodeDelegate(int index) override;
    void didClose_FinalModalDelegate() override;

    // For the screen's callers and tests.
    int getState() const { return state; }
    ContrioGrade getGrade() const { return grade; }
    bool getIsNewPresent() const { return isNewPresent; }
    bool getIsAllClearNow() const { return isAllClearNow; }
    // False when some of this run's progress is not in storage (it is tried again later).
    bool getProgressSaved() const { return progressSaved; }
    // The line saying so; nullptr when all was saved or the screen is not built yet.
    engine::Label* getUnsavedLabel() const { return unsavedLabel; }
    bool getIsDrawn() const { return isDrawn; }
    const Contrio& getStage() const { return stage; }
    UIEndingListNode* getEndingList() const { return endingList; }
    UIMicManNode* getMicMan() const { return micMan; }
    UIHyoukaManNode* getHyoukaMan() const { return hyoukaMan; }
    engine::Sprite* getFukidashi() const { return fukidashi; }
    // Twitter, retry, back; nullptr until the screen is built.
    const std::array<engine::Button*, 3>& getButtons() const { return buttons; }
    engine::Button* getRetryButton() const { return buttons[1]; }
    engine::Button* getBackButton() const { return buttons[2]; }

protected:
    ResultScene();
    bool initWithResult(int contrioId, ContrioGrade grade);

private:
    void closeEntrance();

    int state = kStateNew;
    // The id the run was played under; progress is written for it even when
    // its stage file cannot be read.
    int contrioId = -1;
    Contrio stage;
    ContrioGrade grade = ContrioGrade::None;
    bool isNewPresent = false;
    bool isAllClearNow = false;
    bool progressSaved = true;
    engine::Label* unsavedLabel = nullptr;
    UIMicManNode* micMan = nullptr;
    UIHyoukaManNode* hyoukaMan = nullptr;
    engine::Sprite* fukidashi = nullptr;
    UIEndingListNode* endingList = nullptr;
    std::array<engine::Button*, 3> buttons{};
    bool isDrawn = false;
};
