#pragma once
// The touch behaviour of interactive widgets (buttons). A widget claims a
// touch that begins inside its content box while it is enabled, touchable and
// visible with every ancestor, and acts only when the touch ends inside it.
// It listens with scene-graph priority, so it takes its touches before the
// layers drawn under it.
#include <functional>

#include "engine/scene/Node.h"

namespace engine {

class TouchListener;
struct Touch;

class Widget : public Node {
public:
    enum class TouchEventType { Began, Moved, Ended, Canceled };
    using TouchCallback = std::function<void(Ref* sender, TouchEventType type)>;
    using ClickCallback = std::function<void(Ref* sender)>;

    static Widget* create();
    bool init() override;

    // Began on press, Moved while dragged, then Ended (released inside) or
    // Canceled (released outside, or the touch was cancelled).
    void addTouchEventListener(TouchCallback callback) { touchCallback_ = std::move(callback); }
    // Called after Ended: a release inside.
    void addClickEventListener(ClickCallback callback) { clickCallback_ = std::move(callback); }

    // A disabled widget takes no touches (the button shows its disabled look).
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    void setTouchEnabled(bool enabled) { touchEnabled_ = enabled; }
    bool isTouchEnabled() const { return touchEnabled_; }
    // Default true: a claimed touch reaches nothing under the widget.
    void setSwallowTouches(bool swallow);
    bool isSwallowTouches() const;
    // Extra scale while pressed, as a fraction (0.1 grows by 10 %); 0 disables it.
    void setZoomScale(float zoom) { zoomScale_ = zoom; }
    float getZoomScale() const { return zoomScale_; }
    // Pressed and the finger still inside.
    bool isHighlighted() const { return highlighted_; }

    // Whether `worldPoint` (design units) lies in the content box.
    virtual bool hitTest(const Vec2& worldPoint) const;

protected:
    Widget() = default;
    ~Widget() override;

    // Lets subclasses change their look when the pressed state changes.
    virtual void onPressStateChanged(bool highlighted);

private:
    bool handleTouchBegan(Touch* touch);
    void handleTouchMoved(Touch* touch);
    void handleTouchEnded(Touch* touch);
    void handleTouchCancelled(Touch* touch);
    void setHighlighted(bool highlighted);
    void endPress();

    TouchListener* listener_ = nullptr;
    TouchCallback touchCallback_;
    ClickCallback clickCallback_;
    bool enabled_ = true;
    bool touchEnabled_ = true;
    bool highlighted_ = false;
    bool pressed_ = false;
    float zoomScale_ = 0.1f;
    float restScaleX_ = 1.0f;
    float restScaleY_ = 1.0f;
};

}  // namespace engine
