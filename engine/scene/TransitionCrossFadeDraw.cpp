// The cross-fade's drawing: each scene is drawn whole into its own texture,
// so a scene fades as one picture (its overlapping children do not show
// through each other), then the incoming picture is laid over the outgoing
// one with the transition's progress as its opacity.
#include <algorithm>
#include <cmath>

#include "engine/app/Director.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Transition.h"

namespace engine {

namespace {

// One cross-fade runs at a time, so two targets serve them all; they live as
// long as the process (released at exit they would outlive the director).
RenderTexture* sharedTarget(RenderTexture*& slot, const Size& size, float pixelScale) {
    if (!slot) {
        slot = RenderTexture::create(size.width, size.height, pixelScale);
        slot->retain();
    } else {
        slot->resize(size.width, size.height, pixelScale);
    }
    return slot;
}

// Draws `scene` into `target`, unless it draws just what the target holds
// from the last frame (`last` records that): a scene standing still while
// it fades costs no clear and no fill of a whole screen.
void capture(Renderer& renderer, RenderTexture& target, CaptureRecord& last, Scene& scene) {
    renderer.beginCapture(target, last);
    scene.visit(renderer, AffineTransform::identity());
    renderer.endCapture();
}

void drawCaptured(Renderer& renderer, RenderTexture& target, const AffineTransform& transform, float opacity) {
    const auto alpha = uint8_t(std::lround(std::clamp(opacity, 0.0f, 1.0f) * 255.0f));
    if (alpha == 0) return;
    renderer.drawQuad(target.getTexture(), Quad::make(transform, target.getDesignArea(), Rect(0, 1, 1, -1),
                                                      premultiply(Color3B::WHITE, alpha)));
}

}  // namespace

void TransitionCrossFade::visit(Renderer& renderer, const AffineTransform& parentTransform) {
    static RenderTexture* outTarget = nullptr;
    static RenderTexture* inTarget = nullptr;
    static CaptureRecord outDrawn, inDrawn;
    if (!isVisible()) return;
    const Size size = Director::getInstance()->getWinSize();
    const float pixelScale = renderer.getFrameScale();
    const AffineTransform transform = parentTransform.concat(getNodeToParentTransform());

    if (Scene* out = getOutScene()) {
        RenderTexture* target = sharedTarget(outTarget, size, pixelScale);
        capture(renderer, *target, outDrawn, *out);
        drawCaptured(renderer, *target, transform, 1.0f);
    }
    // At the very start the incoming scene does not show yet.
    if (std::lround(getProgress() * 255.0f) == 0) return;
    RenderTexture* target = sharedTarget(inTarget, size, pixelScale);
    capture(renderer, *target, inDrawn, *getInScene());
    drawCaptured(renderer, *target, transform, getProgress());
}

}  // namespace engine
