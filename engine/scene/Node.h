#pragma once
// The scene-graph node: a transform, children ordered by z (equal z: order of
// arrival), visibility, opacity and colour that can cascade to children, tags
// and names, and the actions that run on it. A parent retains its children.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/base/VisualRevision.h"

namespace engine {

class Action;
class Renderer;
class Scene;
struct KeptDraws;

class Node : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    // An autoreleased empty node, or nullptr when init() fails.
    static Node* create();
    virtual bool init();

    // Children -------------------------------------------------------------
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual void addChild(Node* child, int localZOrder, const std::string& name);
    // Stops the child's actions (when cleanup) and releases it; it gets onExit if running.
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChildByName(const std::string& name, bool cleanup = true);
    virtual void removeAllChildren(bool cleanup = true);
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    // Children sorted by drawing order.
    const std::vector<Node*>& getChildren() const;
    std::size_t getChildrenCount() const { return children_.size(); }
    Node* getParent() const { return parent_; }
    void setLocalZOrder(int z);
    int getLocalZOrder() const { return localZOrder_; }

    // Identity ---------------------------------------------------------------
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    void setName(const std::string& name) { name_ = name; }
    const std::string& getName() const { return name_; }

    // Transform (position in the parent's space, in design units) -----------
    virtual void setPosition(const Vec2& position);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return position_; }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
    void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }
    // Normalised point of the content box that sits at the position; (0, 0) by
    // default, (0.5, 0.5) for pictures and labels. Ignored when
    // isIgnoreAnchorPointForPosition() (layers and scenes).
    virtual void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return anchorPoint_; }
    Vec2 getAnchorPointInPoints() const;
    void setIgnoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchorPointForPosition_; }
    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return contentSize_; }
    void setScale(float scale) { setScaleX(scale); setScaleY(scale); }
    void setScale(float sx, float sy) { setScaleX(sx); setScaleY(sy); }
    virtual void setScaleX(float sx);
    virtual void setScaleY(float sy);
    // Uniform scale; meaningful when x and y scales are equal.
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    // Degrees, clockwise on screen.
    virtual void setRotation(float degrees);
    float getRotation() const { return rotation_; }

    // Node space -> parent space.
    const AffineTransform& getNodeToParentTransform() const {
        if (toParentStale_) updateNodeToParentTransform();
        return toParent_;
    }
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const;
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    // The content box in the parent's space.
    Rect getBoundingBox() const;
    // True when `worldPoint` lies in the content box; never for a node
    // collapsed to nothing (scaled to 0 here or in an ancestor).
    bool containsWorldPoint(const Vec2& worldPoint) const;
    // Whether `worldPoint` lies in the content box and is not clipped away by
    // an ancestor: what a finger there would touch.
    bool containsShownWorldPoint(const Vec2& worldPoint) const;
    // A node that shows its children only inside its own content box (a scroll view).
    virtual bool clipsChildrenToBox() const { return false; }

    // Look --------------------------------------------------------------------
    virtual void setVisible(bool visible);
    bool isVisible() const { return visible_; }
    // Visible and every ancestor visible.
    bool isVisibleInTree() const;
    virtual void setOpacity(uint8_t opacity);
    uint8_t getOpacity() const { return realOpacity_; }
    // Own opacity times the parent's displayed opacity when the parent cascades.
    uint8_t getDisplayedOpacity() const { return displayedOpacity_; }
    virtual void setColor(const Color3B& color);
    const Color3B& getColor() const { return realColor_; }
    const Color3B& getDisplayedColor() const { return displayedColor_; }
    void setCascadeOpacityEnabled(bool enabled);
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
    void setCascadeColorEnabled(bool enabled);
    bool isCascadeColorEnabled() const { return cascadeColor_; }

    // Life cycle --------------------------------------------------------------
    // The node (or an ancestor) entered the running scene; children follow.
    virtual void onEnter();
    // Called after a transition into the node's scene has finished.
    virtual void onEnterTransitionDidFinish();
    // Called when a transition away from the node's scene starts.
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    bool isRunning() const { return running_; }
    // Stops the node's actions and timers and those of its children.
    virtual void cleanup();

    // Actions -------------------------------------------------------------------
    // Starts `action` on this node (retained until it ends); returns it.
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    void stopAllActionsByTag(int tag);
    Action* getActionByTag(int tag) const;
    std::size_t getNumberOfRunningActions() const;

    // Drawing -----------------------------------------------------------------------
    // Draws this node and its subtree (children with z < 0 first, then the node,
    // then the others). `parentTransform` maps the parent's space to the screen.
    virtual void visit(Renderer& renderer, const AffineTransform& parentTransform);
    // Draws the node's own content; `transform` maps its space to the screen.
    virtual void draw(Renderer& renderer, const AffineTransform& transform);
    // When on, visit() skips a child whose whole subtree lies outside what the
    // renderer can show (lists and clipped areas, which hold many off-view children).
    void setCullsChildren(bool culls) { cullsChildren_ = culls; }
    // When on, the children of one z order are taken never to overlap one
    // another nor themselves (the cells of a list, one kind of picture each):
    // each run of them is drawn grouped by texture, in as few calls as there
    // are textures, instead of in order.
    void setChildrenDrawInAnyOrder(bool anyOrder) {
        if (anyOrder != childrenDrawInAnyOrder_) noteChanged();
        childrenDrawInAnyOrder_ = anyOrder;
    }
    // The box around this node's content and all its descendants' (visible or
    // not), mapped by `toTarget`; false when none of them has a size. Kept
    // between calls until a transform, size or child below changes.
    bool subtreeBounds(const AffineTransform& toTarget, Rect& bounds) const;

    // Changes whenever what this node draws by itself may have changed (its
    // place, size, look, content); nodes that keep their vertices compare it.
    unsigned getRevision() const { return revision_; }

    // The scene this node is attached to, or nullptr.
    Scene* getScene() const;
    // Changes whenever a node gains or loses a parent or changes its z order anywhere.
    static unsigned treeRevision() { return treeRevision_; }
    // Order of arrival among siblings, used to keep equal-z children stable and
    // for the touch priority of the scene graph.
    unsigned getOrderOfArrival() const { return orderOfArrival_; }

