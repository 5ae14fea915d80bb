#pragma once
// The intro before a fresh start of a stage: on black, "scene N" and the
// title are typed a letter every 0.2 s, then play begins. A tap runs the
// rest five times faster.
#include "Manager/Contrio.h"
#include "Scene/BaseScene.h"

namespace engine {
class Label;
}  // namespace engine

class BeforePlayScene : public BaseScene {
public:
    // A scene holding one BeforePlayScene of stage `contrioId`.
    static engine::Scene* createScene(int contrioId);
    static BeforePlayScene* create(int contrioId);
    bool init(int contrioId);
    ~BeforePlayScene() override;

    // Schedules the letter-by-letter reveal and the change to the play scene.
    void startAnimation();
    // Registers the tap that sets the engine's time scale to 5.
    void addTouchEventListener();

protected:
    BeforePlayScene();

private:
    using BaseScene::init;

    Contrio stageData;
    engine::Label* sceneLabel = nullptr;
    engine::Label* titleLabel = nullptr;
};
