/*
 * Runs the scene tree: links and unlinks children, carries life cycle notices down to them, works
 * out transforms, opacity and colour, and draws. Setters write their field and mark what depends
 * on it as stale; transforms, boxes and the child order are worked out when next asked for.
 * Changes also raise revisions and content stamps up through the parents, and visit() compares
 * these with the values of its last walk to decide whether kept draws can be sent again. A parent
 * holds one reference to each child, from addChild() to removeChild() or its own destructor.
 * Actions and scheduled callbacks belong to the Director's managers, which onEnter() resumes and
 * onExit() pauses.
 */
#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/action/Action.h"
#include "engine/action/ActionManager.h"
#include "engine/app/Director.h"
#include "engine/app/Scheduler.h"
#include "engine/base/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"

namespace engine {
namespace {

// Numbers start at 1 and grow with each addChild(), so a node taken out and added again counts as
// the newest among siblings of equal z order.
unsigned nextOrderOfArrival() {
    static unsigned counter = 0;
    return ++counter;
}

// Product of two values where 255 stands for one, rounded to nearest: 128 x 127 = 16256, plus 127
// is 16383, and / 255 gives 64 where plain division gives 63. Multiplying by 255 leaves the other
// value unchanged.
uint8_t multiply(uint8_t a, uint8_t b) {
    return static_cast<uint8_t>((static_cast<unsigned>(a) * b + 127) / 255);
}

// The box around `rect` mapped by `t`; without rotation or shear (the usual
// case for culling) two corners give it.
inline Rect boxOf(const AffineTransform& t, const Rect& rect) {
    if (t.b != 0 || t.c != 0) return t.applyToRect(rect);
    float x0 = t.a * rect.getMinX() + t.tx, x1 = t.a * rect.getMaxX() + t.tx;
    float y0 = t.d * rect.getMinY() + t.ty, y1 = t.d * rect.getMaxY() + t.ty;
    // A negative scale turns the corners round: with a = -1 and tx = 10, the range 0..4 maps to
    // 10..6 and is put back as 6..10.
    if (x0 > x1) std::swap(x0, x1);
    if (y0 > y1) std::swap(y0, y1);
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

// A node's children held (a reference each) while a notice walks them, so
// callbacks that add or remove children cannot pull a node away under us.
// The walks nest as the tree does and share one stack: once it has grown,
// entering or leaving a scene allocates nothing for them.
class HeldChildren {
public:
    // Remembers where its own part of the shared stack begins and ends. Walks must end in the
    // reverse order they began, which scoped objects give by themselves.
    explicit HeldChildren(const std::vector<Node*>& children) : stack_(stack()), base_(stack_.size()) {
        stack_.insert(stack_.end(), children.begin(), children.end());
        end_ = stack_.size();
        for (std::size_t i = base_; i < end_; ++i) stack_[i]->retain();
    }
    ~HeldChildren() {
        // One at a time, off the stack first: a release may delete a node.
        while (stack_.size() > base_) {
            Node* last = stack_.back();
            stack_.pop_back();
            last->release();
        }
    }
    HeldChildren(const HeldChildren&) = delete;
    HeldChildren& operator=(const HeldChildren&) = delete;
    // Taken from the bounds set at construction, not from the stack, which is longer while a
    // nested walk is on top. Children added during the walk are therefore not part of it.
    std::size_t size() const { return end_ - base_; }
    // By index: nested walks may grow the stack and move it.
    Node* operator[](std::size_t i) const { return stack_[base_ + i]; }

private:
    // Each node on it holds one reference, dropped as it comes off.
    static std::vector<Node*>& stack() {
        // One stack for all nodes, with no lock, so walks have to run on a single thread.
        static std::vector<Node*> held;
        return held;
    }
    std::vector<Node*>& stack_;
    std::size_t base_, end_;
};

// Calls `notify` on each child, held; most nodes are leaves, and a leaf
// holds nothing.
template <class Notify>
void forEachHeldChild(const std::vector<Node*>& children, Notify notify) {
    if (children.empty()) return;
    HeldChildren held(children);
    for (std::size_t i = 0; i < held.size(); ++i) notify(*held[i]);
}

}  // namespace

Node::Node() = default;

Node::~Node() {
    // A child that others still hold outlives this node, so its parent pointer is cleared before
    // the reference is dropped.
    for (Node* child : children_) {
        child->parent_ = nullptr;
        child->release();
    }
    children_.clear();
    // The managers file their entries under this address; taking them out here keeps them from
    // calling a node that is gone.
    Director* director = Director::getInstance();
    director->getActionManager()->removeAllActionsFromTarget(this);
    director->getScheduler()->unscheduleAllForTarget(this);
    director->getEventDispatcher()->removeListenersForTarget(this);
}

Node* Node::create() {
    auto* node = new Node();
    return autoreleaseIfBuilt(node, node->init());
}

bool Node::init() {
    return true;
}

// Children -----------------------------------------------------------------

void Node::addChild(Node* child) {
    // A null child is passed on with order 0, so the refusal and its log line stay in one place.
    addChild(child, child ? child->localZOrder_ : 0);
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    // Set before the add, so the child's onEnter() can already read its tag; the overload with a
    // name does the same.
    if (child) child->setTag(tag);
    addChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    if (child) child->setName(name);
    addChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder) {
    if (!child) {
        log("addChild: no child");
        return;
    }
    // A node has one parent at a time: moving it means removing it first, with a reference of
    // one's own if the parent holds the last.
    if (child->parent_ || child == this) {
        log("addChild: node already has a parent");
        return;
    }
    child->retain();
    child->parent_ = this;
    child->localZOrder_ = localZOrder;
    child->orderOfArrival_ = nextOrderOfArrival();
    children_.push_back(child);
    // Raised here, in removeChild() and in setLocalZOrder(), where the set of children or their
    // order changes.
    ++treeRevision_;
    childrenNeedSort_ = true;
    invalidateSubtreeBox();
    // Opacity and colour are brought up to date before onEnter(), so its callbacks see the values
    // the child will be drawn with.
    child->updateDisplayedOpacity(cascadeOpacity_ ? displayedOpacity_ : 255);
    child->updateDisplayedColor(cascadeColor_ ? displayedColor_ : Color3B::WHITE);
    // In a running parent the child catches up at once. The second notice is sent only if the
    // parent has had its own; otherwise the parent's later walk brings it.
    if (running_) {
        child->onEnter();
        if (transitionFinished_) child->onEnterTransitionDidFinish();
    }
}

void Node::removeChild(Node* child, bool cleanup) {
    // A null pointer or another node's child is not found, and the call does nothing.
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    // Out of the list before any callback runs: one that calls removeFromParentAndCleanup() on the
    // same child finds it gone and returns. The reference taken in addChild() keeps the child
    // alive until the release at the end.
    children_.erase(it);
    ++treeRevision_;
    invalidateSubtreeBox();
    if (child->running_) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    // Without cleanup the node's actions and scheduled callbacks stay registered, paused by
    // onExit(), and go on when it enters again.
    if (cleanup) child->cleanup();
    child->parent_ = nullptr;
    child->release();
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) removeChild(child, cleanup);
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
    if (Node* child = getChildByName(name)) removeChild(child, cleanup);
}

// Takes the last child each time, so the erase moves no others, and looks at the list afresh, so
// callbacks that remove siblings do no harm to the loop.
void Node::removeAllChildren(bool cleanup) {
    while (!children_.empty()) removeChild(children_.back(), cleanup);
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    // This may delete the node, when the parent held the last reference; callers must not touch it
    // afterwards unless they hold one.
    if (parent_) parent_->removeChild(this, cleanup);
}

Node* Node::getChildByTag(int tag) const {
    // Looks at direct children only, in the list's present order without sorting it first; of
    // several with the same tag the first found is returned.
    for (Node* child : children_)
        if (child->tag_ == tag) return child;
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (Node* child : children_)
        if (child->name_ == name) return child;
    return nullptr;
}

const std::vector<Node*>& Node::getChildren() const {
    // The reference is to the live list, so adding or removing children while going through it
    // breaks the iteration.
    sortChildrenIfNeeded();
    return children_;
}

void Node::sortChildrenIfNeeded() const {
    if (!childrenNeedSort_) return;
    // Insertion sort: the list is nearly sorted (new children arrive at the
    // end) and, unlike std::stable_sort, it needs no buffer from the heap.
    // Order of arrival is unique, so the result is the stable order.
    const auto before = [](const Node* a, const Node* b) {
        if (a->localZOrder_ != b->localZOrder_) return a->localZOrder_ < b->localZOrder_;
        return a->orderOfArrival_ < b->orderOfArrival_;
    };
    // What lies left of i is in order already; the moving node slides left past those that draw
    // after it. With z orders 0, 2, 1 the last passes the 2 and stops at the 0.
    for (std::size_t i = 1; i < children_.size(); ++i) {
        Node* moving = children_[i];
        std::size_t j = i;
        for (; j > 0 && before(moving, children_[j - 1]); --j) children_[j] = children_[j - 1];
        children_[j] = moving;
    }
    childrenNeedSort_ = false;
}

// Only marks the parent's list; the sort waits for the next getChildren() or drawing walk, so many
// changes cost one sort. The order of arrival stays, and decides among equals.
void Node::setLocalZOrder(int z) {
    if (z == localZOrder_) return;
    noteChanged();
    localZOrder_ = z;
    ++treeRevision_;
    if (parent_) parent_->childrenNeedSort_ = true;
}

// Transform -------------------------------------------------------------------

void Node::setPosition(const Vec2& position) {
    // An equal value returns early here and in the setters below, as the invalidation would make
    // kept draws further up be recorded again for nothing.
    if (position == position_) return;
    position_ = position;
    invalidatePlaceInParent();
}

void Node::setAnchorPoint(const Vec2& anchor) {
    if (anchor == anchorPoint_) return;
    anchorPoint_ = anchor;
    invalidatePlaceInParent();
}

// The anchor is a fraction of the size: (0.5, 0.5) on 100 x 40 gives (50, 20).
Vec2 Node::getAnchorPointInPoints() const {
    return {anchorPoint_.x * contentSize_.width, anchorPoint_.y * contentSize_.height};
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    if (ignore == ignoreAnchorPointForPosition_) return;
    ignoreAnchorPointForPosition_ = ignore;
    invalidatePlaceInParent();
}

void Node::setContentSize(const Size& size) {
    if (size == contentSize_) return;
    contentSize_ = size;
    // The anchor in points moves with the size.
    invalidatePlaceInParent();
    // The call above marks only the parent's box; this node's own box includes its size and has to
    // be marked too.
    invalidateSubtreeBox();
}

void Node::setScaleX(float sx) {
    if (sx == scaleX_) return;
    scaleX_ = sx;
    invalidatePlaceInParent();
}

void Node::setScaleY(float sy) {
    if (sy == scaleY_) return;
    scaleY_ = sy;
    invalidatePlaceInParent();
}

void Node::setRotation(float degrees) {
    if (degrees == rotation_) return;
    rotation_ = degrees;
    invalidatePlaceInParent();
}

// Positive degrees turn clockwise with y upwards. For size 100 x 40, anchor (0.5, 0.5), position
// (200, 100) and scale 2 without rotation, tx = 200 - 2 x 50 = 100 and ty = 100 - 2 x 20 = 60, so
// the anchor point (50, 20) lands on (200, 100).
void Node::updateNodeToParentTransform() const {
    // Scale and rotate about the anchor, then put the anchor on the position
    // (or, when the anchor is ignored, the bottom-left corner).
    float cosine = 1.0f, sine = 0.0f;
    // Skipping the trigonometry also leaves b and c at exactly zero, which boxOf() and
    // cullingFor() need for their short ways.
    if (rotation_ != 0.0f) {
        const float radians = rotation_ * std::numbers::pi_v<float> / 180.0f;
        cosine = std::cos(radians);
        sine = std::sin(radians);
    }
    const Vec2 anchor = getAnchorPointInPoints();
    const Vec2 pivot = ignoreAnchorPointForPosition_ ? position_ + anchor : position_;
    AffineTransform t;
    t.a = cosine * scaleX_;
    t.b = -sine * scaleX_;
    t.c = sine * scaleY_;
    t.d = cosine * scaleY_;
    t.tx = pivot.x - (t.a * anchor.x + t.c * anchor.y);
    t.ty = pivot.y - (t.b * anchor.x + t.d * anchor.y);
    toParent_ = t;
    toParentStale_ = false;
}

// Goes up to the root, each parent's transform applied after those below it, so the cost grows
// with the depth. The world is the space the root itself is placed in.
AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    for (const Node* n = parent_; n; n = n->parent_) t = n->getNodeToParentTransform().concat(t);
    return t;
}

