#pragma once
// Scene transitions. A transition is a scene that the director runs in place
// of the incoming one; it holds the incoming and the outgoing scene, draws
// both, animates them, and calls finish() when done, which makes the incoming
// scene the running one at the end of that frame. Touches are ignored while
// a transition runs.
#include "engine/scene/Scene.h"

namespace engine {

class TransitionScene : public Scene {
public:
    // `duration` in seconds; `in` is the scene that runs afterwards.
    bool initWithDuration(float duration, Scene* in);

    Scene* getInScene() const { return inScene_.get(); }
    // The scene that was running when the transition started (nullptr before).
    Scene* getOutScene() const { return outScene_.get(); }
    float getDuration() const { return duration_; }

    // Starts the transition: the outgoing scene gets onExitTransitionDidStart,
    // the incoming one onEnter. Subclasses call this first, then start their actions.
    void onEnter() override;
    // Ends it: the outgoing scene gets onExit and cleanup (the director then
    // gives the incoming one onEnterTransitionDidFinish once it runs).
    void onExit() override;
    // Asks the director to make the incoming scene the running one.
    void finish();
    bool isFinished() const { return finished_; }
    TransitionScene* asTransition() override { return this; }

    // Draws the outgoing scene, then the incoming one on top.
    void visit(Renderer& renderer, const AffineTransform& parentTransform) override;
    // Also cleans up the incoming scene when the transition is torn down before it finished.
    void cleanup() override;

protected:
    TransitionScene() = default;
    ~TransitionScene() override;

private:
    friend class Director;
    void setOutScene(Scene* out) { outScene_ = out; }

    RefPtr<Scene> inScene_;
    RefPtr<Scene> outScene_;
    float duration_ = 0.0f;
    bool finished_ = false;
};

// The incoming scene fades in over the outgoing one.
class TransitionCrossFade : public TransitionScene {
public:
    // `duration` in seconds.
    static TransitionCrossFade* create(float duration, Scene* in);
    // 0 at the start, 1 at the end: the incoming scene's share of the picture.
    float getProgress() const { return progress_; }

    void onEnter() override;
    // Blends the two scenes by getProgress() (drawing lives with the renderer code).
    void visit(Renderer& renderer, const AffineTransform& parentTransform) override;

protected:
    TransitionCrossFade() = default;

private:
    float progress_ = 0.0f;
};

}  // namespace engine
