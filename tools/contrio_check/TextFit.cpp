/*
 * Lays out a stage's texts in the game's own font and box sizes and records a Fault for each one
 * that overflows, has a character without a glyph, or belongs to a picture that can't be read.
 * readArtSizes loads the picture sizes first, and checkTextFit takes them as input because
 * balloon, plate and ending card widths decide where lines wrap. checkCardStacks measures no text:
 * it works from the card lists in a StageReport, so checkStage has to run on the same stage
 * beforehand.
 */
#include "TextFit.h"

#include <algorithm>
#include <cstdio>
#include <set>

#include "AppDelegate.h"
#include "UI/TextBoxes.h"

#include "engine/base/Ref.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/text/Font.h"
#include "engine/text/Label.h"

namespace ScriptCheck {

namespace {

using TextBoxes::Box;

// What one layout gave, copied out of the label so that it stays valid after the label is gone.
struct Measured {
    engine::Size size;
    int lines = 0;
    std::u32string missing;
};

// Width and line rules are set before the text, and the height is passed as 0 because the
// resulting height is what callers compare with the room they have. The label is not released
// here; checkTextFit drains the pool when it returns.
std::optional<Measured> measure(const std::string& text, const Box& box) {
    engine::Label* label = engine::Label::createWithTTF("", TextBoxes::kFont, box.fontSize);
    if (!label) return std::nullopt;
    label->setDimensions(box.width, 0);
    if (box.lineHeight > 0) label->setLineHeight(box.lineHeight);
    label->setLineBreakWithoutSpace(box.breakWithoutSpace);
    label->setString(text);
    return Measured{label->getContentSize(), label->getLineCount(), label->getMissingCharacters()};
}

// A file that is absent or empty and one whose size can't be probed both give nullopt, so callers
// report either as a missing picture.
std::optional<engine::Size> pictureSize(const std::string& name) {
    std::string bytes = engine::FileUtils::getInstance()->getStringFromFile(name);
    int width = 0, height = 0;
    if (bytes.empty() || !engine::Image::probeSize(bytes, width, height)) return std::nullopt;
    return engine::Size(static_cast<float>(width), static_cast<float>(height));
}

// The show-all screen every box is laid out on.
const engine::Size& designSize() { return AppDelegate::identity().designSize; }

// Rounds to whole units for messages only. Comparisons use the unrounded floats, so an overflow of
// 0.3 is still a fault although its message says 0.
std::string number(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.0f", value);
    return text;
}

// Appends to the caller's vector through a reference, so that vector must outlive the checker.
class FitChecker {
public:
    explicit FitChecker(std::vector<Fault>& faults) : faults_(faults) {}

    // Measures `text` in `box`; reports characters no font has. nullopt when the font is unusable.
    std::optional<Measured> take(const std::string& text, const Box& box, int comment, int option,
                                 const std::string& what) {
        std::optional<Measured> measured = measure(text, box);
        if (!measured) {
            faults_.push_back({FaultKind::MissingGlyph, comment, option, std::string("font ") + TextBoxes::kFont + " unusable"});
            return std::nullopt;
        }
        // A missing character doesn't stop the check: the measurement is still returned, so the
        // same text can also be reported as too long.
        if (!measured->missing.empty()) {
            faults_.push_back({FaultKind::MissingGlyph, comment, option, what + ": " + engine::encodeUtf8(measured->missing)});
        }
        return measured;
    }

    void tooLong(int comment, int option, const std::string& message) {
        faults_.push_back({FaultKind::TextTooLong, comment, option, message});
    }

