#pragma once
// The director: owns the design resolution, the running scene, the frame loop
// step and the engine's managers. The platform loop measures dt and calls
// mainLoop(dt); the engine itself never reads a clock.
#include <functional>
#include <memory>
#include <vector>

#include "engine/base/AppIdentity.h"
#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/input/Key.h"
#include "engine/input/Touch.h"
#include "engine/render/DrawStateKey.h"

namespace engine {

class ActionManager;
class EventDispatcher;
class Node;
class Renderer;
class Scene;
class Scheduler;

enum class ResolutionPolicy {
    // The whole design area is shown, scaled uniformly and centred; bars fill the rest.
    ShowAll,
};

class Director {
public:
    static Director* getInstance();

    // Design resolution in design units.
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    const Size& getDesignResolutionSize() const { return designSize_; }
    // Size of the window or screen in device pixels.
    void setFrameSize(float width, float height);
    const Size& getFrameSize() const { return frameSize_; }
    // The device's screen in pixels, for rules about the kind of device: the
    // frame unless the platform names a fixed one (a resizable window standing
    // in for a phone). 0 x 0 follows the frame again.
    void setDeviceScreenSize(float width, float height) { deviceScreenSize_ = Size(width, height); }
    Size getDeviceScreenSize() const;
    // The part of the design area that is on screen (design units); under show-all, all of it.
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    // The design size.
    Size getWinSize() const { return designSize_; }
    // Device pixels per design unit.
    float getDesignScale() const;
    // Where the design area lies in the frame, in pixels from the bottom left.
    Rect getViewportInPixels() const;
    // A window point (pixels, origin top left) in design units (origin bottom left).
    Vec2 convertScreenToDesign(Vec2 pixels) const;

    // Seconds between frames the platform loop aims for (1/60 by default).
    void setAnimationInterval(double seconds) { animationInterval_ = seconds; }
    double getAnimationInterval() const { return animationInterval_; }
    // Drawing settings the renderer reads.
    void setProjection2D() { projection2D_ = true; }
    bool isProjection2D() const { return projection2D_; }
    void setDepthTest(bool enabled) { depthTest_ = enabled; }
    bool isDepthTestEnabled() const { return depthTest_; }

    // Makes `scene` the running scene now (the first scene).
    void runWithScene(Scene* scene);
    // Swaps in `scene` (or a transition to it) at the next swap point: late in
    // the frame in progress (after actions and timers), or in the next frame
    // when called between frames. During a transition it waits for the end.
    void replaceScene(Scene* scene);
    Scene* getRunningScene() const { return runningScene_.get(); }
    // A transition runs or is about to start; touches are ignored meanwhile.
    bool isInTransition() const;

    // Stops actions and timers; touches are still delivered.
    void pause();
    void resume();
    bool isPaused() const { return paused_; }

    // Stops and restarts the frame loop (background and foreground): mainLoop() does nothing while stopped.
    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }

    Scheduler* getScheduler() const { return scheduler_.get(); }
    ActionManager* getActionManager() const { return actionManager_.get(); }
    EventDispatcher* getEventDispatcher() const { return eventDispatcher_.get(); }
    // A node drawn over every scene each frame (developer aids, a computer's
    // stand-ins for a phone's ad views); it takes no touches and runs no
    // actions. nullptr removes it.
    void setOverlay(Node* overlay);

    // The renderer frames are drawn with; without one frames are not drawn.
    void setRenderer(std::unique_ptr<Renderer> renderer);
    Renderer* getRenderer() const { return renderer_.get(); }
    // The draw states the game uses, for the renderer, and any renderer set
    // later, to have the driver build ahead (Renderer::warmUpDrawStates).
    void warmUpDrawStates(std::vector<DrawStateKey> keys);

    // One frame of `dt` seconds: the main-thread queue, the queued touches,
    // the scheduler and actions (unless paused), the pending scene swap,
    // drawing, and the autorelease pool drain.
    void mainLoop(float dt);
    // Queues a touch phase (design units) for the next frame.
    void queueTouch(TouchPhase phase, int id, Vec2 designPoint);
    // A key press for the next frame: the handler hears it before that
    // frame's touches, so touches it queues are delivered in the same frame.
    // Ignored while a transition runs, as touches are.
    void queueKey(KeyCode key);
    void setKeyHandler(std::function<void(KeyCode)> handler) { keyHandler_ = std::move(handler); }
    // A wheel turn of `notches` over `designPoint` for the next frame, after
    // its touches; ignored while a transition runs.
    void queueWheel(Vec2 designPoint, float notches);
    // Frames run so far and the game seconds they covered (time scale applied, pauses excluded).
    unsigned getTotalFrames() const { return totalFrames_; }
    double getTotalGameTime() const { return totalGameTime_; }

    // Asks the platform loop to stop; the loop then calls purge() and exits.
    void end() { endRequested_ = true; }
    bool isEndRequested() const { return endRequested_; }
    // Tears everything down: scenes, actions, timers, listeners, queued touches,
    // the autorelease pool; settings go back to their defaults.
    void purge();

private:
    Director();
    ~Director();
    void scheduleActionManager();
    void swapScene();
    void dispatchQueuedTouches();
    void dispatchQueuedKeys();
    void dispatchQueuedWheels();
    void drawFrame();

    struct QueuedTouch {
        TouchPhase phase;
        int id;
        Vec2 point;
    };

    Size designSize_ = appIdentity().designSize;
    Size frameSize_ = appIdentity().designSize;
    Size deviceScreenSize_;
    double animationInterval_ = 1.0 / 60.0;
    bool projection2D_ = false;
    bool depthTest_ = false;
    bool paused_ = false;
    bool animating_ = true;
    bool endRequested_ = false;
    unsigned totalFrames_ = 0;
    double totalGameTime_ = 0.0;

    RefPtr<Scene> runningScene_;
    // A screen went this frame: its pictures may be evicted once it is freed.
    bool screenLeft_ = false;
    RefPtr<Scene> nextScene_;
    std::vector<QueuedTouch> queuedTouches_;
    std::vector<KeyCode> queuedKeys_;
    struct QueuedWheel {
        Vec2 point;
        float notches;
    };
    std::vector<QueuedWheel> queuedWheels_;
    std::vector<QueuedWheel> wheelsInFlight_;
    // What this frame delivers; swapped with the queues so neither loses its room.
    std::vector<QueuedTouch> touchesInFlight_;
    std::vector<KeyCode> keysInFlight_;
    std::function<void(KeyCode)> keyHandler_;

    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<ActionManager> actionManager_;
    std::unique_ptr<EventDispatcher> eventDispatcher_;
    RefPtr<Node> overlay_;
    std::unique_ptr<Renderer> renderer_;
    std::vector<DrawStateKey> drawStatesToWarm_;
    // What the last frame showed: the visual revision it was drawn at (0:
    // something changed while it was drawn), its scene and overlay.
    unsigned drawnRevision_ = 0;
    const Node* drawnScene_ = nullptr;
    const Node* drawnOverlay_ = nullptr;
};

}  // namespace engine
