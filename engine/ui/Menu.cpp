/*
 * Builds tappable items and the menu that tracks a touch across them. A touch that begins on an
 * item is claimed and the item is kept in `tracked_`; moves retarget it, and the end or a cancel
 * clears it. Only a release can run a callback, and that callback may remove the menu, so the
 * handlers hold references while it runs.
 */
#include "engine/ui/Menu.h"

#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/input/EventDispatcher.h"

namespace engine {

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Callback callback) {
    auto* item = new MenuItemSprite();
    return autoreleaseIfBuilt(item, item->initWithNodes(normal, selected, std::move(callback)));
}

bool MenuItemSprite::initWithNodes(Node* normal, Node* selected, Callback callback) {
    if (!normal) {
        log("MenuItemSprite: no normal picture");
        return false;
    }
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    normalImage_ = normal;
    addChild(normal);
    // Passing the same node twice counts as having no pressed picture; otherwise it would be added
    // twice and then hidden.
    if (selected && selected != normal) {
        selectedImage_ = selected;
        addChild(selected);
        selected->setVisible(false);
    }
    setContentSize(normal->getContentSize());
    callback_ = std::move(callback);
    return true;
}

void MenuItemSprite::selected() {
    selected_ = true;
    if (selectedImage_) {
        normalImage_->setVisible(false);
        selectedImage_->setVisible(true);
    }
}

void MenuItemSprite::unselected() {
    selected_ = false;
    if (selectedImage_) {
        normalImage_->setVisible(true);
        selectedImage_->setVisible(false);
    }
}

void MenuItemSprite::activate() {
    if (!enabled_ || !callback_) return;
    RefPtr<MenuItemSprite> keep(this);  // the callback may remove the menu
    auto callback = callback_;
    callback(this);
}

Menu* Menu::create() {
    auto* menu = new Menu();
    return autoreleaseIfBuilt(menu, menu->init());
}

Menu::~Menu() = default;  // Node's destructor drops the listener

bool Menu::init() {
    if (!Layer::init()) return false;
    const Size visible = Director::getInstance()->getVisibleSize();
    const Vec2 origin = Director::getInstance()->getVisibleOrigin();
    // For a visible origin of (0, 40) and size 640 by 880 this is (320, 480).
    setPosition(origin + Vec2(visible.width / 2, visible.height / 2));
    listener_ = addTouchListener(this, true);
    listener_->onTouchBegan = [this](Touch* touch) { return handleTouchBegan(touch); };
    listener_->onTouchMoved = [this](Touch* touch) { handleTouchMoved(touch); };
    listener_->onTouchEnded = [this](Touch* touch) { handleTouchEnded(touch); };
    listener_->onTouchCancelled = [this](Touch* touch) { handleTouchCancelled(touch); };
    return true;
}

// Hidden and disabled items are skipped rather than blocking, so a tap on one can reach an enabled
// item behind it.
MenuItemSprite* Menu::itemAt(const Vec2& worldPoint) const {
    const auto& children = getChildren();
    // Front-most item first.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* item = dynamic_cast<MenuItemSprite*>(*it);
        if (!item || !item->isVisible() || !item->isEnabled()) continue;
        if (item->containsWorldPoint(worldPoint)) return item;
    }
    return nullptr;
}

bool Menu::handleTouchBegan(Touch* touch) {
    // While an item is tracked, another touch is refused, so it cannot take over `tracked_`.
    if (!enabled_ || !isVisibleInTree() || tracked_) return false;
    MenuItemSprite* item = itemAt(touch->getLocation());
    if (!item) return false;
    tracked_ = item;
    item->selected();
    return true;
}

// Sliding off an item leaves `tracked_` null, and sliding onto another selects that one, so the
// release acts on the item under the finger and not on the one first pressed.
void Menu::handleTouchMoved(Touch* touch) {
    MenuItemSprite* item = itemAt(touch->getLocation());
    if (item == tracked_.get()) return;
    if (tracked_) tracked_->unselected();
    tracked_ = item;
    if (item) item->selected();
}

void Menu::handleTouchEnded(Touch* touch) {
    RefPtr<Menu> keep(this);
    RefPtr<MenuItemSprite> item = tracked_;
    // Cleared before the callback runs, so the menu is already ready for a new touch if the
    // callback leads back into it.
    tracked_.reset();
    if (!item) return;
    item->unselected();
    // The item is looked up again because it may have been removed, hidden or disabled during the
    // touch, or the release may lie outside it. In those cases it only loses its pressed look.
    if (enabled_ && item->getParent() == this && itemAt(touch->getLocation()) == item.get()) item->activate();
}

void Menu::handleTouchCancelled(Touch*) {
    if (tracked_) tracked_->unselected();
    tracked_.reset();
}

}  // namespace engine
