#pragma once
// The font, the text colours and the label settings of every text box whose
// fit the script checker measures; the views build their labels from these.
#include <string>

#include "Util/UtilString.h"

namespace TextBoxes {

constexpr const char* kFont = "rounded-mplus-1m-bold.ttf";
// The usual text colour and the balloon's dark grey (0xRRGGBB).
constexpr int kTextColor = 0x1A1A1A;
constexpr int kBalloonTextColor = 0x333333;

// Label settings of one kind of box, in design units.
struct Box {
    float fontSize;
    float width;       // 0: one line, as wide as the text
    float lineHeight;  // 0: the font's own
    bool breakWithoutSpace;
};

// Speech balloon: wrapped to the picture width less kBalloonSideMargin; the
// text block is centred kBalloonLift above the picture's middle and has to
// stay kBalloonTopMargin inside its top edge, which keeps the tail clear.
constexpr float kBalloonFontSize = 30, kBalloonLineHeight = 40;
constexpr float kBalloonSideMargin = 50, kBalloonLift = 12, kBalloonTopMargin = 20;
constexpr Box balloon(float pictureWidth) {
    return {kBalloonFontSize, pictureWidth - kBalloonSideMargin, kBalloonLineHeight, false};
}
// Room for the text block in a balloon picture `pictureHeight` high.
constexpr float balloonTextRoom(float pictureHeight) {
    return 2 * (pictureHeight / 2 - kBalloonLift - kBalloonTopMargin);
}

// Answer card: 600 x 216 with a 510-wide text; kCardMargin stays free above and below.
constexpr float kCardHeight = 216, kCardTextWidth = 510, kCardMargin = 20;
constexpr Box kCard{kBalloonFontSize, kCardTextWidth, kBalloonLineHeight, false};
// The cards touch and stack upward around a point kCardStackDrop below the
// screen's top; the text sits kCardTextOffsetY from its card's centre.
constexpr float kCardStackDrop = 270, kCardTextOffsetY = -2;
// The play screen's LIFE gauge (its picture's height, centred this far below
// the top) and the bottom strip, which is drawn over every modal.
constexpr float kGaugeBelowTop = 70, kGaugeHeight = 84, kBottomStripHeight = 100;
// Stacked around that point a fourth card would cover the gauge and rise off
// the top, so from four cards on the stack is centred in the room between
// the gauge and the strip instead, at a closer pitch only where it must.
constexpr int kMostCardsAroundDrop = 3;
// Centre of card `index` (0 the lowest) of `count`, above that point, on a
// screen `screenHeight` high.
constexpr float cardOffsetY(int count, int index, float screenHeight) {
    if (count <= kMostCardsAroundDrop) {
        float startY = -(count / 2) * kCardHeight - (count % 2 ? kCardHeight / 2 : 0);
        return startY + kCardHeight * index;
    }
    const float roomTop = screenHeight - kGaugeBelowTop - kGaugeHeight / 2, roomBottom = kBottomStripHeight;
    const float room = roomTop - roomBottom;
    const float pitch = room / count < kCardHeight ? room / count : kCardHeight;
    const float middle = (roomTop + roomBottom) / 2 - (screenHeight - kCardStackDrop);
    return middle + pitch * (static_cast<float>(index) - static_cast<float>(count - 1) / 2);
}

// The intro types the title on one line across the screen, kIntroTitleMargin
// short of its width.
constexpr Box kIntroTitle{40, 0, 0, false};
constexpr float kIntroTitleMargin = 40;

// The title plate holds the title on one line, kPlateTitleMargin short of the
// plate; the description under it wraps to the plate width in kDescriptionLines.
constexpr Box kPlateTitle{30, 0, 0, false};
constexpr float kPlateTitleMargin = 20;
constexpr Box description(float plateWidth) { return {25, plateWidth, 38, true}; }
constexpr int kDescriptionLines = 3;

// Ending card: the ending text and the present line wrap kEndingSideMargin
// short of the card's width. The picture hangs kEndingPictureTop below the
// card's top, the text starts kEndingTextGap under the picture, and the
// present line's centre stands its own height plus kEndingPresentBottom above
// the card's bottom.
constexpr float kEndingSideMargin = 40;
constexpr float kEndingPictureTop = 10, kEndingTextGap = 17, kEndingPresentBottom = 10;
// The present line; %s is the present's name.
constexpr const char* kPresentLineFormat = "见面会场收到了「%s」。";
// The present line naming `presentName`, as the card shows it and the checker measures it.
inline std::string presentLine(const std::string& presentName) {
    return UtilString::format(kPresentLineFormat, presentName.c_str());
}
constexpr Box endingText(float cardWidth) { return {25, cardWidth - kEndingSideMargin, 32, false}; }
constexpr Box endingPresent(float cardWidth) { return {23, cardWidth - kEndingSideMargin, 0, false}; }

}  // namespace TextBoxes
