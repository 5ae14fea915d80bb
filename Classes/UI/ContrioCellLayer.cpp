/*
 * Builds a list cell around a background picture, then fills it from a stage record or hands its
 * two labels to an ad. The shared layout comes first; the side badges follow, when the record is
 * drawn or while the ad cell is being built. Once the cell is filled and has its parent, its
 * labels and pictures can be lifted out into sibling nodes that share its position. From then on
 * the cell only keeps pointers to them and passes its own moves on.
 */
#include "UI/ContrioCellLayer.h"

#include <utility>

#include "UI/SceneNumber.h"
#include "UI/TextBoxes.h"
#include "UI/UIAchievementNode.h"
#include "UI/UIEndingListNode.h"
#include "UI/UIIconEnding.h"
#include "Util/UtilColor.h"
#include "Util/UtilString.h"
#include "engine/render/Sprite.h"
#include "engine/text/Label.h"

namespace layout {
constexpr float kNumberFontSize = 33, kTitleFontSize = 25;
constexpr float kLabelHeight = 40;
// The number starts at the left of the cell, clear of the counterpart's icon.
constexpr float kNumberWidthInset = 126;
// The title keeps clear of the icon on the left and the badge on the right.
constexpr float kTitleWidthInset = 250;
// The title hangs this far below the background's top edge.
constexpr float kTitleBelowTop = 54;
// With a title box 40 high, the icons' centres lie 20 + 33 = 53 below the title's centre, so 54 +
// 53 = 107 below the background's top edge.
constexpr float kIconSpacing = 60, kIconBelowTitle = 33, kIconScale = 0.75;
// Both side badges sit 76 in from the cell's ends, a little below its middle.
constexpr float kSideInset = 76, kCharaIconY = -21, kAchievementY = -22;
// The digits of "scene NN" in yellow, nudged towards "scene".
constexpr int kDigitColor = 0xFFED28;
constexpr float kDigitShift = -12;
// Text over the pictures (the labels stay in this order in the text node).
constexpr int kTextZ = 1;
// The highlight: a frame this thick in the digits' yellow, round the background
// and just clear of its rounded corners.
constexpr float kFrameThickness = 6, kFrameOutset = 5;
constexpr int kFrameZ = 1;
}  // namespace layout

ContrioCellLayer::ContrioCellLayer() = default;
// The ad is a member, so it is destroyed before the engine::Layer base lets go of its children:
// labels still held by the cell outlive it.
ContrioCellLayer::~ContrioCellLayer() = default;

ContrioCellLayer* ContrioCellLayer::create(const engine::Size& visibleSize) {
    auto* cell = new ContrioCellLayer();
    return engine::autoreleaseIfBuilt(cell, cell->init(visibleSize));
}

// Ownership of the ad passes through to initInfeed(); if the layout fails there, the ad is
// destroyed without having been asked to fill anything.
ContrioCellLayer* ContrioCellLayer::createInfeed(const engine::Size& visibleSize, std::unique_ptr<CellAd> ad) {
    auto* cell = new ContrioCellLayer();
    return engine::autoreleaseIfBuilt(cell, cell->initInfeed(visibleSize, std::move(ad)));
}

