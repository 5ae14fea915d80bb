#include "engine/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/app/Director.h"
#include "engine/app/Scheduler.h"
#include "engine/input/EventDispatcher.h"
#include "engine/render/Renderer.h"

namespace engine {

namespace {
const char* const kGlideKey = "scroll_view_glide";
// The glide loses this share of its speed every second.
constexpr float kFrictionPerSecond = 0.95f;
constexpr float kStopSpeed = 5.0f;
constexpr float kMaxSpeed = 6000.0f;
// Vertical travel (design units) after which a touch is a drag of the list.
constexpr float kDragStartDistance = 10.0f;
}  // namespace

ScrollView* ScrollView::create() {
    auto* view = new ScrollView();
    return autoreleaseIfBuilt(view, view->init());
}

bool ScrollView::init() {
    if (!Node::init()) return false;
    container_ = Node::create();
    // Only the cells in view are visited.
    container_->setCullsChildren(true);
    Node::addChild(container_, 0);
    listener_ = addTouchListener(this, false);
    // Sees the touches its buttons claim, so a drag that starts on one still scrolls.
    listener_->setWatchesDescendants(true);
    listener_->onTouchBegan = [this](Touch* t) { return onTouchBegan(t); };
    listener_->onTouchMoved = [this](Touch* t) { onTouchMoved(t); };
    listener_->onTouchEnded = [this](Touch* t) { onTouchEnded(t); };
    listener_->onTouchCancelled = [this](Touch* t) { onTouchEnded(t); };
    listener_->onWheel = [this](Vec2 point, float notches) { return onWheel(point, notches); };
    return true;
}

ScrollView::~ScrollView() = default;  // Node's destructor drops the listener

void ScrollView::setContentSize(const Size& size) {
    Node::setContentSize(size);
    if (container_) {
        setInnerContainerSize(container_->getContentSize());
    }
}

void ScrollView::setInnerContainerSize(const Size& size) {
    const Size view = getContentSize();
    container_->setContentSize(Size(std::max(size.width, view.width), std::max(size.height, view.height)));
    setContentOffset(getContentOffset());
}

const Size& ScrollView::getInnerContainerSize() const { return container_->getContentSize(); }

float ScrollView::getMinOffsetY() const {
    return std::min(0.0f, getContentSize().height - container_->getContentSize().height);
}

float ScrollView::clampOffsetY(float y) const { return std::clamp(y, getMinOffsetY(), getMaxOffsetY()); }

void ScrollView::setContentOffset(const Vec2& offset) {
    container_->setPosition(Vec2(offset.x, clampOffsetY(offset.y)));
}

Vec2 ScrollView::getContentOffset() const { return container_->getPosition(); }

void ScrollView::setEnabled(bool enabled) {
    enabled_ = enabled;
    if (!enabled) {
        tracking_ = false;
        dragging_ = false;
        velocity_ = 0.0f;
        pendingDrag_ = 0.0f;
    }
}

void ScrollView::setSwallowTouches(bool swallow) { listener_->setSwallowTouches(swallow); }

bool ScrollView::isSwallowTouches() const { return listener_->isSwallowTouches(); }

void ScrollView::addChild(Node* child, int z) { container_->addChild(child, z); }

void ScrollView::onEnter() {
    Node::onEnter();
    Director::getInstance()->getScheduler()->schedule([this](float dt) { update(dt); }, this, 0.0f,
                                                      Scheduler::kRepeatForever, 0.0f, kGlideKey);
}

void ScrollView::onExit() {
    Director::getInstance()->getScheduler()->unschedule(kGlideKey, this);
    tracking_ = false;
    dragging_ = false;
    velocity_ = 0.0f;
    Node::onExit();
}

bool ScrollView::onTouchBegan(Touch* touch) {
    if (!enabled_ || !isVisibleInTree()) return false;
    if (!containsWorldPoint(touch->getLocation())) return false;
    tracking_ = true;
    dragging_ = false;
    velocity_ = 0.0f;  // a touch catches a glide
    pendingDrag_ = 0.0f;
    return true;
}

bool ScrollView::onWheel(Vec2 designPoint, float notches) {
    if (!enabled_ || !isVisibleInTree() || !containsWorldPoint(designPoint)) return false;
    // A turn away from the player shows what lies above: the content moves down.
    velocity_ = 0.0f;
    setContentOffset(Vec2(getContentOffset().x, getContentOffset().y - notches * kWheelStep));
    return true;
}

void ScrollView::onTouchMoved(Touch* touch) {
    if (!tracking_) return;
    if (!dragging_) {
        // A press that barely moves stays a tap for what lies under the finger.
        if (std::fabs(touch->getLocation().y - touch->getStartLocation().y) < kDragStartDistance) return;
        dragging_ = true;
        RefPtr<ScrollView> keep(this);  // a cancelled button's handler may remove the list
        Director::getInstance()->getEventDispatcher()->takeTouchFromDescendants(listener_, touch->id);
        if (!tracking_) return;
        // The content catches up with the finger from where the touch began.
        scrollBy(convertToNodeSpace(touch->getLocation()).y - convertToNodeSpace(touch->getStartLocation()).y);
        return;
    }
    scrollBy(convertToNodeSpace(touch->getLocation()).y - convertToNodeSpace(touch->getPreviousLocation()).y);
}

void ScrollView::scrollBy(float dy) {
    const float oldY = getContentOffset().y;
    setContentOffset(Vec2(getContentOffset().x, oldY + dy));
    pendingDrag_ += getContentOffset().y - oldY;
}

void ScrollView::onTouchEnded(Touch*) {
    // The glide keeps the speed measured over the last frames of the drag.
    tracking_ = false;
    dragging_ = false;
    pendingDrag_ = 0.0f;
}

void ScrollView::update(float dt) {
    if (dt <= 0.0f) return;
    if (dragging_) {
        // Smooth the finger's speed so one uneven frame does not decide the flick.
        const float measured = pendingDrag_ / dt;
        velocity_ = std::clamp(velocity_ * 0.5f + measured * 0.5f, -kMaxSpeed, kMaxSpeed);
        pendingDrag_ = 0.0f;
        return;
    }
    if (velocity_ == 0.0f || !enabled_) return;
    const float oldY = getContentOffset().y;
    setContentOffset(Vec2(getContentOffset().x, oldY + velocity_ * dt));
    const bool hitEnd = getContentOffset().y == oldY;
    velocity_ *= std::pow(1.0f - kFrictionPerSecond, dt);
    if (hitEnd || std::fabs(velocity_) < kStopSpeed) velocity_ = 0.0f;
}

void ScrollView::visit(Renderer& renderer, const AffineTransform& parentTransform) {
    if (!visible_) return;
    renderer.pushScissor(parentTransform.concat(getNodeToParentTransform()), Rect(Vec2(), getContentSize()));
    Node::visit(renderer, parentTransform);
    renderer.popScissor();
}

}  // namespace engine
