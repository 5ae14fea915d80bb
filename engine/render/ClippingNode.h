#pragma once
// Shows its children only where its stencil node draws (or only where it
// does not, when inverted). The stencil is drawn in the clipping node's space
// but never shows itself; with an alpha threshold below 1 only texels more
// opaque than the threshold count, so a picture's shape becomes the window.
#include "engine/scene/Node.h"

namespace engine {

class ClippingNode : public Node {
public:
    // Without a stencil the children draw unclipped until one is set.
    static ClippingNode* create();
    static ClippingNode* create(Node* stencil);
    // Sets up the node around `stencil` (nullptr for none yet).
    bool initWithStencil(Node* stencil);

    void setStencil(Node* stencil);
    Node* getStencil() const { return stencil_.get(); }
    // 0..1; 1 (the default) lets the stencil's whole geometry count.
    void setAlphaThreshold(float threshold) {
        noteChanged();
        alphaThreshold_ = threshold;
    }
    float getAlphaThreshold() const { return alphaThreshold_; }
    void setInverted(bool inverted) {
        noteChanged();
        inverted_ = inverted;
    }
    bool isInverted() const { return inverted_; }

    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    void visit(Renderer& renderer, const AffineTransform& parentTransform) override;

protected:
    ClippingNode() = default;
    ~ClippingNode() override;

    RefPtr<Node> stencil_;
    float alphaThreshold_ = 1.0f;
    bool inverted_ = false;
};

}  // namespace engine
