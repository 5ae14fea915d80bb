#include "Ads/UINajimaseAdNode.h"

#include <cmath>

#include "Ads/nend/NendNativeAdClient.h"
#include "BuildSettings.h"
#include "UI/TextBoxes.h"
#include "Util/UtilColor.h"
#include "engine/render/Sprite.h"
#include "engine/text/Label.h"

namespace layout {
constexpr float kTextSize = 30;
constexpr float kPrBoxWidth = 30, kBoxHeight = 40;
constexpr float kPrFromLeft = 155;  // PR label centre from the strip's left edge
constexpr float kPrY = 4;           // a little above the middle, level with the picture's text line
constexpr float kTextGap = 10;      // between the PR label and the text
constexpr float kTextRightRoom = 60;
constexpr int kTextColor = 0x333333;
}  // namespace layout

namespace {
constexpr const char* kPrLabelName = "NendNativeAdPrLabel";
constexpr const char* kLongTextLabelName = "NendNativeAdLongTextLabel";

// `width` 0: one line, never wrapped (as wide as its text).
engine::Label* makeLabel(const char* text, float width, engine::TextHAlignment alignment, const char* name) {
    auto* label = engine::Label::createWithTTF(text, TextBoxes::kFont, layout::kTextSize,
                                               engine::Size(width, layout::kBoxHeight), alignment,
                                               engine::TextVAlignment::Top);
    if (!label) return nullptr;
    label->setName(name);
    label->setTextColor(UtilColor::getColorForHex(layout::kTextColor, 255));
    return label;
}
}  // namespace

UINajimaseAdNode* UINajimaseAdNode::create() {
    auto* node = new UINajimaseAdNode();
    return engine::autoreleaseIfBuilt(node, node->init());
}

UINajimaseAdNode::~UINajimaseAdNode() = default;

bool UINajimaseAdNode::init() {
    if (!engine::Node::init()) return false;

    auto* background = engine::Sprite::create("play_ad_najimase.png");
    addChild(background);
    const engine::Size backgroundSize = background->getContentSize();

    // "PR" is a little wider than its 30-unit box: kept on one line, centred
    // on the box, rather than broken into "P" over "R" below the strip.
    auto* prLabel = makeLabel("PR", 0, engine::TextHAlignment::Center, kPrLabelName);
    if (!prLabel) return false;
    prLabel->setPosition(-backgroundSize.width / 2 + layout::kPrFromLeft, layout::kPrY);
    addChild(prLabel);
    const float prRight = prLabel->getPositionX() + layout::kPrBoxWidth / 2;

    const float textWidth = backgroundSize.width - std::fabs(prRight) - layout::kTextRightRoom;
    auto* textLabel = makeLabel("读取中...", textWidth, engine::TextHAlignment::Left, kLongTextLabelName);
    if (!textLabel) return false;
    // The holder is the tappable ad area: exactly the text's box, its left edge after the PR label.
    auto* holder = engine::Node::create();
    holder->setContentSize(engine::Size(textWidth, layout::kBoxHeight));
    holder->setPosition(prRight + layout::kTextGap, -layout::kBoxHeight / 2);
    textLabel->setPosition(textWidth / 2, prLabel->getPositionY() + layout::kBoxHeight / 2);
    holder->addChild(textLabel);
    addChild(holder);

    setContentSize(backgroundSize);

    nativeAdClient =
        std::make_unique<nend_module::NendNativeAdClient>(BuildSettings::kNendApiKeyPlay, BuildSettings::kNendSpotPlay);
    nativeAdBinder = std::make_unique<nend_module::NendNativeAdBinder>();
    nativeAdBinder->setPrText_Name(kPrLabelName);
    nativeAdBinder->setLongText_Name(kLongTextLabelName);

    nativeAdClient->loadAd([prLabel, textLabel, holder](nend_module::NendNativeAd* ad, int resultCode,
                                                        const std::string&) {
        if (resultCode != nend_module::kLoadSuccess || !ad) return;
        prLabel->setString(ad->prTextForAdvertisingExplicitly(0));
        textLabel->setString(ad->getShortText());
        ad->activateAdView(holder, prLabel);
    });
    return true;
}