AffineTransform Node::getWorldToNodeTransform() const {
    return getNodeToWorldTransform().inverse();
}

bool Node::containsWorldPoint(const Vec2& worldPoint) const {
    const AffineTransform toWorld = getNodeToWorldTransform();
    // A node scaled to zero has no inverse and contains no point.
    if (!toWorld.isInvertible()) return false;
    // The point is taken into the node's own space, so the test stays exact for rotated nodes,
    // where a box in world space would be too large.
    return Rect(Vec2(), contentSize_).containsPoint(toWorld.inverse().apply(worldPoint));
}

// Also asks each ancestor that clips its children, so a row scrolled out of its list is not hit.
// Visibility is not looked at here; isVisibleInTree() tells that.
bool Node::containsShownWorldPoint(const Vec2& worldPoint) const {
    if (!containsWorldPoint(worldPoint)) return false;
    for (const Node* ancestor = parent_; ancestor; ancestor = ancestor->parent_) {
        if (ancestor->clipsChildrenToBox() && !ancestor->containsWorldPoint(worldPoint)) return false;
    }
    return true;
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    return getWorldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
    return getNodeToWorldTransform().apply(nodePoint);
}

// The node's own size in its parent's space; children reaching outside it are not counted, unlike
// in subtreeBoxInParent().
Rect Node::getBoundingBox() const {
    return getNodeToParentTransform().applyToRect(Rect(Vec2(), contentSize_));
}

