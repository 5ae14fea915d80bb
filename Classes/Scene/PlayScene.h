#pragma once
// One stage played: the counterpart walks in, the script's lines show in
// balloons, the player answers questions, and the run ends in the clear or
// the game-over modal.
#include "Scene/BaseScene.h"

class PlayScene : public BaseScene {
public:
    // A new scene holding PlayScene::create(contrioId); nullptr when the build fails.
    static engine::Scene* createScene(int contrioId);
    static PlayScene* create(int contrioId);

protected:
    PlayScene() = default;
    bool init(int contrioId);
};
