#pragma once
// Shown before a retry after a game over: a loading picture, a gauge that
// fills in 3 s and one tip, with the rectangle ad up; then play, cross-faded.
// It loads nothing; its length is fixed.
#include <array>
#include <string>

#include "Scene/BaseScene.h"

namespace engine {
class ProgressBar;
}  // namespace engine

class LoadingScene : public BaseScene {
public:
    static constexpr int kTipCount = 4;

    // A scene holding one LoadingScene of stage `contrioId`.
    static engine::Scene* createScene(int contrioId);
    static LoadingScene* create(int contrioId);
    bool init(int contrioId);

    // The tips, in list order, one of which is shown.
    static const std::array<std::string, kTipCount>& getTips();

protected:
    LoadingScene() = default;

private:
    using BaseScene::init;

    // Rectangle ad up and `gaugeBar` filling; then play.
    void startLoading(engine::ProgressBar* gaugeBar, int contrioId);
};