// Look ----------------------------------------------------------------------------

void Node::setVisible(bool visible) {
    if (visible == visible_) return;
    // No box is marked stale: the boxes count hidden children too, so showing or hiding a node
    // leaves them as they are.
    noteChanged();
    visible_ = visible;
}

bool Node::isVisibleInTree() const {
    for (const Node* n = this; n; n = n->parent_)
        if (!n->visible_) return false;
    return true;
}

// The node's own value is kept apart from the displayed one, so it comes back in full when the
// parent's opacity rises again.
void Node::setOpacity(uint8_t opacity) {
    realOpacity_ = opacity;
    updateDisplayedOpacity(parent_ && parent_->cascadeOpacity_ ? parent_->displayedOpacity_ : 255);
}

void Node::updateDisplayedOpacity(uint8_t parentOpacity) {
    const uint8_t displayed = multiply(realOpacity_, parentOpacity);
    // Only a change that shows is noted: under a parent at opacity 0 the product stays 0 whatever
    // is set here, and kept draws remain good.
    if (displayed != displayedOpacity_) noteChanged();
    displayedOpacity_ = displayed;
    if (cascadeOpacity_)
        for (Node* child : children_) child->updateDisplayedOpacity(displayedOpacity_);
}

void Node::setColor(const Color3B& color) {
    realColor_ = color;
    updateDisplayedColor(parent_ && parent_->cascadeColor_ ? parent_->displayedColor_ : Color3B::WHITE);
}

