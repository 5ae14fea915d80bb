/*
 * Marks the places of ads by polling a shared ad state instead of being told of changes. Creation
 * builds four hidden frames once; after that, `visit` shows, hides and places them from the
 * current state and then lets the base class draw. The state is read through a pointer that `init`
 * stores, so it has to outlive the node.
 */
#include "AdSlotOverlay.h"

#include "StandInPhone.h"
#include "UI/TextBoxes.h"
#include "engine/app/Director.h"
#include "engine/scene/Scene.h"
#include "engine/text/Label.h"

namespace layout {
constexpr float kUnitsPerDp = kDesignUnitsPerDp;
constexpr float kBannerWidth = 320 * kUnitsPerDp, kBannerHeight = 50 * kUnitsPerDp;
constexpr float kRectangleWidth = kRectangleWidthDp * kUnitsPerDp, kRectangleHeight = kRectangleHeightDp * kUnitsPerDp;
constexpr double kInterstitialSeconds = 2.0;  // how long a shown interstitial stays framed
constexpr float kOutline = 3;
constexpr float kCaptionSize = 22;
// Out of 255, so the fill covers about 24 % and the scene stays visible underneath.
constexpr std::uint8_t kFillAlpha = 60;
}  // namespace layout

AdSlotOverlay* AdSlotOverlay::create(const DesktopAdState& state) {
    auto* overlay = new AdSlotOverlay();
    return engine::autoreleaseIfBuilt(overlay, overlay->init(state));
}

bool AdSlotOverlay::init(const DesktopAdState& state) {
    if (!engine::Node::init()) return false;
    state_ = &state;
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    banner_ = addFrame({layout::kBannerWidth, layout::kBannerHeight}, {255, 200, 0}, "AdMob banner");
    rectangle_ = addFrame({layout::kRectangleWidth, layout::kRectangleHeight}, {0, 200, 255}, "AdMob rectangle");
    // The two interstitial frames take the size of the visible area once, here; `visit` moves them
    // later but does not resize them.
    admobInterstitial_ = addFrame(visible, {255, 80, 80}, "AdMob interstitial");
    houseInterstitial_ = addFrame(visible, {200, 80, 255}, "house-ad interstitial");
    return true;
}

engine::Node* AdSlotOverlay::addFrame(const engine::Size& size, const engine::Color3B& colour, const char* caption) {
    auto* frame = engine::Node::create();
    frame->setContentSize(size);
    frame->addChild(engine::ColorLayer::create(engine::Color4B(colour, layout::kFillAlpha), size.width, size.height));
    const float t = layout::kOutline;
    // Bottom, top, left and right strips, all inside the frame's own size: for a height of 100 the
    // top strip starts at 97.
    const engine::Rect edges[] = {{0, 0, size.width, t}, {0, size.height - t, size.width, t},
                                  {0, 0, t, size.height}, {size.width - t, 0, t, size.height}};
    for (const engine::Rect& edge : edges) {
        auto* line = engine::ColorLayer::create(engine::Color4B(colour, 255), edge.size.width, edge.size.height);
        line->setPosition(edge.origin);
        frame->addChild(line);
    }
    // Without a label the frame is still built and returned, just without its caption.
    if (auto* label = engine::Label::createWithTTF(caption, TextBoxes::kFont, layout::kCaptionSize)) {
        label->setTextColor(engine::Color4B(colour, 255));
        label->setPosition(size.width / 2, size.height / 2);
        frame->addChild(label);
    }
    frame->setVisible(false);
    addChild(frame);
    return frame;
}

void AdSlotOverlay::visit(engine::Renderer& renderer, const engine::AffineTransform& parentTransform) {
    auto* director = engine::Director::getInstance();
    const engine::Vec2 origin = director->getVisibleOrigin();
    const engine::Size visible = director->getVisibleSize();
    const double now = director->getTotalGameTime();

    banner_->setVisible(state_->bannerShown);
    // Heights count from the bottom, so a banner at the top starts one banner height below the
    // upper edge.
    const float bannerY = state_->bannerAtTop ? visible.height - layout::kBannerHeight : 0;
    banner_->setPosition(origin.x + (visible.width - layout::kBannerWidth) / 2, origin.y + bannerY);
    rectangle_->setVisible(state_->rectangleShown);
    rectangle_->setPosition(origin.x + (visible.width - layout::kRectangleWidth) / 2,
                            origin.y + state_->rectangleBottomMargin * layout::kUnitsPerDp);

    // A show is recognised by its counter differing from the last one seen; two shows between two
    // draws therefore start a single period.
    if (state_->admobInterstitials != admobSeen_) {
        admobSeen_ = state_->admobInterstitials;
        admobShownAt_ = now;
    }
    if (state_->houseInterstitials != houseSeen_) {
        houseSeen_ = state_->houseInterstitials;
        houseShownAt_ = now;
    }
    // A time of -1 means not shown yet and keeps the frame hidden early in the game. A show
    // noticed at 10.0 s is framed up to, but not including, 12.0 s of game time.
    admobInterstitial_->setVisible(admobShownAt_ >= 0 && now - admobShownAt_ < layout::kInterstitialSeconds);
    houseInterstitial_->setVisible(houseShownAt_ >= 0 && now - houseShownAt_ < layout::kInterstitialSeconds);
    admobInterstitial_->setPosition(origin);
    houseInterstitial_->setPosition(origin);

    engine::Node::visit(renderer, parentTransform);
}
