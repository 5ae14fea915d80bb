#pragma once
// The rectangle ad's slot filled with house content while the game shows the
// rectangle: a card in the game's style with a heading and a few lines, a new
// entry at each show, where and as large as a phone would show the ad. It is
// drawn over every scene and, like the phone's ad view over the game, takes
// no part in the game's touches (a tap on it does nothing).
#include <memory>

#include "DesktopJavaSide.h"
#include "HouseContent.h"
#include "engine/scene/Node.h"
#include "engine/text/Label.h"

class HouseRectangle : public engine::Node {
public:
    static HouseRectangle* create(const DesktopAdState& state, std::shared_ptr<HouseContent> content);

    void visit(engine::Renderer& renderer, const engine::AffineTransform& parentTransform) override;

    // What the card shows now (empty before the first show).
    const std::string& getTitle() const { return title_->getString(); }
    const std::string& getText() const { return text_->getString(); }

private:
    HouseRectangle() = default;
    using engine::Node::init;
    bool init(const DesktopAdState& state, std::shared_ptr<HouseContent> content);
    // Follows the ad state: shown with the rectangle, a new entry on each show.
    void follow();

    const DesktopAdState* state_ = nullptr;
    std::shared_ptr<HouseContent> content_;
    engine::Label* title_ = nullptr;
    engine::Label* text_ = nullptr;
    bool shown_ = false;
};

// The overlay of a computer platform: the house rectangle and, with
// `showAdSlots`, the labelled ad-slot frames over it. Loads the house content,
// gives the native-ad module its house ads, and installs the overlay on the
// director; returns it, so the platform can hang aids of its own on it.
engine::Node* installStandInOverlay(bool showAdSlots);