protected:
    Node();
    ~Node() override;

    // Notes a change to what this node draws (see getRevision and visualRevision).
    void noteChanged() {
        ++revision_;
        noteVisualChange();
        noteContentChange(this);
    }
    // Stamps `node` and every node that draws it with the current visual revision.
    static void noteContentChange(Node* node);
    // Draws the subtree: children below z 0, the node, the rest.
    void visitInside(Renderer& renderer, const AffineTransform& transform);
    // Visits children_[i] up to `end`, a run of children that stood still since
    // the last walk sending the draws kept for it instead; i ends at `end`.
    // runs_ from the last walk lie in child order; `nextRun` is the first of
    // them not behind i.
    void visitChildrenInRuns(Renderer& renderer, const AffineTransform& transform, std::size_t& i, std::size_t end,
                             std::size_t& nextRun);

    void sortChildrenIfNeeded() const;
    void updateNodeToParentTransform() const;
    // The subtree's box in this node's space changed (own size, a child's place or box, children).
    void invalidateSubtreeBox();
    // This node's place in its parent changed: its transform and the parent's box are stale.
    void invalidatePlaceInParent();
    // The cached subtree box in this node's space / in the parent's; false when empty.
    bool localSubtreeBox(Rect& box) const;
    bool subtreeBoxInParent(Rect& box) const;
    // Where a culling node's children can show, in its own space (`inLocal`),
    // found once a visit; else (a turned or sheared node) each child is mapped and tested.
    struct ChildCulling {
        bool inLocal = false;
        bool nothing = false;
        Rect local;
    };
    ChildCulling cullingFor(const Renderer& renderer, const AffineTransform& transform) const;
    void visitChild(Node& child, Renderer& renderer, const AffineTransform& transform, const ChildCulling& culling);
    virtual void updateDisplayedOpacity(uint8_t parentOpacity);
    virtual void updateDisplayedColor(const Color3B& parentColor);

    Node* parent_ = nullptr;
    unsigned revision_ = 0;
    mutable std::vector<Node*> children_;
    mutable bool childrenNeedSort_ = false;
    int localZOrder_ = 0;
    unsigned orderOfArrival_ = 0;
    int tag_ = kInvalidTag;
    std::string name_;

    Vec2 position_;
    Vec2 anchorPoint_;
    Size contentSize_;
    float scaleX_ = 1.0f;
    float scaleY_ = 1.0f;
    float rotation_ = 0.0f;
    bool ignoreAnchorPointForPosition_ = false;

    bool visible_ = true;
    uint8_t realOpacity_ = 255;
    uint8_t displayedOpacity_ = 255;
    Color3B realColor_ = Color3B::WHITE;
    Color3B displayedColor_ = Color3B::WHITE;
    bool cullsChildren_ = false;
    bool childrenDrawInAnyOrder_ = false;
    // The transform to the parent's space, kept until a setter changes it.
    mutable AffineTransform toParent_;
    mutable bool toParentStale_ = true;
    // Subtree boxes, computed on demand. A stale local box implies a stale
    // one in every ancestor, so marking stops at the first node already stale.
    mutable Rect localBox_;
    mutable Rect boxInParent_;
    mutable bool hasBox_ = false;
    mutable bool localBoxStale_ = true;
    mutable bool boxInParentStale_ = true;
    bool cascadeOpacity_ = false;
    bool cascadeColor_ = false;
    bool running_ = false;
    // Between onEnterTransitionDidFinish() and onExit(): children added now get it too.
    bool transitionFinished_ = false;
    // The visual revision of the last change to what this node or its
    // subtree draws, the node's own place in its parent left out (that moves
    // the kept draws with it); and that stamp as seen at the last visit.
    unsigned contentStamp_ = 0;
    unsigned visitedStamp_ = ~0u;
    // The revision as seen at the last visit (a child that kept both stood still).
    unsigned visitedRevision_ = ~0u;
    // A node that draws this one without being its parent (a clipping node its stencil).
    Node* drawnBy_ = nullptr;
    friend class ClippingNode;
    static inline unsigned treeRevision_ = 1;
    // The subtree's draws, kept while it stands still (made on the second
    // visit without a change, so what changes every frame keeps nothing).
    std::unique_ptr<KeptDraws> kept_;
    // While the node itself changes: the draws of runs of its children that stood still.
    struct KeptRun;
    std::vector<std::unique_ptr<KeptRun>> runs_;
};

}  // namespace engine
