/*
 * Delivers touches and wheel turns to registered listeners. Those tied to a node sit in an index
 * sorted by node address, the others in a list of their own, and each ordering merges the two. A
 * began touch walks that order and opens a claim listing who accepted it; later phases of the
 * finger go to those claimants alone. Handlers may change listeners or touches while they run, so
 * isLive is asked again before each call, and claims are ended before their last callbacks go out.
 */
#include "engine/input/EventDispatcher.h"

#include <algorithm>
#include <utility>

#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/scene/Scene.h"

namespace engine {
namespace {

// Groups a node's listeners together for binary search; the address order says nothing about
// drawing. std::less is used because a plain < on unrelated pointers has no guaranteed order.
bool byNodeThenArrival(const auto& a, const auto& b) {
    return a.node != b.node ? std::less<const Node*>()(a.node, b.node) : a.order < b.order;
}

}  // namespace

TouchListener* TouchListener::create() {
    auto* listener = new TouchListener();
    return autoreleaseIfBuilt(listener, true);
}

// The index keeps the listener alive once registered, so the caller can set its callbacks on the
// returned pointer. With a null node, registration is refused and only the autorelease pool still
// holds it.
TouchListener* addTouchListener(Node* node, bool swallowTouches) {
    TouchListener* listener = TouchListener::create();
    listener->setSwallowTouches(swallowTouches);
    Director::getInstance()->getEventDispatcher()->addListenerWithSceneGraphPriority(listener, node);
    return listener;
}

void EventDispatcher::addListenerWithSceneGraphPriority(TouchListener* listener, Node* node) {
    // A listener lives in one of the two lists at most, and registered_ guards that: a second
    // registration would overwrite node_ and leave the first entry impossible to find.
    if (!listener || !node || listener->registered_) {
        log("addListenerWithSceneGraphPriority: no listener or node, or already registered");
        return;
    }
    listener->node_ = node;
    listener->fixedPriority_ = 0;
    listener->registered_ = true;
    listener->order_ = nextOrder_++;
    ++listenersRevision_;
    ByNode entry{node, listener->order_, RefPtr<TouchListener>(listener)};
    // The new listener has the latest order_, so it lands behind the node's earlier ones and
    // byNode_ stays sorted, as entriesOf needs. The template arguments are spelled out because a
    // function template has no single address to pass.
    const auto at = std::upper_bound(byNode_.begin(), byNode_.end(), entry, byNodeThenArrival<ByNode, ByNode>);
    byNode_.insert(at, std::move(entry));
}

void EventDispatcher::addListenerWithFixedPriority(TouchListener* listener, int priority) {
    if (!listener || listener->registered_) {
        log("addListenerWithFixedPriority: no listener, or already registered");
        return;
    }
    // A null node_ marks the fixed kind; removeListener and isLive branch on it.
    listener->node_ = nullptr;
    listener->fixedPriority_ = priority;
    listener->registered_ = true;
    listener->order_ = nextOrder_++;
    // Appended unsorted, since orderListeners sorts this list on each call. The listener revision
    // stays put because the cached scene order holds no fixed listeners.
    fixedListeners_.emplace_back(listener);
}

std::pair<std::vector<EventDispatcher::ByNode>::iterator, std::vector<EventDispatcher::ByNode>::iterator>
EventDispatcher::entriesOf(const Node* node) {
    // Order 0 makes the search stop at the node's earliest entry. A node without listeners gives
    // an empty range, and any change to byNode_ invalidates the result.
    const ByNode key{node, 0, nullptr};
    auto first = std::lower_bound(byNode_.begin(), byNode_.end(), key, byNodeThenArrival<ByNode, ByNode>);
    auto last = first;
    while (last != byNode_.end() && last->node == node) ++last;
    return {first, last};
}

// A claim left without claimants stays active, so its finger is still tracked until it ends or is
// cancelled.
void EventDispatcher::dropUnregisteredClaimants() {
    for (Claim& claim : claims_)
        std::erase_if(claim.claimants, [](const RefPtr<TouchListener>& l) { return !l->registered_; });
}

void EventDispatcher::removeListener(TouchListener* listener) {
    if (!listener || !listener->registered_) return;
    // Cleared first, so a delivery that is walking its own copy skips this listener from now on.
    listener->registered_ = false;
    ++listenersRevision_;
    // Held until the lists are whole again: releasing it may free a node
    // that leaves the dispatcher in turn.
    RefPtr<TouchListener> held(listener);
    if (listener->node_) {
        const auto [first, last] = entriesOf(listener->node_);
        // A registered listener with a node has an entry in this range, so the search finds one
        // and erase gets a valid position.
        byNode_.erase(std::find_if(first, last, [&](const ByNode& entry) { return entry.listener.get() == listener; }));
    } else {
        std::erase_if(fixedListeners_, [&](const RefPtr<TouchListener>& l) { return l.get() == listener; });
    }
    dropUnregisteredClaimants();
}

void EventDispatcher::removeListenersForTarget(Node* node) {
    // Most nodes that go have none: the index says so at once.
    const auto [first, last] = entriesOf(node);
    if (first == last) return;
    // Keeps the listeners alive until the index and the claims are consistent; they are let go on
    // return. None of them gets a cancelled callback.
    std::vector<RefPtr<TouchListener>> held;
    for (auto entry = first; entry != last; ++entry) {
        entry->listener->registered_ = false;
        held.push_back(std::move(entry->listener));
    }
    byNode_.erase(first, last);
    ++listenersRevision_;
    dropUnregisteredClaimants();
}

void EventDispatcher::removeAllListeners() {
    auto fixed = std::move(fixedListeners_);
    // A moved-from vector has an unspecified content, so it is emptied explicitly. The locals
    // release the listeners at the end, when the members no longer refer to them.
    fixedListeners_.clear();
    auto byNode = std::move(byNode_);
    byNode_.clear();
    ++listenersRevision_;
    for (auto& listener : fixed) listener->registered_ = false;
    for (auto& entry : byNode) entry.listener->registered_ = false;
    for (Claim& claim : claims_) claim.end();
}

void EventDispatcher::cancelAllTouches() {
    std::vector<RefPtr<TouchListener>> delivering = borrowDeliveryList();
    for (Claim& claim : claims_) {
        if (!claim.active) continue;
        delivering.assign(claim.claimants.begin(), claim.claimants.end());
        // Copied, because a handler may open a new claim in this slot once it has ended.
        Touch touch = claim.touch;
        // Ended before the callbacks, so a handler that cancels all touches again does not reach
        // this one twice.
        claim.end();
        for (auto& listener : delivering)
            if (isLive(*listener) && listener->onTouchCancelled) listener->onTouchCancelled(&touch);
        delivering.clear();
    }
    delivering_ = std::move(delivering);
}

std::vector<RefPtr<TouchListener>> EventDispatcher::borrowDeliveryList() {
    // Its room comes along and goes back after the walk; a handler that
    // delivers meanwhile (cancelling every touch, changing the scene) finds
    // it empty and walks a list of its own, not the one being walked.
    return std::exchange(delivering_, {});
}

EventDispatcher::Claim* EventDispatcher::findClaim(int touchId) {
    // Ended slots keep their old touch id, so the active flag has to be tested as well.
    for (Claim& claim : claims_)
        if (claim.active && claim.touch.id == touchId) return &claim;
    return nullptr;
}

const EventDispatcher::Claim* EventDispatcher::findClaim(int touchId) const {
    return const_cast<EventDispatcher*>(this)->findClaim(touchId);
}

EventDispatcher::Claim& EventDispatcher::openClaim(const Touch& touch) {
    // Ended claims keep their list's room for the next finger.
    auto free = std::find_if(claims_.begin(), claims_.end(), [](const Claim& c) { return !c.active; });
    // Adds a slot only when none is free, so two fingers in turn share one slot while two at once
    // need two.
    Claim& claim = free != claims_.end() ? *free : claims_.emplace_back();
    claim.active = true;
    claim.touch = touch;
    claim.claimants.clear();
    return claim;
}

void EventDispatcher::Claim::end() {
    active = false;
    claimants.clear();
}

// Takes the touch from claimants on nodes below the taker's and tells them it was cancelled.
// Listeners on the taker's own node and fixed ones keep their claim, and the taker is not added if
// it had none.
void EventDispatcher::takeTouchFromDescendants(TouchListener* taker, int touchId) {
    Claim* claim = findClaim(touchId);
    if (!taker || !taker->node_ || !claim) return;
    losers_.clear();
    std::erase_if(claim->claimants, [&](const RefPtr<TouchListener>& l) {
        const bool loses = l.get() != taker && l->node_ && isAncestor(taker->node_, l->node_);
        // Losers leave the claim before any callback runs, so a move being delivered skips them
        // through stillClaims.
        if (loses) losers_.push_back(l);
        return loses;
    });
    const Touch touch = claim->touch;
    for (const auto& listener : losers_) {
        // Each loser gets a fresh copy, so a change one handler makes to the touch does not reach
        // the next.
        Touch copy = touch;
        if (isLive(*listener) && listener->onTouchCancelled) listener->onTouchCancelled(&copy);
    }
    losers_.clear();
}

bool EventDispatcher::stillClaims(int touchId, const TouchListener* listener) const {
    const Claim* claim = findClaim(touchId);
    return claim && std::any_of(claim->claimants.begin(), claim->claimants.end(),
                                [&](const RefPtr<TouchListener>& l) { return l.get() == listener; });
}

// Strict: a node is not its own ancestor, and a null node has none.
bool EventDispatcher::isAncestor(const Node* ancestor, const Node* node) {
    for (const Node* n = node ? node->getParent() : nullptr; n; n = n->getParent())
        if (n == ancestor) return true;
    return false;
}

bool EventDispatcher::isLive(const TouchListener& listener) const {
    if (!listener.registered_ || !listener.enabled_) return false;
    // Fixed listeners belong to no scene, so being registered and enabled is enough for them.
    if (!listener.node_) return true;
    if (!scene_ || !listener.node_->isRunning()) return false;
    // Placed in the scene's order, and no node has come or gone since: still in the scene.
    if (listener.placedIn_ == orderStamp_ && orderedScene_ == scene_ && orderedTree_ == Node::treeRevision()) return true;
    return listener.node_->getScene() == scene_;
}

void EventDispatcher::orderSceneListeners() {
    // The scene order is rebuilt only when the scene, the tree revision or the listener revision
    // differs from the last build.
    if (orderedScene_ == scene_ && orderedTree_ == Node::treeRevision() && orderedListeners_ == listenersRevision_) return;
    orderedScene_ = scene_;
    orderedTree_ = Node::treeRevision();
    orderedListeners_ = listenersRevision_;
    // A new stamp makes each older placedIn_ mark stale at once, without visiting the listeners.
    ++orderStamp_;
    sceneOrder_.clear();
    lines_.clear();
    placed_.clear();
    for (std::size_t e = 0; e < byNode_.size(); ++e) {
        // Entries of one node are adjacent, so its first entry stands for all of them in the sort.
        if (e > 0 && byNode_[e].node == byNode_[e - 1].node) continue;
        const std::size_t line = lines_.size();
        const Node* top = byNode_[e].node;
        for (; top->getParent(); top = top->getParent()) lines_.push_back(top);
        // Only listeners whose node is in the scene are reached.
        if (top != scene_) {
            lines_.resize(line);
            continue;
        }
        lines_.push_back(top);
        // The path was gathered from the node upwards; reversed, it starts at the scene, so two
        // paths can be compared from their shared root.
        std::reverse(lines_.begin() + std::ptrdiff_t(line), lines_.end());
        // Stores an offset, not a pointer, because lines_ may reallocate as further paths are
        // added.
        placed_.push_back({line, lines_.size() - line, e});
    }
    // Node::visit draws children below 0, the node, then the others, each
    // group by z then arrival: the front-most is the one drawn last.
    const auto inFront = [&](const Placed& a, const Placed& b) {
        // The same node would match along its whole path, and the comparison below would then read
        // past its end.
        if (a.firstEntry == b.firstEntry) return false;
        const Node* const* la = lines_.data() + a.line;
        const Node* const* lb = lines_.data() + b.line;
        std::size_t k = 0;
        while (k < a.depth && k < b.depth && la[k] == lb[k]) ++k;
        if (k == a.depth) return lb[k]->getLocalZOrder() < 0;  // b lies below a
        if (k == b.depth) return la[k]->getLocalZOrder() >= 0;  // a lies below b
        // The ancestors where the paths part decide. Between A with z 0 and C inside A's sibling B
        // with z 2, B's 2 beats 0, so C is in front whatever its own z.
        if (la[k]->getLocalZOrder() != lb[k]->getLocalZOrder()) return la[k]->getLocalZOrder() > lb[k]->getLocalZOrder();
        return la[k]->getOrderOfArrival() > lb[k]->getOrderOfArrival();
    };
    std::sort(placed_.begin(), placed_.end(), inFront);
    for (const Placed& placed : placed_) {
        const Node* node = byNode_[placed.firstEntry].node;
        for (std::size_t e = placed.firstEntry; e < byNode_.size() && byNode_[e].node == node; ++e) {
            sceneOrder_.push_back(byNode_[e].listener.get());
            byNode_[e].listener->placedIn_ = orderStamp_;
        }
    }
}

// Order of asking: negative fixed priorities ascending, then scene listeners front to back, then
// the remaining fixed ones. Priorities 10, -5 and 0 give -5, the scene, 0, 10.
void EventDispatcher::orderListeners() {
    // Buffers kept between touches: ordering allocates nothing once warm.
    inOrder_.clear();
    fixed_.clear();
    for (const auto& listener : fixedListeners_) fixed_.push_back(listener.get());
    std::sort(fixed_.begin(), fixed_.end(), [](const TouchListener* a, const TouchListener* b) {
        if (a->fixedPriority_ != b->fixedPriority_) return a->fixedPriority_ < b->fixedPriority_;
        return a->order_ < b->order_;
    });
    auto firstAfter = std::find_if(fixed_.begin(), fixed_.end(), [](const TouchListener* l) { return l->fixedPriority_ >= 0; });
    for (auto it = fixed_.begin(); it != firstAfter; ++it) inOrder_.emplace_back(*it);
    if (scene_ && !byNode_.empty()) {
        orderSceneListeners();
        inOrder_.insert(inOrder_.end(), sceneOrder_.begin(), sceneOrder_.end());
    }
    for (auto it = firstAfter; it != fixed_.end(); ++it) inOrder_.emplace_back(*it);
}

void EventDispatcher::dispatchTouch(TouchPhase phase, int id, Vec2 designPoint) {
    if (phase == TouchPhase::Began) {
        // A second began for a finger we still track: the first one was lost.
        if (findClaim(id)) dispatchTouch(TouchPhase::Cancelled, id, designPoint);
        // All three points start equal, so a handler that measures movement at this stage gets
        // zero.
        Claim& claim = openClaim(Touch{id, designPoint, designPoint, designPoint});
        orderListeners();
        const Node* swallowedBy = nullptr;
        for (const auto& listener : inOrder_) {
            if (!isLive(*listener) || !listener->onTouchBegan) continue;
            // Once a node's listener has swallowed the touch, only watching listeners on its
            // ancestors are still asked; those behind it or on the same node are passed over.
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
        inOrder_.clear();
        // With no taker the slot is freed, and later phases of this finger return early for want
        // of a claim.
        if (claim.claimants.empty()) claim.end();
        return;
    }

    Claim* claim = findClaim(id);
    if (!claim) return;
    // Must come before location is overwritten: a move from x = 10 to 14 leaves 10 here, a step of
    // 4.
    claim->touch.previousLocation = claim->touch.location;
    claim->touch.location = designPoint;
    Touch touch = claim->touch;
    // Handlers may remove listeners or take the touch: deliver from a copy.
    std::vector<RefPtr<TouchListener>> delivering = borrowDeliveryList();
    delivering.assign(claim->claimants.begin(), claim->claimants.end());
    // Ended and cancelled touches give up their claim before the handlers run, so a handler that
    // cancels all touches does not deliver this one again.
    if (phase != TouchPhase::Moved) claim->end();
    for (const auto& listener : delivering) {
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
    delivering.clear();
    // Hands the emptied list back with its capacity for the next delivery.
    delivering_ = std::move(delivering);
}

void EventDispatcher::dispatchWheel(Vec2 designPoint, float notches) {
    orderListeners();
    // A handler may remove listeners: offer the turn from a copy.
    std::vector<RefPtr<TouchListener>> offered = borrowDeliveryList();
    offered.assign(inOrder_.begin(), inOrder_.end());
    inOrder_.clear();
    for (const auto& listener : offered) {
        // The first live listener whose handler returns true keeps the turn. No claim is opened,
        // so each turn is offered afresh.
        if (isLive(*listener) && listener->onWheel && listener->onWheel(designPoint, notches)) break;
    }
    offered.clear();
    delivering_ = std::move(offered);
}

}  // namespace engine
