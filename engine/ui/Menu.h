#pragma once
// A container of tappable items. The menu's position is the reference point
// of its items: an item at (0, 0) sits on the menu's position.
#include <functional>

#include "engine/scene/Scene.h"

namespace engine {

class TouchListener;
struct Touch;

// An item shown by a picture node, with an optional picture while pressed.
// Its content box is the normal picture's content size. The pictures are
// added as children as given: place them inside the box (e.g. anchor
// (0.5, 0.5) at the box centre). `selected` may be the same node as `normal`
// or nullptr.
class MenuItemSprite : public Node {
public:
    using Callback = std::function<void(Ref* sender)>;

    static MenuItemSprite* create(Node* normal, Node* selected, Callback callback);
    bool initWithNodes(Node* normal, Node* selected, Callback callback);

    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    bool isSelected() const { return selected_; }
    // Shows the pressed picture.
    void selected();
    // Shows the normal picture again.
    void unselected();
    // Runs the callback.
    void activate();
    Node* getNormalImage() const { return normalImage_; }
    Node* getSelectedImage() const { return selectedImage_; }

protected:
    MenuItemSprite() = default;

private:
    Node* normalImage_ = nullptr;
    Node* selectedImage_ = nullptr;
    Callback callback_;
    bool enabled_ = true;
    bool selected_ = false;
};

// Routes a tap to the item under it: the item looks pressed while the finger
// is on it and its callback runs when the touch is released on it. The menu
// swallows the touches it claims.
class Menu : public Layer {
public:
    // An empty menu at the centre of the visible area.
    static Menu* create();
    bool init() override;

    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

protected:
    Menu() = default;
    ~Menu() override;

private:
    MenuItemSprite* itemAt(const Vec2& worldPoint) const;
    bool handleTouchBegan(Touch* touch);
    void handleTouchMoved(Touch* touch);
    void handleTouchEnded(Touch* touch);
    void handleTouchCancelled(Touch* touch);

    TouchListener* listener_ = nullptr;
    RefPtr<MenuItemSprite> tracked_;
    bool enabled_ = true;
};

}  // namespace engine