void Node::updateDisplayedColor(const Color3B& parentColor) {
    const Color3B displayed{multiply(realColor_.r, parentColor.r), multiply(realColor_.g, parentColor.g),
                            multiply(realColor_.b, parentColor.b)};
    if (!(displayed == displayedColor_)) noteChanged();
    displayedColor_ = displayed;
    if (cascadeColor_)
        for (Node* child : children_) child->updateDisplayedColor(displayedColor_);
}

void Node::setCascadeOpacityEnabled(bool enabled) {
    cascadeOpacity_ = enabled;
    // With the cascade off the children get 255, which leaves each at its own opacity.
    for (Node* child : children_) child->updateDisplayedOpacity(enabled ? displayedOpacity_ : 255);
}

void Node::setCascadeColorEnabled(bool enabled) {
    cascadeColor_ = enabled;
    for (Node* child : children_) child->updateDisplayedColor(enabled ? displayedColor_ : Color3B::WHITE);
}

// Life cycle ----------------------------------------------------------------------

void Node::onEnter() {
    // Set before the children are walked, so a child added by a callback is entered by addChild();
    // it is not in the held list.
    running_ = true;
    Director* director = Director::getInstance();
    director->getActionManager()->resumeTarget(this);
    director->getScheduler()->resumeTarget(this);
    forEachHeldChild(children_, [this](Node& child) {
        // A callback may have removed this child, or removed and added it again, in which case it
        // has entered already. The two tests keep it from entering outside the tree or twice.
        if (child.parent_ == this && !child.running_) child.onEnter();
    });
}

