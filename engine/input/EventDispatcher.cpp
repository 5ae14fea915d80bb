#include "engine/input/EventDispatcher.h"

#include <algorithm>
#include <unordered_map>

#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/scene/Scene.h"

namespace engine {
namespace {

// Drawing order of every node under `node`: children below 0 first, then the
// node itself, then the other children (as Node::visit draws them).
void numberInDrawingOrder(Node* node, std::unordered_map<const Node*, unsigned>& order) {
    const auto& children = node->getChildren();
    std::size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) numberInDrawingOrder(children[i], order);
    order.emplace(node, static_cast<unsigned>(order.size()));
    for (; i < children.size(); ++i) numberInDrawingOrder(children[i], order);
}

}  // namespace

TouchListener* TouchListener::create() {
    auto* listener = new TouchListener();
    return autoreleaseIfBuilt(listener, true);
}

TouchListener* addTouchListener(Node* node, bool swallowTouches) {
    TouchListener* listener = TouchListener::create();
    listener->setSwallowTouches(swallowTouches);
    Director::getInstance()->getEventDispatcher()->addListenerWithSceneGraphPriority(listener, node);
    return listener;
}

void EventDispatcher::addListenerWithSceneGraphPriority(TouchListener* listener, Node* node) {
    if (!listener || !node || listener->registered_) {
        log("addListenerWithSceneGraphPriority: no listener or node, or already registered");
        return;
    }
    listener->node_ = node;
    listener->fixedPriority_ = 0;
    listener->registered_ = true;
    listener->order_ = nextOrder_++;
    listeners_.emplace_back(listener);
}

void EventDispatcher::addListenerWithFixedPriority(TouchListener* listener, int priority) {
    if (!listener || listener->registered_) {
        log("addListenerWithFixedPriority: no listener, or already registered");
        return;
    }
    listener->node_ = nullptr;
    listener->fixedPriority_ = priority;
    listener->registered_ = true;
    listener->order_ = nextOrder_++;
    listeners_.emplace_back(listener);
}

void EventDispatcher::removeListener(TouchListener* listener) {
    if (!listener || !listener->registered_) return;
    listener->registered_ = false;
    for (auto& [id, claim] : claims_)
        std::erase_if(claim.claimants, [&](const RefPtr<TouchListener>& l) { return l.get() == listener; });
    // Last: this may release the listener.
    std::erase_if(listeners_, [&](const RefPtr<TouchListener>& l) { return l.get() == listener; });
}

void EventDispatcher::removeListenersForTarget(Node* node) {
    std::vector<RefPtr<TouchListener>> doomed;
    for (const auto& listener : listeners_)
        if (listener->node_ == node) doomed.push_back(listener);
    for (const auto& listener : doomed) removeListener(listener.get());
}

void EventDispatcher::removeAllListeners() {
    auto all = std::move(listeners_);
    listeners_.clear();
    for (auto& listener : all) listener->registered_ = false;
    claims_.clear();
}

void EventDispatcher::cancelAllTouches() {
    auto claims = std::move(claims_);
    claims_.clear();
    for (auto& [id, claim] : claims)
        for (auto& listener : claim.claimants)
            if (isLive(*listener) && listener->onTouchCancelled) listener->onTouchCancelled(&claim.touch);
}

void EventDispatcher::takeTouchFromDescendants(TouchListener* taker, int touchId) {
    auto it = claims_.find(touchId);
    if (!taker || !taker->node_ || it == claims_.end()) return;
    std::vector<RefPtr<TouchListener>> losers;
    std::erase_if(it->second.claimants, [&](const RefPtr<TouchListener>& l) {
        const bool loses = l.get() != taker && l->node_ && isAncestor(taker->node_, l->node_);
        if (loses) losers.push_back(l);
        return loses;
    });
    const Touch touch = it->second.touch;
    for (const auto& listener : losers) {
        Touch copy = touch;
        if (isLive(*listener) && listener->onTouchCancelled) listener->onTouchCancelled(&copy);
    }
}

bool EventDispatcher::stillClaims(int touchId, const TouchListener* listener) const {
    const auto it = claims_.find(touchId);
    if (it == claims_.end()) return false;
    return std::any_of(it->second.claimants.begin(), it->second.claimants.end(),
                       [&](const RefPtr<TouchListener>& l) { return l.get() == listener; });
}