    void pictureMissing(const std::string& name) {
        faults_.push_back({FaultKind::PictureMissing, -1, -1, name});
    }

private:
    std::vector<Fault>& faults_;
};

}  // namespace

ArtSizes readArtSizes(int charaId) {
    ArtSizes art;
    art.balloonLeft = pictureSize("play_fukidashi_left.png");
    art.balloonCenter = pictureSize("play_fukidashi_center.png");
    art.balloonRight = pictureSize("play_fukidashi_right.png");
    art.titleFrame = pictureSize("sd_title_frame.png");
    art.endingCard = pictureSize("ending_bg.png");
    // The order must stay S, A, B: checkTextFit reads endingPicture with the index of its own
    // grades array.
    const char* grades[] = {"s", "a", "b"};
    for (int g = 0; g < 3; ++g) {
        art.endingPicture[g] = pictureSize("chara_" + std::to_string(charaId) + "_ending_" + grades[g] + ".png");
    }
    return art;
}

std::vector<Fault> checkTextFit(const Contrio& stage, const std::vector<Present>& presents, const ArtSizes& art) {
    std::vector<Fault> faults;
    FitChecker fit(faults);

    // Lines: the counterpart speaks from the centre balloon; reporters from the
    // left or right one, or the centre one in a one-on-one stage.
    struct Balloon {
        const char* picture;
        // Points into `art` instead of copying, hence the double dereference further down: one for
        // the pointer, one for the optional.
        const std::optional<engine::Size>* size;
    };
    const Balloon left{"play_fukidashi_left.png", &art.balloonLeft};
    const Balloon center{"play_fukidashi_center.png", &art.balloonCenter};
    const Balloon right{"play_fukidashi_right.png", &art.balloonRight};
    // Reported once per stage here, so the loops below can skip a missing balloon silently.
    for (const Balloon* balloon : {&left, &center, &right}) {
        if (!*balloon->size) fit.pictureMissing(balloon->picture);
    }
    for (int c = 0; c < static_cast<int>(stage.comments.size()); ++c) {
        const Comment& comment = stage.comments[c];
        std::vector<const Balloon*> balloons;
        if (comment.charaTalk || stage.isTaiman) {
            balloons = {&center};
        } else {
            // Which side a reporter speaks from is not decided here, so the line has to fit both
            // balloons and can give a fault for each.
            balloons = {&left, &right};
        }
        // Missing characters are the same in every balloon: report them once.
        fit.take(comment.text, Box{TextBoxes::kBalloonFontSize, 0, TextBoxes::kBalloonLineHeight, false}, c, -1, "line");
        for (const Balloon* balloon : balloons) {
            if (!*balloon->size) continue;
            const engine::Size& picture = **balloon->size;
            // Calls measure directly, not take, which would report the same missing characters
            // once more per balloon.
            auto measured = measure(comment.text, TextBoxes::balloon(picture.width));
            if (!measured) continue;
            float room = TextBoxes::balloonTextRoom(picture.height);
            if (measured->size.height > room) {
                fit.tooLong(c, -1, std::string(balloon->picture) + ": " + std::to_string(measured->lines) +
                                       " lines, " + number(measured->size.height) + " high, room " + number(room));
            }
        }
        // Answers are spoken again in the centre balloon after they are chosen.
        for (int k = 0; k < static_cast<int>(comment.options.size()); ++k) {
            const std::string& text = comment.options[k].text;
            auto measured = fit.take(text, TextBoxes::kCard, c, k, "answer");
            // The margin counts twice, above and below the text. A text that fills the remaining
            // height exactly still passes.
            if (measured && measured->size.height > TextBoxes::kCardHeight - 2 * TextBoxes::kCardMargin) {
                fit.tooLong(c, k, "answer card: " + std::to_string(measured->lines) + " lines");
            }
            // A second layout is needed because the balloon has its own width and room: an answer
            // can fit its card and still overflow here, or fail both and give two faults.
            if (art.balloonCenter) {
                const engine::Size& picture = *art.balloonCenter;
                auto spoken = measure(text, TextBoxes::balloon(picture.width));
                float room = TextBoxes::balloonTextRoom(picture.height);
                if (spoken && spoken->size.height > room) {
                    fit.tooLong(c, k, "answer in play_fukidashi_center.png: " + std::to_string(spoken->lines) + " lines");
                }
            }
        }
    }

    // The intro types the title on one line across the screen.
    if (auto intro = fit.take(stage.title, TextBoxes::kIntroTitle, -1, -1, "title")) {
        if (intro->size.width > designSize().width - TextBoxes::kIntroTitleMargin) {
            fit.tooLong(-1, -1, "title on the intro card: " + number(intro->size.width) + " wide");
        }
    }
    // The plate title and the description both take their room from this picture's width, so
    // without it neither can be measured.
    if (!art.titleFrame) {
        fit.pictureMissing("sd_title_frame.png");
    } else {
        float plateWidth = art.titleFrame->width;
        if (auto plate = measure(stage.title, TextBoxes::kPlateTitle);
            plate && plate->size.width > plateWidth - TextBoxes::kPlateTitleMargin) {
            fit.tooLong(-1, -1, "title on the title plate: " + number(plate->size.width) + " wide, plate " +
                                    number(plateWidth));
        }
        // Judged by line count, not height: the limit is kDescriptionLines.
        if (auto text = fit.take(stage.text, TextBoxes::description(plateWidth), -1, -1, "description");
            text && text->lines > TextBoxes::kDescriptionLines) {
            fit.tooLong(-1, -1, "description: " + std::to_string(text->lines) + " lines");
        }
    }

    // The ending card: picture at the top, the ending text under it, the
    // present line near the bottom edge; the text must not run into it.
    if (!art.endingCard) {
        // Every ending text wraps to the card's width, so nothing below can be measured without
        // it. The pool is drained on this way out too.
        fit.pictureMissing("ending_bg.png");
        engine::AutoreleasePool::drain();
        return faults;
    }
    const engine::Size card = *art.endingCard;
    const ContrioGrade grades[] = {ContrioGrade::S, ContrioGrade::A, ContrioGrade::B};
    for (int g = 0; g < 3; ++g) {
        std::string letter = Const::convertContrioGradeToString(grades[g]);
        auto found = stage.result.find(grades[g]);
        // A grade with no ending text or no present is measured as an empty string, which keeps
        // `presents` from being read past its end.
        std::string presentName = g < static_cast<int>(presents.size()) ? presents[g].name : "";
        auto text = fit.take(found == stage.result.end() ? "" : found->second, TextBoxes::endingText(card.width), -1,
                             -1, "ending " + letter);
        auto present = fit.take(TextBoxes::presentLine(presentName), TextBoxes::endingPresent(card.width), -1, -1,
                                "present " + letter);
        // Tested after both takes, so missing characters are reported even when the picture is
        // absent.
        if (!art.endingPicture[g]) {
            fit.pictureMissing("chara_" + std::to_string(stage.charaId) + "_ending_" + letter + ".png");
            continue;
        }
        if (!text || !present) continue;
        float textBottom = card.height - art.endingPicture[g]->height - TextBoxes::kEndingPictureTop -
                           TextBoxes::kEndingTextGap - text->size.height;
        float presentTop = 1.5f * present->size.height + TextBoxes::kEndingPresentBottom;
        if (textBottom < presentTop) {
            fit.tooLong(-1, -1, "ending " + letter + " runs " + number(presentTop - textBottom) +
                                    " into the present line");
        }
    }
    engine::AutoreleasePool::drain();
    return faults;
}

// Looks only at the fullest stack of each question, since card height is fixed and the text plays
// no part.
std::vector<Fault> checkCardStacks(const Contrio& stage, const StageReport& report) {
    std::vector<Fault> faults;
    for (const auto& [c, stacks] : report.cardStacks) {
        if (c < 0 || c >= static_cast<int>(stage.comments.size())) continue;
        size_t most = 0;
        for (const std::vector<int>& stack : stacks) most = std::max(most, stack.size());
        // The top card is the highest; its footprint sits inside it.
        const int count = static_cast<int>(most);
        // A question that offers nothing has no top card, and the index count - 1 below would be
        // -1.
        if (count == 0) continue;
        const float screenHeight = designSize().height;
        // The card's centre plus half its height gives its upper edge. With example values of
        // screen 1000, drop 300, offset 250 and card height 120, that is 1000 - 300 + 250 + 60 =
        // 1010, or 10 above the screen.
        float top = screenHeight - TextBoxes::kCardStackDrop + TextBoxes::cardOffsetY(count, count - 1, screenHeight) +
                    TextBoxes::kCardHeight / 2;
        if (top > designSize().height) {
            faults.push_back({FaultKind::CardOffScreen, c, -1,
                              "the top card of " + std::to_string(count) + " reaches " +
                                  number(top - designSize().height) + " above the screen"});
        }
    }
    return faults;
}

}  // namespace ScriptCheck
