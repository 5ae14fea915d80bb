#pragma once
// Routes touches to one-touch listeners. A touch goes first to listeners of
// negative fixed priority (lowest first), then to the scene-graph listeners
// of the running scene, front-most node first (the reverse of drawing order),
// then to listeners of fixed priority 0 and above. A listener whose
// onTouchBegan answers true claims the touch: its moved, ended and cancelled
// phases go to the claimants only. A claiming listener that swallows stops
// the touch from reaching the listeners after it, except the listeners that
// watch their node's descendants (a scroll view under its buttons); one that
// answers false lets it pass even when it swallows.
//
// A turn of the mouse wheel goes to the same listeners in the same order
// until one's onWheel takes it.
#include <functional>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/input/Touch.h"

namespace engine {

class Node;
class Scene;

class TouchListener : public Ref {
public:
    static TouchListener* create();

    // Answers whether the listener claims the touch.
    std::function<bool(Touch*)> onTouchBegan;
    std::function<void(Touch*)> onTouchMoved;
    std::function<void(Touch*)> onTouchEnded;
    std::function<void(Touch*)> onTouchCancelled;
    // The wheel turned by `notches` (positive: away from the player, towards
    // the top of a list) over `designPoint`; answers whether it took the turn.
    std::function<bool(Vec2 designPoint, float notches)> onWheel;

    void setSwallowTouches(bool swallow) { swallowTouches_ = swallow; }
    bool isSwallowTouches() const { return swallowTouches_; }
    // A disabled listener is skipped.
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    // A scene-graph listener that watches descendants is offered the touches
    // its node's descendants claim and swallow, so it can take them over.
    void setWatchesDescendants(bool watches) { watchesDescendants_ = watches; }
    bool watchesDescendants() const { return watchesDescendants_; }
    // The node of a scene-graph listener, else nullptr.
    Node* getNode() const { return node_; }
    bool isRegistered() const { return registered_; }

private:
    friend class EventDispatcher;
    TouchListener() = default;

    bool swallowTouches_ = false;
    bool watchesDescendants_ = false;
    bool enabled_ = true;
    bool registered_ = false;
    Node* node_ = nullptr;
    int fixedPriority_ = 0;
    unsigned order_ = 0;
    // The scene-graph order it was last placed in (see EventDispatcher::orderSceneListeners).
    unsigned placedIn_ = 0;
};

class EventDispatcher {
public:
    EventDispatcher() = default;
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    // Registers `listener` (retained) for `node`: it fires only while the node
    // is in the running scene and running; it goes when the node is destroyed.
    void addListenerWithSceneGraphPriority(TouchListener* listener, Node* node);
    // Registers `listener` (retained) with a fixed priority (lower goes first).
    void addListenerWithFixedPriority(TouchListener* listener, int priority);
    // Safe inside a callback: the listener gets nothing more, not even the rest of the current touch.
    void removeListener(TouchListener* listener);
    void removeListenersForTarget(Node* node);
    void removeAllListeners();
    // Sends onTouchCancelled to every claimant and forgets all touches in progress.
    void cancelAllTouches();

    // `taker` keeps touch `touchId` for itself: the claimants whose node lies
    // under the taker's node get onTouchCancelled and nothing more of it.
    void takeTouchFromDescendants(TouchListener* taker, int touchId);

    // The scene whose nodes' listeners hear touches (the director's running scene), or nullptr.
    void setScene(Scene* scene) { scene_ = scene; }

    // Delivers one phase of touch `id` at `designPoint`.
    void dispatchTouch(TouchPhase phase, int id, Vec2 designPoint);
    // Offers a wheel turn of `notches` over `designPoint` until a listener takes it.
    void dispatchWheel(Vec2 designPoint, float notches);

private:
    // A finger and the listeners that claimed it; ended claims are kept for reuse.
    struct Claim {
        bool active = false;
        Touch touch;
        std::vector<RefPtr<TouchListener>> claimants;
        void end();
    };
    // Scene-graph listeners by node, then arrival: kept so as they come and go,
    // so a touch finds a node's listeners without sorting anything, and a
    // node that goes drops its own without a look at every other listener.
    struct ByNode {
        const Node* node;
        unsigned order;
        RefPtr<TouchListener> listener;
    };

    Claim* findClaim(int touchId);
    const Claim* findClaim(int touchId) const;
    Claim& openClaim(const Touch& touch);
    // Fills inOrder_ with the listeners in the order a touch reaches them.
    void orderListeners();
    // Puts the listeners of nodes in the scene in sceneOrder_, front-most
    // first (the reverse of drawing order), found from each node's line of
    // ancestors instead of a walk of the whole scene; kept until the tree,
    // the scene or the listeners change.
    void orderSceneListeners();
    bool isLive(const TouchListener& listener) const;
    static bool isAncestor(const Node* ancestor, const Node* node);
    bool stillClaims(int touchId, const TouchListener* listener) const;
    // The kept list claimants are delivered from, lent to one walk at a time.
    std::vector<RefPtr<TouchListener>> borrowDeliveryList();

    // The fixed-priority listeners; the scene-graph ones are held by byNode_.
    std::vector<RefPtr<TouchListener>> fixedListeners_;
    std::vector<Claim> claims_;
    unsigned nextOrder_ = 0;
    Scene* scene_ = nullptr;
    // Working lists, kept so that touches allocate nothing once warm.
    std::vector<RefPtr<TouchListener>> inOrder_;
    std::vector<RefPtr<TouchListener>> delivering_;
    std::vector<RefPtr<TouchListener>> losers_;
    std::vector<ByNode> byNode_;
    // The run of byNode_ entries of `node` (empty when it has none).
    std::pair<std::vector<ByNode>::iterator, std::vector<ByNode>::iterator> entriesOf(const Node* node);
    // Drops the claims' hold on listeners no longer registered.
    void dropUnregisteredClaimants();
    std::vector<TouchListener*> fixed_;
    // A listener node in the scene: its line of ancestors (in lines_, the scene first) and its run in byNode_.
    struct Placed {
        std::size_t line = 0, depth = 0, firstEntry = 0;
    };
    std::vector<const Node*> lines_;
    std::vector<Placed> placed_;
    std::vector<TouchListener*> sceneOrder_;
    // What sceneOrder_ was made for; its stamp marks the listeners it holds.
    const Scene* orderedScene_ = nullptr;
    unsigned orderedTree_ = 0, orderedListeners_ = 0, orderStamp_ = 0;
    unsigned listenersRevision_ = 1;
};

// The one way to wire touches to a node: a new one-touch listener at the
// node's scene-graph priority, registered with the running director's
// dispatcher. Set its handlers on the result; it goes when the node does.
TouchListener* addTouchListener(Node* node, bool swallowTouches);

}  // namespace engine
