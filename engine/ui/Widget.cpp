#include "engine/ui/Widget.h"

#include "engine/input/EventDispatcher.h"

namespace engine {

Widget* Widget::create() {
    auto* widget = new Widget();
    return autoreleaseIfBuilt(widget, widget->init());
}

Widget::~Widget() = default;  // Node's destructor drops the listener

bool Widget::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    listener_ = addTouchListener(this, true);
    listener_->onTouchBegan = [this](Touch* touch) { return handleTouchBegan(touch); };
    listener_->onTouchMoved = [this](Touch* touch) { handleTouchMoved(touch); };
    listener_->onTouchEnded = [this](Touch* touch) { handleTouchEnded(touch); };
    listener_->onTouchCancelled = [this](Touch* touch) { handleTouchCancelled(touch); };
    return true;
}

void Widget::setEnabled(bool enabled) {
    enabled_ = enabled;
    // A button shows its disabled picture.
    noteChanged();
}

void Widget::setSwallowTouches(bool swallow) {
    listener_->setSwallowTouches(swallow);
}

bool Widget::isSwallowTouches() const {
    return listener_->isSwallowTouches();
}

bool Widget::hitTest(const Vec2& worldPoint) const {
    // An empty box (a button whose picture is missing) holds no point.
    if (contentSize_.width <= 0 || contentSize_.height <= 0) return false;
    // Scrolled out of its list's view, it is not there to touch.
    return containsShownWorldPoint(worldPoint);
}

void Widget::onPressStateChanged(bool) {}

bool Widget::handleTouchBegan(Touch* touch) {
    // One finger at a time: a second one on a held button is not a second press.
    if (pressed_ || !enabled_ || !touchEnabled_ || !isVisibleInTree() || !hitTest(touch->getLocation())) return false;
    RefPtr<Widget> keep(this);  // a handler may remove us
    pressed_ = true;
    setHighlighted(true);
    if (touchCallback_) touchCallback_(this, TouchEventType::Began);
    return true;
}

void Widget::handleTouchMoved(Touch* touch) {
    if (!pressed_) return;
    RefPtr<Widget> keep(this);
    setHighlighted(hitTest(touch->getLocation()));
    if (touchCallback_) touchCallback_(this, TouchEventType::Moved);
}

void Widget::handleTouchEnded(Touch* touch) {
    if (!pressed_) return;
    RefPtr<Widget> keep(this);
    // Hidden or disabled while held: the release does nothing.
    const bool inside = hitTest(touch->getLocation()) && enabled_ && isVisibleInTree();
    endPress();
    if (!inside) {
        if (touchCallback_) touchCallback_(this, TouchEventType::Canceled);
        return;
    }
    if (touchCallback_) touchCallback_(this, TouchEventType::Ended);
    if (clickCallback_) clickCallback_(this);
}

void Widget::handleTouchCancelled(Touch*) {
    if (!pressed_) return;
    RefPtr<Widget> keep(this);
    endPress();
    if (touchCallback_) touchCallback_(this, TouchEventType::Canceled);
}

void Widget::setHighlighted(bool highlighted) {
    if (highlighted == highlighted_) return;
    highlighted_ = highlighted;
    // A button shows its pressed picture.
    noteChanged();
    if (zoomScale_ != 0.0f) {
        if (highlighted) {
            restScaleX_ = getScaleX();
            restScaleY_ = getScaleY();
            setScale(restScaleX_ * (1.0f + zoomScale_), restScaleY_ * (1.0f + zoomScale_));
        } else {
            setScale(restScaleX_, restScaleY_);
        }
    }
    onPressStateChanged(highlighted);
}

void Widget::endPress() {
    pressed_ = false;
    setHighlighted(false);
}

}  // namespace engine
