#include "engine/render/ClippingNode.h"

#include "engine/render/Renderer.h"

namespace engine {

ClippingNode* ClippingNode::create() { return create(nullptr); }

ClippingNode* ClippingNode::create(Node* stencil) {
    auto* node = new ClippingNode();
    return autoreleaseIfBuilt(node, node->initWithStencil(stencil));
}

ClippingNode::~ClippingNode() {
    if (stencil_) stencil_->drawnBy_ = nullptr;
}

bool ClippingNode::initWithStencil(Node* stencil) {
    if (!Node::init()) return false;
    // Children wholly outside the stencil are not visited.
    setCullsChildren(true);
    setStencil(stencil);
    return true;
}

void ClippingNode::setStencil(Node* stencil) {
    if (stencil_.get() == stencil) return;
    noteChanged();
    if (stencil_ && running_) stencil_->onExit();
    if (stencil_) stencil_->drawnBy_ = nullptr;
    stencil_ = stencil;
    if (stencil_) stencil_->drawnBy_ = this;
    if (stencil_ && running_) stencil_->onEnter();
}

// The stencil is not a child, so it needs the life-cycle calls passed on to run actions.
void ClippingNode::onEnter() {
    Node::onEnter();
    if (stencil_) stencil_->onEnter();
}

void ClippingNode::onExit() {
    if (stencil_) stencil_->onExit();
    Node::onExit();
}

void ClippingNode::cleanup() {
    if (stencil_) stencil_->cleanup();
    Node::cleanup();
}

void ClippingNode::visit(Renderer& renderer, const AffineTransform& parentTransform) {
    if (!visible_) return;
    if (!stencil_) {
        Node::visit(renderer, parentTransform);
        return;
    }
    const AffineTransform transform = parentTransform.concat(getNodeToParentTransform());
    renderer.beginStencilMask(alphaThreshold_);
    stencil_->visit(renderer, transform);
    renderer.beginStencilContent(inverted_);
    // Shown only inside the stencil's shape, which lies in its box (outside when inverted: anywhere).
    Rect shape;
    const bool narrowed = !inverted_ && stencil_->subtreeBounds(transform.concat(stencil_->getNodeToParentTransform()), shape);
    if (narrowed) renderer.pushVisibleArea(shape);
    Node::visit(renderer, parentTransform);
    if (narrowed) renderer.popVisibleArea();
    renderer.endStencilContent();
    stencil_->visit(renderer, transform);
    renderer.endStencilMask();
}

}  // namespace engine
