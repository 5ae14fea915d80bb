#pragma once
// A vertical scroll view: a view box of its content size that clips an inner
// container, which a drag moves up and down within its bounds and which glides
// on after a flick, slowing down. By default it does not swallow touches, so
// what lies under it sees the same touches (taps on cells). A touch becomes a
// drag after 10 design units of vertical travel; then the view takes it from
// the buttons inside it (they see it cancelled, never clicked). The mouse
// wheel over the view moves it kWheelStep per notch, with no glide.
#include "engine/scene/Node.h"

namespace engine {

class TouchListener;
struct Touch;

class ScrollView : public Node {
public:
    enum class Direction { Vertical };
    // Design units the content moves per notch of the wheel.
    static constexpr float kWheelStep = 90.0f;

    static ScrollView* create();
    bool init() override;

    void setDirection(Direction direction) { direction_ = direction; }
    Direction getDirection() const { return direction_; }
    // The content size is the view size (design units).
    void setContentSize(const Size& size) override;
    // The scrolled node; children added to the scroll view go into it.
    Node* getInnerContainer() const { return container_; }
    // At least the view size; the offset is clamped again.
    void setInnerContainerSize(const Size& size);
    const Size& getInnerContainerSize() const;
    // The inner container's position in the view: y runs from view height −
    // container height (its top at the view's top) to 0 (its bottom at the bottom).
    void setContentOffset(const Vec2& offset);
    Vec2 getContentOffset() const;
    // The lowest and highest offset y.
    float getMinOffsetY() const;
    float getMaxOffsetY() const { return 0.0f; }

    // A disabled view ignores drags and stops gliding.
    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    void setSwallowTouches(bool swallow);
    bool isSwallowTouches() const;
    // The current touch has travelled far enough to move the list.
    bool isDragging() const { return dragging_; }
    // Speed of the glide in design units per second (0 when still).
    float getGlideSpeed() const { return velocity_; }

    // Every addChild form ends here and goes into the inner container.
    using Node::addChild;
    void addChild(Node* child, int localZOrder) override;

    void onEnter() override;
    void onExit() override;
    void visit(Renderer& renderer, const AffineTransform& parentTransform) override;
    bool clipsChildrenToBox() const override { return true; }
    // Moves the glide on by `dt` seconds (the scheduler calls it each frame while running).
    void update(float dt);

protected:
    ScrollView() = default;
    ~ScrollView() override;

    bool onTouchBegan(Touch* touch);
    void onTouchMoved(Touch* touch);
    void onTouchEnded(Touch* touch);
    bool onWheel(Vec2 designPoint, float notches);
    float clampOffsetY(float y) const;
    // Moves the content by `dy` (clamped) and counts it towards the flick speed.
    void scrollBy(float dy);

    Direction direction_ = Direction::Vertical;
    Node* container_ = nullptr;  // a child of this node
    TouchListener* listener_ = nullptr;
    bool enabled_ = true;
    bool tracking_ = false;  // a touch that began inside is down
    bool dragging_ = false;
    float pendingDrag_ = 0.0f;  // movement since the last update
    float velocity_ = 0.0f;
};

}  // namespace engine
