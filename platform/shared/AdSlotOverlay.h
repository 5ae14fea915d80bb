#pragma once
// Labelled frames where a phone would show its ads: the banner, the rectangle
// ad (lifted by the margin the game asked for) and, for a moment after each
// show, the interstitials. They follow the desktop ad stand-ins' state and are
// drawn over every scene; nothing is drawn without --show-ad-slots.
#include "DesktopJavaSide.h"
#include "engine/scene/Node.h"

class AdSlotOverlay : public engine::Node {
public:
    static AdSlotOverlay* create(const DesktopAdState& state);

    void visit(engine::Renderer& renderer, const engine::AffineTransform& parentTransform) override;

private:
    AdSlotOverlay() = default;
    using engine::Node::init;
    bool init(const DesktopAdState& state);
    // A frame of `size` (design units) with a translucent fill, an outline and `caption`.
    engine::Node* addFrame(const engine::Size& size, const engine::Color3B& colour, const char* caption);

    const DesktopAdState* state_ = nullptr;
    engine::Node* banner_ = nullptr;
    engine::Node* rectangle_ = nullptr;
    engine::Node* admobInterstitial_ = nullptr;
    engine::Node* houseInterstitial_ = nullptr;
    unsigned admobSeen_ = 0;
    unsigned houseSeen_ = 0;
    double admobShownAt_ = -1;
    double houseShownAt_ = -1;
};
