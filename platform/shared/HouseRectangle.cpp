/*
 * Fills the rectangle ad's place with a card of house content and installs the overlay that holds
 * it. `visit` calls `follow` before drawing; that reads the ad state, takes the next entry when
 * the rectangle goes from hidden to shown, and sets visibility and position.
 * `installStandInOverlay` loads the content once, shares it between the native ads and the card,
 * and hands the overlay to the director.
 */
#include "HouseRectangle.h"

#include "AdSlotOverlay.h"
#include "StandInPhone.h"
#include "UI/TextBoxes.h"
#include "Util/UtilColor.h"
#include "engine/app/Director.h"
#include "engine/render/NineSliceSprite.h"

namespace layout {
constexpr float kWidth = kRectangleWidthDp * kDesignUnitsPerDp, kHeight = kRectangleHeightDp * kDesignUnitsPerDp;
// The answer card's picture: white, rounded, with the game's yellow rim.
constexpr const char* kCardPicture = "play_option_bg.png";
constexpr float kTitleSize = 36, kTitleBelowTop = 70;
constexpr int kTitleColor = 0xD9493B;
// The side margin is for both sides together: it is subtracted once from the card's width.
constexpr float kTextSize = 28, kTextLineHeight = 42, kTextSideMargin = 60;
// The text is centred in the room between the heading and the card's foot.
constexpr float kTextRoomBelowTitle = 40, kTextRoomAboveFoot = 40;
}  // namespace layout

HouseRectangle* HouseRectangle::create(const DesktopAdState& state, std::shared_ptr<HouseContent> content) {
    auto* node = new HouseRectangle();
    return engine::autoreleaseIfBuilt(node, node->init(state, std::move(content)));
}

bool HouseRectangle::init(const DesktopAdState& state, std::shared_ptr<HouseContent> content) {
    if (!engine::Node::init()) return false;
    state_ = &state;
    content_ = std::move(content);
    setContentSize(engine::Size(layout::kWidth, layout::kHeight));

    auto* card = engine::NineSliceSprite::create(layout::kCardPicture);
    card->setContentSize(getContentSize());
    card->setPosition(layout::kWidth / 2, layout::kHeight / 2);
    addChild(card);

    title_ = engine::Label::createWithTTF("", TextBoxes::kFont, layout::kTitleSize);
    text_ = engine::Label::createWithTTF("", TextBoxes::kFont, layout::kTextSize,
                                         engine::Size(layout::kWidth - layout::kTextSideMargin, 0),
                                         engine::TextHAlignment::Center);
    if (!title_ || !text_) return false;
    title_->setTextColor(UtilColor::getColorForHex(layout::kTitleColor, 255));
    title_->setPosition(layout::kWidth / 2, layout::kHeight - layout::kTitleBelowTop);
    addChild(title_);
    text_->setLineHeight(layout::kTextLineHeight);
    text_->setLineBreakWithoutSpace(true);
    text_->setTextColor(UtilColor::getColorForHex(TextBoxes::kTextColor, 255));
    addChild(text_);
    setVisible(false);
    return true;
}

void HouseRectangle::follow() {
    // Only the change from hidden to shown takes an entry; while the rectangle stays shown, the
    // words stay the same.
    if (state_->rectangleShown && !shown_) {
        if (std::optional<HouseEntry> entry = content_->nextRectangle()) {
            title_->setString(entry->title);
            text_->setString(entry->text);
            // The title sits 70 below the top, so the middle of the room is (height - 70 - 40 +
            // 40) / 2, which is height / 2 - 35.
            const float roomTop = title_->getPositionY() - layout::kTextRoomBelowTitle;
            text_->setPosition(layout::kWidth / 2, (roomTop + layout::kTextRoomAboveFoot) / 2);
        }
    }
    // Updated after the test above; without this, each draw would take another entry while the
    // rectangle is shown.
    shown_ = state_->rectangleShown;
    // With no rectangle entries the text stays empty, which keeps a blank card off the screen.
    setVisible(shown_ && !text_->getString().empty());
    auto* director = engine::Director::getInstance();
    const engine::Vec2 origin = director->getVisibleOrigin();
    const engine::Size visible = director->getVisibleSize();
    // The same placing as the rectangle frame in AdSlotOverlay, so the two coincide; the margin is
    // converted from dp to design units.
    setPosition(origin.x + (visible.width - layout::kWidth) / 2,
                origin.y + state_->rectangleBottomMargin * kDesignUnitsPerDp);
}

void HouseRectangle::visit(engine::Renderer& renderer, const engine::AffineTransform& parentTransform) {
    // Has to precede the base visit, so that a card that has just become visible or moved is drawn
    // that way in this pass.
    follow();
    engine::Node::visit(renderer, parentTransform);
}

engine::Node* installStandInOverlay(bool showAdSlots) {
    auto content = std::make_shared<HouseContent>(HouseContent::load());
    installHouseAds(content);
    auto* overlay = engine::Node::create();
    // The card keeps a pointer to this state, which is a static object and so outlives it.
    overlay->addChild(HouseRectangle::create(desktopAdState(), content));
    if (showAdSlots) overlay->addChild(AdSlotOverlay::create(desktopAdState()));
    engine::Director::getInstance()->setOverlay(overlay);
    return overlay;
}