bool EventDispatcher::isAncestor(const Node* ancestor, const Node* node) {
    for (const Node* n = node ? node->getParent() : nullptr; n; n = n->getParent())
        if (n == ancestor) return true;
    return false;
}

bool EventDispatcher::isLive(const TouchListener& listener) const {
    if (!listener.registered_ || !listener.enabled_) return false;
    if (!listener.node_) return true;
    return scene_ && listener.node_->isRunning() && listener.node_->getScene() == scene_;
}

std::vector<RefPtr<TouchListener>> EventDispatcher::listenersInOrder() const {
    std::unordered_map<const Node*, unsigned> drawingOrder;
    if (scene_) numberInDrawingOrder(scene_, drawingOrder);

    std::vector<RefPtr<TouchListener>> before, sceneGraph, after;
    for (const auto& listener : listeners_) {
        if (listener->node_) {
            if (drawingOrder.count(listener->node_)) sceneGraph.push_back(listener);
        } else {
            (listener->fixedPriority_ < 0 ? before : after).push_back(listener);
        }
    }
    auto byPriority = [](const RefPtr<TouchListener>& a, const RefPtr<TouchListener>& b) {
        if (a->fixedPriority_ != b->fixedPriority_) return a->fixedPriority_ < b->fixedPriority_;
        return a->order_ < b->order_;
    };
    std::sort(before.begin(), before.end(), byPriority);
    std::sort(after.begin(), after.end(), byPriority);
    // Front-most first; several listeners of one node in the order they came.
    std::sort(sceneGraph.begin(), sceneGraph.end(), [&](const auto& a, const auto& b) {
        const unsigned da = drawingOrder.at(a->node_), db = drawingOrder.at(b->node_);
        if (da != db) return da > db;
        return a->order_ < b->order_;
    });
    before.insert(before.end(), sceneGraph.begin(), sceneGraph.end());
    before.insert(before.end(), after.begin(), after.end());
    return before;
}

void EventDispatcher::dispatchTouch(TouchPhase phase, int id, Vec2 designPoint) {
    if (phase == TouchPhase::Began) {
        // A second began for a finger we still track: the first one was lost.
        if (claims_.count(id)) dispatchTouch(TouchPhase::Cancelled, id, designPoint);
        Claim claim;
        claim.touch = Touch{id, designPoint, designPoint, designPoint};
        const Node* swallowedBy = nullptr;
        for (const auto& listener : listenersInOrder()) {
            if (!isLive(*listener) || !listener->onTouchBegan) continue;
            if (swallowedBy && !(listener->watchesDescendants_ && isAncestor(listener->node_, swallowedBy))) continue;
            const bool claimed = listener->onTouchBegan(&claim.touch);
            // It may have removed itself while answering.
            if (!claimed || !listener->registered_) continue;
            claim.claimants.push_back(listener);
            if (listener->swallowTouches_ && !swallowedBy) {
                // Only a scene-graph claimant has descendants' watchers to offer the touch to.
                if (!listener->node_) break;
                swallowedBy = listener->node_;
            }
        }
        if (!claim.claimants.empty()) claims_[id] = std::move(claim);
        return;
    }

    auto it = claims_.find(id);
    if (it == claims_.end()) return;
    it->second.touch.previousLocation = it->second.touch.location;
    it->second.touch.location = designPoint;
    Touch touch = it->second.touch;
    const auto claimants = it->second.claimants;
    if (phase != TouchPhase::Moved) claims_.erase(it);
    for (const auto& listener : claimants) {
        if (!isLive(*listener)) continue;
        switch (phase) {
            case TouchPhase::Moved:
                // An earlier claimant may have taken the touch from this one.
                if (!stillClaims(id, listener.get())) continue;
                if (listener->onTouchMoved) listener->onTouchMoved(&touch);
                break;
            case TouchPhase::Ended:
                if (listener->onTouchEnded) listener->onTouchEnded(&touch);
                break;
            case TouchPhase::Cancelled:
                if (listener->onTouchCancelled) listener->onTouchCancelled(&touch);
                break;
            case TouchPhase::Began:
                break;
        }
    }
}

}  // namespace engine