void Node::onEnterTransitionDidFinish() {
    // Set first for the same reason: a child added during the walk gets its notice from
    // addChild().
    transitionFinished_ = true;
    forEachHeldChild(children_, [this](Node& child) {
        if (child.parent_ == this) child.onEnterTransitionDidFinish();
    });
}

void Node::onExitTransitionDidStart() {
    forEachHeldChild(children_, [this](Node& child) {
        if (child.parent_ == this) child.onExitTransitionDidStart();
    });
}

void Node::onExit() {
    // Children leave before their parent, the reverse of onEnter(), so the parent still counts as
    // running while they do.
    forEachHeldChild(children_, [this](Node& child) {
        if (child.parent_ == this && child.running_) child.onExit();
    });
    running_ = false;
    transitionFinished_ = false;
    Director* director = Director::getInstance();
    director->getActionManager()->pauseTarget(this);
    director->getScheduler()->pauseTarget(this);
}

// Stops actions and scheduled callbacks through the whole subtree but leaves the children in
// place. Event listeners stay too, until the destructor removes them.
void Node::cleanup() {
    stopAllActions();
    Director::getInstance()->getScheduler()->unscheduleAllForTarget(this);
    forEachHeldChild(children_, [](Node& child) { child.cleanup(); });
}

// Actions ---------------------------------------------------------------------------

Action* Node::runAction(Action* action) {
    if (!action) return nullptr;
    // On a node that is not running the action is added paused; the resumeTarget() in onEnter()
    // starts it.
    Director::getInstance()->getActionManager()->addAction(action, this, !running_);
    return action;
}

void Node::stopAllActions() {
    Director::getInstance()->getActionManager()->removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action) {
    // An action that runs on another node is left alone.
    if (action && action->getTarget() == this) Director::getInstance()->getActionManager()->removeAction(action);
}

void Node::stopActionByTag(int tag) {
    Director::getInstance()->getActionManager()->removeActionByTag(tag, this);
}