bool ContrioCellLayer::init(const engine::Size&) {
    if (!engine::Layer::init()) return false;
    const float c = kHeight;
    background = engine::Sprite::create("ss_cell_bg.png");
    const engine::Size bg = background->getContentSize();
    // The background stands on the cell's lower edge: its bottom is at -(c - h) / 2 - h / 2 = -c /
    // 2. The spare height is left above it, where the number label's top meets the cell's top
    // edge.
    background->setPosition(0, -(c - bg.height) / 2);
    addChild(background, 0);

    sceneLabel = engine::Label::createWithTTF("scene01", TextBoxes::kFont, layout::kNumberFontSize,
                                              engine::Size(bg.width - layout::kNumberWidthInset, layout::kLabelHeight),
                                              engine::TextHAlignment::Left, engine::TextVAlignment::Top);
    if (!sceneLabel) return false;
    sceneLabel->setTextColor(engine::Color4B(engine::Color3B::WHITE, 255));
    sceneLabel->setPosition(0, (c - sceneLabel->getContentSize().height) / 2);
    addChild(sceneLabel, layout::kTextZ);
    // addSideBadges() measures from this width, so it has to be set before any badge is placed.
    setContentSize(engine::Size(bg.width, c));

    titleLabel = engine::Label::createWithTTF("Title", TextBoxes::kFont, layout::kTitleFontSize,
                                              engine::Size(bg.width - layout::kTitleWidthInset, layout::kLabelHeight),
                                              engine::TextHAlignment::Center, engine::TextVAlignment::Top);
    if (!titleLabel) return false;
    titleLabel->setTextColor(UtilColor::getColorForHex(TextBoxes::kTextColor, 255));
    titleLabel->setPosition(0, background->getPositionY() + bg.height / 2 - layout::kTitleBelowTop);
    addChild(titleLabel, layout::kTextZ);

    const auto grades = Const::getAlignmentPresents();
    const float iconY = titleLabel->getPositionY() - titleLabel->getContentSize().height / 2 - layout::kIconBelowTitle;
    for (std::size_t j = 0; j < grades.size(); ++j) {
        UIIconEnding* icon = UIIconEnding::create(grades[j]);
        if (!icon) return false;
        icon->setScale(layout::kIconScale);
        // The three icons stand at x = -60, 0 and 60, the middle one under the title.
        icon->setPosition((static_cast<float>(j) - 1) * layout::kIconSpacing, iconY);
        addChild(icon);
        endingIcons.push_back(icon);
    }
    return true;
}

// Nothing is attached to the cell until the badge exists, so a failure leaves the cell as it was.
// Each success adds a new pair, hence one call per cell.
bool ContrioCellLayer::addSideBadges(const std::string& iconPicture, int collected) {
    const float halfWidth = getContentSize().width / 2;
    engine::Sprite* icon = engine::Sprite::create(iconPicture);
    UIAchievementNode* badge = UIAchievementNode::create(collected);
    if (!badge) return false;
    icon->setPosition(-halfWidth + layout::kSideInset, layout::kCharaIconY);
    addChild(icon);
    badge->setPosition(halfWidth - layout::kSideInset, layout::kAchievementY);
    addChild(badge);
    charaIcon = icon;
    achievement = badge;
    return true;
}

void ContrioCellLayer::draw(const Contrio& record, const engine::ValueMap& hasPresents) {
    contrioId = record.id;
    sceneLabel->setString(SceneNumber::text(record.orderIndex));
    // The nudge applies to the last two letters of the current text, so it has to follow
    // setString().
    SceneNumber::moveDigits(sceneLabel, layout::kDigitShift, UtilColor::getColorForHex(layout::kDigitColor));
    titleLabel->setString(record.title);

    const auto states = EndingCollection::iconStates(hasPresents, ContrioGrade::None);
    int collected = 0;
    for (std::size_t j = 0; j < states.size(); ++j) {
        if (!states[j].collected) continue;
        // Icon j stands for state j, so both lists must keep the same grade order and length.
        // Grades not collected keep the picture they were created with.
        endingIcons[j]->setImage(record.charaId);
        ++collected;
    }
    addSideBadges(UtilString::format("chara_%d_icon.png", record.charaId), collected);
}

void ContrioCellLayer::moveTextsTo(engine::Node* parent, int z) {
    if (texts) return;
    std::vector<engine::Node*> labels;
    // The search also covers the picture layers, so the badge's counts are found even when
    // movePicturesTo() ran first. Labels are only gathered here and moved afterwards, because
    // moving them would change the child lists being walked.
    std::vector<engine::Node*> pending{this};
    for (engine::Node* layer : pictureLayers) pending.push_back(layer);
    while (!pending.empty()) {
        engine::Node* node = pending.back();
        pending.pop_back();
        for (engine::Node* child : node->getChildren()) {
            if (dynamic_cast<engine::Label*>(child)) {
                labels.push_back(child);
            } else {
                pending.push_back(child);
            }
        }
    }
    texts = lift(labels, parent, z);
}

