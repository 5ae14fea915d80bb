/*
 * Runs the game frame by frame: queued input, then game time, then a scene change, then drawing,
 * then the release of autoreleased objects. Input and scene requests are only recorded when they
 * arrive and take effect at fixed points of mainLoop(), so a scene is not swapped out under its
 * own callbacks. swapScene() passes through transitions, which are running scenes themselves until
 * they finish and hand over. Actions advance through the scheduler, so pausing stops both. purge()
 * takes everything down in dependency order and restores the starting values, so that a new run
 * can follow.
 */
#include "engine/app/Director.h"

#include <algorithm>
#include <climits>

#include "engine/action/ActionManager.h"
#include "engine/app/Scheduler.h"
#include "engine/base/Log.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/input/EventDispatcher.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transition.h"

namespace engine {

Director* Director::getInstance() {
    // Never destroyed: nodes released during static destruction still reach it.
    static Director* instance = new Director();
    return instance;
}

Director::Director()
    : scheduler_(std::make_unique<Scheduler>()),
      actionManager_(std::make_unique<ActionManager>()),
      eventDispatcher_(std::make_unique<EventDispatcher>()) {
    scheduleActionManager();
}

Director::~Director() = default;

// Registered under the manager's own pointer with the lowest possible priority value. The callback
// holds a bare pointer, so the manager has to outlive this registration.
void Director::scheduleActionManager() {
    scheduler_->scheduleUpdate([manager = actionManager_.get()](float dt) { manager->update(dt); },
                               actionManager_.get(), INT_MIN);
}

// View -------------------------------------------------------------------------

void Director::setDesignResolutionSize(float width, float height, ResolutionPolicy) {
    // The policy argument is ignored; getDesignScale() fits the whole design in the frame whatever
    // is passed. Sizes of zero are refused because that function divides by them.
    if (width <= 0 || height <= 0) {
        log("setDesignResolutionSize: bad size %.0f x %.0f", width, height);
        return;
    }
    designSize_ = Size(width, height);
}

void Director::setFrameSize(float width, float height) {
    // A zero frame would give a scale of 0, by which convertScreenToDesign() divides.
    if (width <= 0 || height <= 0) {
        log("setFrameSize: bad size %.0f x %.0f", width, height);
        return;
    }
    frameSize_ = Size(width, height);
}

Size Director::getDeviceScreenSize() const {
    return deviceScreenSize_.width > 0 && deviceScreenSize_.height > 0 ? deviceScreenSize_ : frameSize_;
}

Size Director::getVisibleSize() const {
    return designSize_;
}

Vec2 Director::getVisibleOrigin() const {
    return Vec2();
}

// The smaller ratio wins, so the whole design fits and the other axis gets bars. A design of 800 x
// 600 in a frame of 1920 x 1080 gives min(2.4, 1.8) = 1.8, and the viewport is 1440 x 1080 with
// 240 pixels free on each side.
float Director::getDesignScale() const {
    return std::min(frameSize_.width / designSize_.width, frameSize_.height / designSize_.height);
}

Rect Director::getViewportInPixels() const {
    const float scale = getDesignScale();
    const Size shown = designSize_ * scale;
    return Rect((frameSize_.width - shown.width) / 2, (frameSize_.height - shown.height) / 2, shown.width,
                shown.height);
}

// Flips y, since pixels count down from the top and design units up from the bottom. With an 800 x
// 600 design in a 1920 x 1080 frame, pixel (960, 270) becomes ((960 - 240) / 1.8, 600 - 270 / 1.8)
// = (400, 450). Points on the bars come out beyond the design's edges; they are not clamped.
Vec2 Director::convertScreenToDesign(Vec2 pixels) const {
    const float scale = getDesignScale();
    const Rect viewport = getViewportInPixels();
    // The bars are the same height above and below, so the top bar is viewport.origin.y.
    return Vec2((pixels.x - viewport.origin.x) / scale, designSize_.height - (pixels.y - viewport.origin.y) / scale);
}

// Scenes ---------------------------------------------------------------------------

void Director::runWithScene(Scene* scene) {
    if (!scene) {
        log("runWithScene: no scene");
        return;
    }
    if (runningScene_) log("runWithScene: a scene is already running; replacing it now");
    nextScene_ = scene;
    // Swaps at once instead of waiting for the frame, except while an unfinished transition runs:
    // then the scene stays in nextScene_ until a later swap.
    swapScene();
}

// Only records the request; mainLoop() swaps after the scheduler has run. Of several requests in
// one frame the last wins, and the earlier scenes are dropped without being entered.
void Director::replaceScene(Scene* scene) {
    if (!scene) {
        log("replaceScene: no scene");
        return;
    }
    nextScene_ = scene;
}

// A transition that is merely requested counts too, so input stops as soon as one is asked for.
bool Director::isInTransition() const {
    return (runningScene_ && runningScene_->asTransition()) || (nextScene_ && nextScene_->asTransition());
}

void Director::swapScene() {
    if (auto* transition = runningScene_ ? runningScene_->asTransition() : nullptr) {
        // A running transition hands over only when it has finished; a scene
        // asked for meanwhile waits for the next frame.
        if (!transition->isFinished()) return;
        // Both references are needed: assigning runningScene_ below drops the director's hold on
        // the transition, and its cleanup could let go of the incoming scene. That scene gets only
        // onEnterTransitionDidFinish() here, not onEnter().
        RefPtr<TransitionScene> keep(transition);
        RefPtr<Scene> in(transition->getInScene());
        transition->onExit();
        transition->cleanup();
        runningScene_ = in;
        noteVisualChange();
        eventDispatcher_->setScene(in.get());
        in->onEnterTransitionDidFinish();
        screenLeft_ = true;
        return;
    }
    if (!nextScene_) return;
    // Empties the request before any scene callback runs, so a replaceScene() made from onExit()
    // or onEnter() is kept for the next frame.
    RefPtr<Scene> next = std::move(nextScene_);
    nextScene_.reset();
    noteVisualChange();
    // Touches in progress belong to the screen that goes away.
    eventDispatcher_->cancelAllTouches();
    if (auto* transition = next->asTransition()) {
        // Has to come before runningScene_ is overwritten, which may drop the last other reference
        // to the outgoing scene. That scene gets no exit calls here, and it is nullptr when
        // nothing was running.
        transition->setOutScene(runningScene_.get());
        runningScene_ = next;
        eventDispatcher_->setScene(next.get());
        transition->onEnter();
        return;
    }
    if (RefPtr<Scene> old = std::move(runningScene_)) {
        old->onExitTransitionDidStart();
        old->onExit();
        old->cleanup();
        screenLeft_ = true;
    }  // the old scene goes before the new one enters, so both are never held at once
    runningScene_ = next;
    // The dispatcher is switched before onEnter(), so whatever the scene does with input while
    // entering already meets the new scene.
    eventDispatcher_->setScene(next.get());
    next->onEnter();
    next->onEnterTransitionDidFinish();
}

// Clock ----------------------------------------------------------------------------------

void Director::pause() {
    paused_ = true;
}

void Director::resume() {
    paused_ = false;
}

void Director::setRenderer(std::unique_ptr<Renderer> renderer) {
    renderer_ = std::move(renderer);
    // A new device has built nothing yet.
    if (renderer_ && !drawStatesToWarm_.empty()) renderer_->warmUpDrawStates(drawStatesToWarm_);
}

void Director::warmUpDrawStates(std::vector<DrawStateKey> keys) {
    // Kept even when a renderer exists, because setRenderer() hands the same list to each later
    // device.
    drawStatesToWarm_ = std::move(keys);
    if (renderer_) renderer_->warmUpDrawStates(drawStatesToWarm_);
}

void Director::queueTouch(TouchPhase phase, int id, Vec2 designPoint) {
    queuedTouches_.push_back({phase, id, designPoint});
}

void Director::queueKey(KeyCode key) { queuedKeys_.push_back(key); }

void Director::queueWheel(Vec2 designPoint, float notches) { queuedWheels_.push_back({designPoint, notches}); }

// The swap lets a handler queue more events without changing the list being walked; those wait for
// the next frame. Transitions are checked per event because one handler may request a transition,
// and the events after it are then dropped, not postponed.
void Director::dispatchQueuedWheels() {
    wheelsInFlight_.swap(queuedWheels_);
    for (const QueuedWheel& wheel : wheelsInFlight_) {
        if (!isInTransition()) eventDispatcher_->dispatchWheel(wheel.point, wheel.notches);
    }
    wheelsInFlight_.clear();
}

void Director::dispatchQueuedKeys() {
    if (queuedKeys_.empty()) return;
    // Handlers may queue more for the next frame; the two lists trade places and keep their room.
    keysInFlight_.swap(queuedKeys_);
    for (KeyCode key : keysInFlight_) {
        // The handler is tested for each key, since an earlier key's handler may have cleared it.
        if (!isInTransition() && keyHandler_) keyHandler_(key);
    }
    keysInFlight_.clear();
}

void Director::dispatchQueuedTouches() {
    touchesInFlight_.swap(queuedTouches_);
    for (const QueuedTouch& touch : touchesInFlight_) {
        if (isInTransition()) continue;
        eventDispatcher_->dispatchTouch(touch.phase, touch.id, touch.point);
    }
    touchesInFlight_.clear();
}

void Director::drawFrame() {
    if (!renderer_ || !runningScene_) return;
    const unsigned revision = visualRevision();
    // The kept frame is reused only if revision, scene and overlay all match the last drawing, and
    // the renderer can still refuse, which leads to a full redraw.
    const bool still = revision == drawnRevision_ && runningScene_.get() == drawnScene_ && overlay_.get() == drawnOverlay_;
    if (!still || !renderer_->repeatKeptFrame(designSize_)) {
        renderer_->beginFrame(designSize_);
        runningScene_->visit(*renderer_, AffineTransform::identity());
        if (overlay_) overlay_->visit(*renderer_, AffineTransform::identity());
        renderer_->endFrame();
    }
    // A change made while drawing may not show in this frame: the next one draws afresh.
    drawnRevision_ = visualRevision() == revision ? revision : 0;
    drawnScene_ = runningScene_.get();
    drawnOverlay_ = overlay_.get();
}

// With animation off nothing runs, and queued input stays queued. When paused, input, scene
// changes and drawing go on; only game time and the scheduler, and with it the actions, stand
// still.
void Director::mainLoop(float dt) {
    if (!animating_) return;
    MainThreadQueue::runPending();
    dispatchQueuedKeys();
    dispatchQueuedTouches();
    dispatchQueuedWheels();
    if (!paused_) {
        // A dt of 0.02 at time scale 0.5 adds 0.01. The scale is read before the scheduler runs,
        // so a change made by a callback counts from the next frame.
        totalGameTime_ += static_cast<double>(dt) * scheduler_->getTimeScale();
        scheduler_->update(dt);
    }
    // After the scheduler, so a scene requested by this frame's callbacks is already the one
    // drawn. The pool is drained after drawing, which keeps objects autoreleased this frame alive
    // until they have been shown.
    swapScene();
    drawFrame();
    AutoreleasePool::drain();
    if (screenLeft_) {
        // The screen that went is freed by now: what only it showed is unused.
        screenLeft_ = false;
        TextureCache::getInstance()->evictUnused();
    }
    ++totalFrames_;
}

// The overlay outlasts scene changes, as swapScene() leaves it alone; nullptr takes it away.
void Director::setOverlay(Node* overlay) {
    overlay_ = overlay;
    noteVisualChange();
}

void Director::purge() {
    queuedTouches_.clear();
    queuedKeys_.clear();
    queuedWheels_.clear();
    keyHandler_ = nullptr;
    overlay_.reset();
    // A scene still waiting was never entered by the director, so it is released without exit
    // calls.
    nextScene_.reset();
    eventDispatcher_->setScene(nullptr);
    // The scene leaves while scheduler, action manager and dispatcher still exist, because its
    // exit and cleanup may call on them. Its reference ends with this block, before the pool is
    // drained.
    if (RefPtr<Scene> old = std::move(runningScene_)) {
        runningScene_.reset();
        old->onExitTransitionDidStart();
        old->onExit();
        old->cleanup();
    }
    // Releasing objects can autorelease others; drain until nothing is left.
    while (AutoreleasePool::pendingCount() > 0) AutoreleasePool::drain();
    actionManager_->removeAllActions();
    scheduler_->unscheduleAll();
    scheduler_->setTimeScale(1.0f);
    // unscheduleAll() has removed the action manager's callback as well; without this no action
    // would advance after a purge.
    scheduleActionManager();
    eventDispatcher_->removeAllListeners();
    renderer_.reset();
    drawStatesToWarm_.clear();

    designSize_ = appIdentity().designSize;
    // Frame and design start out equal, which gives a scale of 1 and no bars until setFrameSize()
    // is called.
    frameSize_ = appIdentity().designSize;
    deviceScreenSize_ = Size();
    animationInterval_ = 1.0 / 60.0;
    projection2D_ = false;
    depthTest_ = false;
    paused_ = false;
    animating_ = true;
    endRequested_ = false;
    totalFrames_ = 0;
    screenLeft_ = false;
    totalGameTime_ = 0.0;
}

}  // namespace engine