void Node::stopAllActionsByTag(int tag) {
    Director::getInstance()->getActionManager()->removeAllActionsByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const {
    return Director::getInstance()->getActionManager()->getActionByTag(tag, this);
}

std::size_t Node::getNumberOfRunningActions() const {
    return Director::getInstance()->getActionManager()->getNumberOfRunningActionsInTarget(this);
}

// Drawing -----------------------------------------------------------------------------

void Node::noteContentChange(Node* node) {
    // The whole path upwards gets the same stamp, so each ancestor sees that something below it
    // differs from its last walk. A null node ends the loop at once.
    const unsigned stamp = visualRevision();
    while (node) {
        node->contentStamp_ = stamp;
        if (node->parent_ || !node->drawnBy_) {
            node = node->parent_;
            continue;
        }
        // A stencil's change is one to what its clipping node draws by itself,
        // not to its children's kept draws; it reaches the nodes above.
        ++node->drawnBy_->revision_;
        node = node->drawnBy_->parent_;
    }
}

namespace {
// A subtree kept whole may cover this many times the screen's area; larger ones are walked.
constexpr float kMostKeptShareOfView = 16.0f;
}  // namespace

// Children, one after another, that stood still since the last walk: which they were and what they drew.
struct Node::KeptRun {
    // What tells that a child is the same and unchanged. The address alone is not enough, since a
    // new node may be given that of a deleted one, but its arrival number differs. The revision
    // tells of a move within the parent, the stamp of a change inside the subtree.
    struct Mark {
        const Node* child;
        unsigned arrival, revision, stamp;
        bool operator==(const Mark&) const = default;
    };
    std::size_t first = 0;
    std::vector<Mark> marks;
    KeptDraws draws;
    // Sent again or kept in this walk (the others go after it).
    bool used = false;

    static Mark markOf(const Node& child) {
        return {&child, child.orderOfArrival_, child.revision_, child.contentStamp_};
    }
    bool matches(const std::vector<Node*>& children, std::size_t at) const {
        // The list may have become shorter since the run was kept. The pointers in the marks are
        // only compared, not followed, as their nodes may be gone.
        if (at != first || at + marks.size() > children.size()) return false;
        for (std::size_t k = 0; k < marks.size(); ++k) {
            if (!(markOf(*children[at + k]) == marks[k])) return false;
        }
        return true;
    }
};

// After a change the first walk draws normally and notes the stamp, the second finds it unchanged
// and records the draws, and the third sends them again. The transform is handed over each time,
// so a subtree that only moved as a whole can still use its kept draws.
void Node::visit(Renderer& renderer, const AffineTransform& parentTransform) {
    const unsigned stamp = contentStamp_;
    const bool standsStill = visitedStamp_ == stamp;
    // Noted before the visibility test, so a hidden child also counts as standing still and can
    // lie within a run.
    visitedStamp_ = stamp;
    visitedRevision_ = revision_;
    if (!visible_) return;
    renderer.countKeptNode();
    const AffineTransform transform = parentTransform.concat(getNodeToParentTransform());
    if (!children_.empty() && renderer.canKeep()) {
        if (kept_ && kept_->stamp == stamp) {
            // When the renderer declines the kept draws, the subtree is walked below without
            // recording it as a whole again.
            if (renderer.drawKept(*kept_, transform)) return;
        } else if (standsStill) {
            const Rect& view = renderer.getTargetArea();
            Rect bounds;
            // A subtree without a box is not kept as a whole, nor one too large: with a target of
            // 1000 x 500 the limit is 16 x 500,000 = 8,000,000 square units.
            if (subtreeBounds(transform, bounds) &&
                bounds.size.width * bounds.size.height <= kMostKeptShareOfView * view.size.width * view.size.height) {
                if (!kept_) kept_ = std::make_unique<KeptDraws>();
                renderer.beginKeeping(*kept_, transform);
                visitInside(renderer, transform);
                renderer.endKeeping();
                kept_->stamp = stamp;
                return;
            }
        }
    }
    visitInside(renderer, transform);
}

// Draws children of negative z order first, then the node itself, then the rest. With several
// children in a fixed order and no culling, those that stood still are drawn in kept runs;
// otherwise each is visited on its own.
void Node::visitInside(Renderer& renderer, const AffineTransform& transform) {
    sortChildrenIfNeeded();
    // Drawing never changes the tree, so the list is walked in place (no per-frame copy).
    std::size_t i = 0;
    // (A single child keeps its own draws.)
    if (children_.size() > 1 && !cullsChildren_ && !childrenDrawInAnyOrder_ && renderer.canKeep()) {
        // Runs still unmarked after both halves no longer match the children and are dropped.
        for (auto& run : runs_) run->used = false;
        std::size_t below = 0, nextRun = 0;
        while (below < children_.size() && children_[below]->localZOrder_ < 0) ++below;
        // Two calls, with the node's own draw between them; i and nextRun carry on from the first
        // into the second.
        visitChildrenInRuns(renderer, transform, i, below, nextRun);
        draw(renderer, transform);
        visitChildrenInRuns(renderer, transform, i, children_.size(), nextRun);
        std::erase_if(runs_, [](const std::unique_ptr<KeptRun>& run) { return !run->used; });
        // Runs begun in this walk went to the end.
        const auto byFirst = [](const std::unique_ptr<KeptRun>& a, const std::unique_ptr<KeptRun>& b) {
            return a->first < b->first;
        };
        // The search in visitChildrenInRuns() only moves forward, so the next walk needs the runs
        // ordered by first child.
        if (!std::is_sorted(runs_.begin(), runs_.end(), byFirst)) std::sort(runs_.begin(), runs_.end(), byFirst);
        return;
    }
    // This way of drawing does not check runs, so those of earlier walks are let go.
    runs_.clear();
    const ChildCulling culling = cullsChildren_ ? cullingFor(renderer, transform) : ChildCulling{};
    // One child, or with any order allowed the run of children of its z order.
    const auto visitNext = [&] {
        if (!childrenDrawInAnyOrder_) {
            visitChild(*children_[i++], renderer, transform, culling);
            return;
        }
        const int z = children_[i]->localZOrder_;
        // A group covers one z order: children at 0, 0, 1 make two groups, so the renderer may
        // rearrange the first two but not move them past the third.
        renderer.beginAnyOrder();
        for (; i < children_.size() && children_[i]->localZOrder_ == z; ++i) {
            visitChild(*children_[i], renderer, transform, culling);
        }
        renderer.endAnyOrder();
    };
    while (i < children_.size() && children_[i]->localZOrder_ < 0) visitNext();
    draw(renderer, transform);
    while (i < children_.size()) visitNext();
}

// Say A, B, C, D were kept as one run and B moves. The run no longer matches, so A is recorded
// alone, B is drawn unkept, and C and D become a run starting at 2. In the next walk A is sent
// again, B is recorded, and the run at 2 is sent again.
void Node::visitChildrenInRuns(Renderer& renderer, const AffineTransform& transform, std::size_t& i, std::size_t end,
                               std::size_t& nextRun) {
    KeptRun* recording = nullptr;
    const auto endRecording = [&] {
        if (!recording) return;
        renderer.endKeeping();
        recording = nullptr;
    };
    while (i < end) {
        // A run kept in the last walk whose children all stood still: sent again.
        KeptRun* kept = nullptr;
        while (nextRun < runs_.size() && runs_[nextRun]->first < i) ++nextRun;
        // (Runs begun in this walk, at the end, are in use.)
        for (std::size_t r = nextRun; r < runs_.size() && runs_[r]->first == i; ++r) {
            KeptRun& run = *runs_[r];
            // A run must also end within this half; if a changed z order put the node's own draw
            // in its middle, sending it whole would draw children on the wrong side.
            if (!run.used && run.matches(children_, i) && i + run.marks.size() <= end) {
                kept = &run;
                break;
            }
        }
        if (kept) {
            // An open recording ends first, so that it holds just the children in its marks.
            endRecording();
            kept->used = true;
            if (renderer.drawKept(kept->draws, transform)) {
                i += kept->marks.size();
                continue;
            }
            // Too little to send again: walked, and not kept again while it stands still.
            for (const std::size_t last = i + kept->marks.size(); i < last; ++i) children_[i]->visit(renderer, transform);
            continue;
        }
        Node& child = *children_[i];
        // Has to be read before child.visit(), which overwrites both visited values.
        const bool stoodStill = child.visitedStamp_ == child.contentStamp_ && child.visitedRevision_ == child.revision_;
        if (!stoodStill) {
            endRecording();
        } else if (!recording) {
            runs_.push_back(std::make_unique<KeptRun>());
            // The pointer stays good as runs_ grows, since the vector holds pointers to the runs
            // and not the runs themselves.
            recording = runs_.back().get();
            recording->first = i;
            recording->used = true;
            renderer.beginKeeping(recording->draws, transform);
        }
        if (recording) recording->marks.push_back(KeptRun::markOf(child));
        child.visit(renderer, transform);
        ++i;
    }
    endRecording();
}

namespace {
// Glyphs and warps may reach a little past their boxes.
constexpr float kCullMargin = 8.0f;

bool overlapsBox(const Rect& a, const Rect& b) {
    // Boxes that merely touch count as overlapping, so a child on the edge is drawn.
    return !(a.getMaxX() < b.getMinX() || a.getMinX() > b.getMaxX() || a.getMaxY() < b.getMinY() ||
             a.getMinY() > b.getMaxY());
}
}  // namespace

// Has three outcomes: nothing can show, a rectangle in this node's space to compare children with,
// or neither, when rotation, shear or a zero scale makes visitChild() test each child in the
// target's space.
Node::ChildCulling Node::cullingFor(const Renderer& renderer, const AffineTransform& transform) const {
    ChildCulling culling;
    const Rect& visible = renderer.getVisibleArea();
    if (visible.size.width <= 0 || visible.size.height <= 0) {
        culling.inLocal = culling.nothing = true;
        return culling;
    }
    // An upright node (a list's container): the widened visible area maps
    // back into its space, so each child is four comparisons.
    if (transform.b != 0 || transform.c != 0 || transform.a == 0 || transform.d == 0) return culling;
    // A list with a = 1 scrolled to tx = -300 under a visible range 0..480 gives 0 - 8 + 300 = 292
    // to 480 + 8 + 300 = 788 in its own coordinates.
    float x0 = (visible.getMinX() - kCullMargin - transform.tx) / transform.a;
    float x1 = (visible.getMaxX() + kCullMargin - transform.tx) / transform.a;
    float y0 = (visible.getMinY() - kCullMargin - transform.ty) / transform.d;
    float y1 = (visible.getMaxY() + kCullMargin - transform.ty) / transform.d;
    if (x0 > x1) std::swap(x0, x1);
    if (y0 > y1) std::swap(y0, y1);
    culling.inLocal = true;
    culling.local = Rect(x0, y0, x1 - x0, y1 - y0);
    return culling;
}

void Node::visitChild(Node& child, Renderer& renderer, const AffineTransform& transform, const ChildCulling& culling) {
    // A hidden child skips the tests and goes on to visit(), which notes its stamps and returns.
    if (cullsChildren_ && child.visible_) {
        if (culling.nothing) return;
        Rect bounds;
        // Called to refresh the cached fields read below; the rectangle it fills in is not used.
        if (child.localBoxStale_ || child.boxInParentStale_) child.subtreeBoxInParent(bounds);
        // Under a culling parent, a child with no size of its own and none below it is not
        // visited, so its draw() does not run.
        if (!child.hasBox_) return;
        if (culling.inLocal) {
            if (!overlapsBox(child.boxInParent_, culling.local)) return;
        } else {
            bounds = boxOf(transform, child.boxInParent_);
            bounds = Rect(bounds.origin.x - kCullMargin, bounds.origin.y - kCullMargin,
                          bounds.size.width + 2 * kCullMargin, bounds.size.height + 2 * kCullMargin);
            if (!renderer.isVisible(bounds)) return;
        }
    }
    child.visit(renderer, transform);
}

bool Node::subtreeBounds(const AffineTransform& toTarget, Rect& bounds) const {
    Rect local;
    if (!localSubtreeBox(local)) return false;
    bounds = boxOf(toTarget, local);
    return true;
}

void Node::invalidateSubtreeBox() {
    noteChanged();
    // A node with a stale box has stale ancestors too, as a parent's box is worked out from fresh
    // boxes of its children. The climb can therefore stop at the first stale one.
    for (Node* n = this; n && !n->localBoxStale_; n = n->parent_) {
        n->localBoxStale_ = true;
        n->boxInParentStale_ = true;
    }
}

void Node::invalidatePlaceInParent() {
    // What the node draws moved, not what it holds: its own kept draws go with it.
    ++revision_;
    noteVisualChange();
    // A root drawn by another node, such as a stencil, has no parent to pass its move on, so the
    // drawing node and those above it are told here.
    if (!parent_ && drawnBy_) {
        ++drawnBy_->revision_;
        noteContentChange(drawnBy_->parent_);
    }
    toParentStale_ = true;
    boxInParentStale_ = true;
    if (parent_) parent_->invalidateSubtreeBox();
}

// Joins the node's own box with those of its children, hidden ones included. A node of 100 x 40
// with a 20 x 20 child whose corner is at (90, 30) gets (0, 0) to (110, 50).
bool Node::localSubtreeBox(Rect& box) const {
    if (localBoxStale_) {
        bool any = false;
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        auto add = [&](const Rect& r) {
            // The first box is taken as it is; joining it to the starting zeros would stretch the
            // result to the origin.
            if (!any) {
                x0 = r.getMinX(), y0 = r.getMinY(), x1 = r.getMaxX(), y1 = r.getMaxY();
                any = true;
                return;
            }
            x0 = std::min(x0, r.getMinX()), y0 = std::min(y0, r.getMinY());
            x1 = std::max(x1, r.getMaxX()), y1 = std::max(y1, r.getMaxY());
        };
        if (contentSize_.width > 0 && contentSize_.height > 0) add(Rect(Vec2(), contentSize_));
        for (const Node* child : children_) {
            Rect inner;
            if (child->subtreeBoxInParent(inner)) add(inner);
        }
        hasBox_ = any;
        localBox_ = any ? Rect(x0, y0, x1 - x0, y1 - y0) : Rect();
        localBoxStale_ = false;
    }
    box = localBox_;
    return hasBox_;
}

// Returns false when nothing in the subtree has a size; the rectangle may then be left from
// earlier, so callers must check the result before using it.
bool Node::subtreeBoxInParent(Rect& box) const {
    if (localBoxStale_ || boxInParentStale_) {
        Rect local;
        if (localSubtreeBox(local)) boxInParent_ = boxOf(getNodeToParentTransform(), local);
        boxInParentStale_ = false;
    }
    box = boxInParent_;
    return hasBox_;
}

void Node::draw(Renderer&, const AffineTransform&) {}

Scene* Node::getScene() const {
    const Node* root = this;
    while (root->parent_) root = root->parent_;
    // Gives nullptr when the topmost node is not a Scene, as in a tree that has not been put into
    // one yet.
    return dynamic_cast<Scene*>(const_cast<Node*>(root));
}

}  // namespace engine