void ContrioCellLayer::movePicturesTo(engine::Node* parent, int z) {
    if (!pictureLayers.empty()) return;
    std::vector<engine::Node*> icons(endingIcons.begin(), endingIcons.end());
    const std::vector<engine::Node*> kinds[kPictureLayers] = {
        charaIcon ? std::vector<engine::Node*>{charaIcon} : std::vector<engine::Node*>{},
        achievement ? std::vector<engine::Node*>{achievement} : std::vector<engine::Node*>{},
        icons,
    };
    // A missing badge still gets its empty node, so there are kPictureLayers entries whatever the
    // cell holds.
    for (const auto& kind : kinds) pictureLayers.push_back(lift(kind, parent, z));
}

engine::Node* ContrioCellLayer::lift(const std::vector<engine::Node*>& nodes, engine::Node* parent, int z) {
    engine::Node* layer = engine::Node::create();
    // The layer shares the cell's position, so a place on the cell is the same place on the layer.
    // A count at (5, 0) in a badge at (200, -22) lands at (205, -22) on both.
    layer->setPosition(getPosition());
    parent->addChild(layer, z);
    // The moved nodes hang under unscaled nodes: their place on the cell is all that moves.
    for (engine::Node* node : nodes) {
        const engine::Vec2 onCell = convertToNodeSpace(node->getParent()->convertToWorldSpace(node->getPosition()));
        const int order = node->getLocalZOrder();
        // Removing the node drops its parent's reference, which may be the last one; the extra
        // reference keeps it alive until the layer holds it. Passing false keeps its running
        // actions.
        node->retain();
        node->getParent()->removeChild(node, false);
        node->setPosition(onCell);
        layer->addChild(node, order);
        node->release();
    }
    return layer;
}

engine::Node* ContrioCellLayer::getTexts() const {
    return texts ? texts : const_cast<ContrioCellLayer*>(this);
}

void ContrioCellLayer::setHighlighted(bool highlighted) {
    // Switching off a highlight that was never on builds nothing.
    if (!frame && highlighted) {
        // The bars reach 5 beyond the picture and, being 6 thick, cover 1 of its edge. They
        // overlap at the corners, which does not show because the yellow is opaque.
        const float out = layout::kFrameOutset, t = layout::kFrameThickness;
        const engine::Size bg(background->getContentSize().width + 2 * out, background->getContentSize().height + 2 * out);
        const float left = -bg.width / 2, bottom = background->getPositionY() - bg.height / 2;
        const engine::Color4B yellow = UtilColor::getColorForHex(layout::kDigitColor, 255);
        frame = engine::Node::create();
        const engine::Rect sides[] = {
            {left, bottom, bg.width, t},
            {left, bottom + bg.height - t, bg.width, t},
            {left, bottom, t, bg.height},
            {left + bg.width - t, bottom, t, bg.height},
        };
        for (const engine::Rect& side : sides) {
            auto* bar = engine::ColorLayer::create(yellow, side.size.width, side.size.height);
            bar->setPosition(side.origin);
            frame->addChild(bar);
        }
        addChild(frame, layout::kFrameZ);
    }
    if (frame) frame->setVisible(highlighted);
}

// The lifted nodes are siblings, not children, so they have to be moved along here. Only the
// position is passed on: hiding or scaling the cell does not reach them. The frame is a child and
// follows by itself.
void ContrioCellLayer::setPosition(const engine::Vec2& position) {
    engine::Layer::setPosition(position);
    if (texts) texts->setPosition(position);
    for (engine::Node* layer : pictureLayers) layer->setPosition(position);
}

bool ContrioCellLayer::initInfeed(const engine::Size& visibleSize, std::unique_ptr<CellAd> ad) {
    if (!init(visibleSize)) return false;
    // The names have to be in place before fill() runs, since the ad module looks the labels up by
    // them.
    sceneLabel->setName(kPrLabelName);
    titleLabel->setName(kLongTextLabelName);
    if (!addSideBadges("chara_pr_icon.png", -1)) return false;
    nativeAd = std::move(ad);
    // Without an ad the cell is still built and keeps its placeholder texts.
    if (nativeAd) nativeAd->fill(sceneLabel, titleLabel);
    return true;
}
