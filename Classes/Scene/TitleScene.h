#pragma once
// The first screen: the title picture, a flash and the logo, then a row of
// buttons (share, sound, help and, once every ending is collected, the
// all-clear button) and a blinking prompt. A tap that no button takes starts
// the game: the intro of the first stage until the tutorial has been played,
// the stage list afterwards.
#include <vector>

#include "Scene/BaseScene.h"

namespace engine {
class Button;
class Sprite;
}  // namespace engine

class TitleScene : public BaseScene {
public:
    // A new scene holding one TitleScene.
    static engine::Scene* createScene();
    static TitleScene* create();
    bool init() override;
    // Stops the flash's and the prompt's endless loops.
    void onExit() override;

    // The flash fades in and blinks, then the logo follows (0.5 s after the build).
    void animationFlash();
    // The logo fades in, then the buttons pop, the prompt blinks and, for a
    // returning player, the house ad's interstitial is asked for.
    void animationLogo();
    // Every button grows from nothing, overshooting a little.
    void animationBtns();
    // The prompt blinks for ever; the title takes input from now on.
    void animationBtnStart();

    // Leaves the title: intro of stage 0 (tutorial not played) or the stage list.
    void onClickStart();
    // Switches music and effects on or off together.
    void onClickSound();
    void onClickTwitter();
    void onClickHelp();
    // Opens the all-clear card; works while the title still animates.
    void onClickFinal();

    // True once the title animation has finished (2.32 s after the build).
    bool getIsReady() const { return isReady; }
    // Twitter, sound, help, then the all-clear button when it exists.
    const std::vector<engine::Button*>& getButtons() const { return buttons; }

protected:
    TitleScene();

private:
    // Every 2 s, the flash blinks again.
    void startFlashRepeatAnimation();
    // The house ad's interstitial, once per visit, for players past the tutorial.
    void showHouseAdToReturningPlayer();

    bool isReady = false;
    engine::Sprite* flash = nullptr;
    engine::Sprite* logo = nullptr;
    engine::Sprite* startPrompt = nullptr;
    std::vector<engine::Button*> buttons;
};
