#pragma once
// One stage played: the counterpart walks in, the script's lines show in
// balloons, the player answers questions, the hall and the LIFE gauge react,
// and the run ends in the clear or the game-over modal. A state machine
// driven by taps and by the end callbacks of its animations.
#include <functional>
#include <string>
#include <vector>

#include "Manager/Contrio.h"
#include "Modal/ClearModal.h"
#include "Modal/GameOverModal.h"
#include "Modal/PauseModal.h"
#include "Modal/SelectOptionModal.h"
#include "Scene/BaseScene.h"
#include "engine/base/Ref.h"

namespace engine {
class Action;
class Button;
}  // namespace engine
class UIFukidashiNode;
class UIPlayGauge;
class UIPlayStage;
class UIReactionNode;

// Where the scene is in the walk through the script (6 is not used).
enum class PlayState : int {
    Created = 0,          // constructed, not yet initialised
    FadingIn = 1,         // the black cover is fading out
    Entering = 2,         // the counterpart is walking in
    Busy = 3,             // a balloon is appearing or going, or a line is being set up
    WaitLine = 4,         // a line without options is shown
    WaitQuestion = 5,     // a line with options is shown
    Answering = 7,        // the answer modal is open
    WaitAnswer = 8,       // the chosen answer is shown in the counterpart's balloon
    Reacting = 9,         // an audience reaction is appearing
    WaitReaction = 10,    // a reaction is on screen
    ClearPending = 11,    // the last line cleared the stage
    GameOverPending = 12, // the last line ended the run
    Exploding = 13,       // the game-over sequence runs
};

// What the scene decides, over plain values.
namespace PlayFlow {

// What a tap on the play screen does.
enum class Tap {
    Next,         // next(), which acts or not by the state
    FastForward,  // the walk-in runs five times as fast
    Ignore,       // something is animating; nothing may start twice
};
Tap tapIn(PlayState state);

// The reaction an answer draws.
enum class Reaction { None, Bad, Crasy, Great };
// None with reactions off, and for GameOver and Normal answers.
Reaction reactionFor(OptionValue value, bool reactionsOn);

// The balloon's tail: the centre, but a reporter in a hall (not one-on-one)
// speaks from the left (`coin` 0) or the right (`coin` 1).
int balloonKind(bool reporter, bool isTaiman, int coin);

// The comment at `index` of `stage`, or nullptr when the index is outside its comments.
const Comment* commentAt(const Contrio& stage, int index);

}  // namespace PlayFlow

class PlayScene : public BaseScene,
                  public SelectOptionModalDelegate,
                  public GameOverModalDelegate,
                  public ClearModalDelegate,
                  public PauseModalDelegate {
public:
    // Tags of the two nodes the scene has at most one of.
    static constexpr int kBalloonTag = 0;
    static constexpr int kReactionTag = 1;
    // The walk-in runs this many times as fast after a tap.
    static constexpr float kFastForwardScale = 5;

    // A new scene holding PlayScene::create(contrioId); nullptr when the build fails.
    static engine::Scene* createScene(int contrioId);
    static PlayScene* create(int contrioId);

    // Builds the set, the gauge, the native-ad strip and the buttons; false when a node cannot be built.
    bool drawStart();
    // The counterpart starts walking in; the first line follows 0.5 s after it arrives.
    void start();
    // Advances the state machine (see PlayState); does nothing in states that wait for an animation.
    void next();
    // Shows the line at commentIndex, or starts the game over when LIFE is spent.
    void nextTalk();
    // Replaces the balloon with one showing `text` and pops it in; `callback` once it is in.
    void showTalk(const std::string& text, bool reporter, const std::function<void()>& callback);
    // Opens the answer modal with the options the player's items allow.
    void showOption();
    // Records the answer `optionId` and shows it in the counterpart's balloon.
    void chooseOption(int optionId);
    // The hall's reaction to an answer rated `value`.
    void reaction(OptionValue value);
    // Opens the clear modal.
    void clear();
    // The explosion (after 1.8 s with reactions on, at once without), then the game-over modal.
    void bombAnimation();
    // The full-screen ad comes up after `delay` seconds unless stopped first.
    void showRectangleFullScreenAdModal(double delay);
    // Cancels a full-screen ad still waiting; one already up stays.
    void stopRectangleFullScreenAdModal();

    void didSelectOption_SelectOptionModal(int optionId) override;
    void didShowButton_GameOverModalDelegate() override;
    void didSelectRetry_GameOverModalDelegate() override;
    void didSelectBack_GameOverModalDelegate() override;
    void didShowBtn_ClearModalDelegate() override;
    void didSelectOk_ClearModalDelegate() override;
    void didSelectRetry_PauseModalDelegate() override;
    void didSelectGiveup_PauseModalDelegate() override;
    void didSelectClose_PauseModalDelegate() override;

    // What the screen shows, for walk tests and the autoplay.
    PlayState getState() const { return state; }
    const Contrio& getStageData() const { return stageData; }
    int getCommentIndex() const { return commentIndex; }
    const std::vector<Item>& getItems() const { return items; }
    UIPlayStage* getStageNode() const { return stageNode; }
    UIPlayGauge* getGauge() const { return gauge; }
    // The balloon on screen, or nullptr.
    UIFukidashiNode* getBalloon() const;
    // The audience reaction on screen, or nullptr.
    UIReactionNode* getReactionNode() const;
    // The open answer modal, or nullptr.
    SelectOptionModal* getAnswerModal() const;
    engine::Button* getReactionButton() const { return reactionButton; }
    engine::Button* getAshiatoButton() const { return ashiatoButton; }
    // nullptr until the player has reached a result once.
    engine::Button* getPauseButton() const { return pauseButton; }
    // A full-screen ad is waiting for its delay.
    bool isFullScreenAdPending() const { return static_cast<bool>(fullScreenAdAction); }

protected:
    PlayScene();
    ~PlayScene() override;
    bool init(int contrioId);

private:
    using BaseScene::init;
    // A button showing `onPicture` or `offPicture` by the setting `isOn`; a tap flips the setting.
    engine::Button* addToggleButton(const char* onPicture, const char* offPicture, bool (*isOn)(),
                                    void (*setOn)(bool));
    void onClickPause();
    void explode();
    // A script that points outside its own comments or options: one log
    // line, then back to the stage list.
    void leaveBrokenScript(int lineIndex, int optionId = -1);

    PlayState state = PlayState::Created;
    int requestedId = -1;  // the stage asked for; stageData.id is -1 when it could not be read
    Contrio stageData;
    UIPlayStage* stageNode = nullptr;
    UIPlayGauge* gauge = nullptr;
    int commentIndex = -1;
    int selectedOptionId = 0;
    std::vector<Item> items;
    engine::RefPtr<engine::Action> fullScreenAdAction;

    engine::Button* reactionButton = nullptr;
    engine::Button* ashiatoButton = nullptr;
    engine::Button* pauseButton = nullptr;
};
