#include "TextFit.h"

#include <cstdio>

#include "engine/base/Ref.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/text/Label.h"

namespace ScriptCheck {

namespace {

constexpr const char* kFont = "rounded-mplus-1m-bold.ttf";
constexpr float kVisibleWidth = 640;

// Label settings of one kind of text box, as the showing code sets them.
struct Box {
    float fontSize;
    float width;       // 0: one line, as wide as the text
    float lineHeight;  // 0: the font's own
    bool breakAnywhere;
};

// The balloon: font 30, wrapped to the picture width - 50, 40 from line to line.
// The text block is centred 12 above the picture's middle; it must stay 20
// inside the top edge, which leaves the tail clear at the bottom.
constexpr float kBalloonFont = 30, kBalloonLine = 40, kBalloonSideMargin = 50, kBalloonTopMargin = 20, kBalloonLift = 12;
// The answer card is 600 x 216 with a 510-wide text; 20 stays free above and below.
constexpr float kCardWidth = 510, kCardHeight = 216, kCardMargin = 20;
// The stage description under the title plate holds three lines.
constexpr int kDescriptionLines = 3;

struct Measured {
    engine::Size size;
    int lines = 0;
    std::u32string missing;
};

std::optional<Measured> measure(const std::string& text, const Box& box) {
    engine::Label* label = engine::Label::createWithTTF("", kFont, box.fontSize);
    if (!label) return std::nullopt;
    label->setDimensions(box.width, 0);
    if (box.lineHeight > 0) label->setLineHeight(box.lineHeight);
    label->setLineBreakWithoutSpace(box.breakAnywhere);
    label->setString(text);
    return Measured{label->getContentSize(), label->getLineCount(), label->getMissingCharacters()};
}

std::optional<engine::Size> pictureSize(const std::string& name) {
    std::string bytes = engine::FileUtils::getInstance()->getStringFromFile(name);
    int width = 0, height = 0;
    if (bytes.empty() || !engine::Image::probeSize(bytes, width, height)) return std::nullopt;
    return engine::Size(static_cast<float>(width), static_cast<float>(height));
}

std::string utf8(const std::u32string& text) {
    std::string out;
    for (char32_t c : text) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::string number(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.0f", value);
    return text;
}

class FitChecker {
public:
    explicit FitChecker(std::vector<Fault>& faults) : faults_(faults) {}

    // Measures `text` in `box`; reports characters no font has. nullopt when the font is unusable.
    std::optional<Measured> take(const std::string& text, const Box& box, int comment, int option,
                                 const std::string& what) {
        std::optional<Measured> measured = measure(text, box);
        if (!measured) {
            faults_.push_back({FaultKind::MissingGlyph, comment, option, std::string("font ") + kFont + " unusable"});
            return std::nullopt;
        }
        if (!measured->missing.empty()) {
            faults_.push_back({FaultKind::MissingGlyph, comment, option, what + ": " + utf8(measured->missing)});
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
        const std::optional<engine::Size>* size;
    };
    const Balloon left{"play_fukidashi_left.png", &art.balloonLeft};
    const Balloon center{"play_fukidashi_center.png", &art.balloonCenter};
    const Balloon right{"play_fukidashi_right.png", &art.balloonRight};
    for (const Balloon* balloon : {&left, &center, &right}) {
        if (!*balloon->size) fit.pictureMissing(balloon->picture);
    }
    for (int c = 0; c < static_cast<int>(stage.comments.size()); ++c) {
        const Comment& comment = stage.comments[c];
        std::vector<const Balloon*> balloons;
        if (comment.charaTalk || stage.isTaiman) {
            balloons = {&center};
        } else {
            balloons = {&left, &right};
        }
        // Missing characters are the same in every balloon: report them once.
        fit.take(comment.text, Box{kBalloonFont, 0, kBalloonLine, false}, c, -1, "line");
        for (const Balloon* balloon : balloons) {
            if (!*balloon->size) continue;
            const engine::Size& picture = **balloon->size;
            auto measured = measure(comment.text, Box{kBalloonFont, picture.width - kBalloonSideMargin, kBalloonLine, false});
            if (!measured) continue;
            float room = 2 * (picture.height / 2 - kBalloonLift - kBalloonTopMargin);
            if (measured->size.height > room) {
                fit.tooLong(c, -1, std::string(balloon->picture) + ": " + std::to_string(measured->lines) +
                                       " lines, " + number(measured->size.height) + " high, room " + number(room));
            }
        }
        // Answers are spoken again in the centre balloon after they are chosen.
        for (int k = 0; k < static_cast<int>(comment.options.size()); ++k) {
            const std::string& text = comment.options[k].text;
            auto measured = fit.take(text, Box{kBalloonFont, kCardWidth, kBalloonLine, false}, c, k, "answer");
            if (measured && measured->size.height > kCardHeight - 2 * kCardMargin) {
                fit.tooLong(c, k, "answer card: " + std::to_string(measured->lines) + " lines");
            }
            if (art.balloonCenter) {
                const engine::Size& picture = *art.balloonCenter;
                auto spoken = measure(text, Box{kBalloonFont, picture.width - kBalloonSideMargin, kBalloonLine, false});
                float room = 2 * (picture.height / 2 - kBalloonLift - kBalloonTopMargin);
                if (spoken && spoken->size.height > room) {
                    fit.tooLong(c, k, "answer in play_fukidashi_center.png: " + std::to_string(spoken->lines) + " lines");
                }
            }
        }
    }

    // The intro types the title in size 40 on one line across the screen.
    if (auto intro = fit.take(stage.title, Box{40, 0, 0, false}, -1, -1, "title")) {
        if (intro->size.width > kVisibleWidth - 40) {
            fit.tooLong(-1, -1, "title on the intro card: " + number(intro->size.width) + " wide");
        }
    }
    if (!art.titleFrame) {
        fit.pictureMissing("sd_title_frame.png");
    } else {
        float plateWidth = art.titleFrame->width;
        if (auto plate = measure(stage.title, Box{30, 0, 0, false}); plate && plate->size.width > plateWidth - 20) {
            fit.tooLong(-1, -1, "title on the title plate: " + number(plate->size.width) + " wide, plate " +
                                    number(plateWidth));
        }
        if (auto text = fit.take(stage.text, Box{25, plateWidth, 38, true}, -1, -1, "description");
            text && text->lines > kDescriptionLines) {
            fit.tooLong(-1, -1, "description: " + std::to_string(text->lines) + " lines");
        }
    }

    // The ending card: picture at the top, the ending text under it, the
    // present line near the bottom edge; the text must not run into it.
    if (!art.endingCard) {
        fit.pictureMissing("ending_bg.png");
        engine::AutoreleasePool::drain();
        return faults;
    }
    const engine::Size card = *art.endingCard;
    const ContrioGrade grades[] = {ContrioGrade::S, ContrioGrade::A, ContrioGrade::B};
    for (int g = 0; g < 3; ++g) {
        std::string letter = Const::convertContrioGradeToString(grades[g]);
        auto found = stage.result.find(grades[g]);
        std::string presentName = g < static_cast<int>(presents.size()) ? presents[g].name : "";
        auto text = fit.take(found == stage.result.end() ? "" : found->second, Box{25, card.width - 40, 32, false}, -1,
                             -1, "ending " + letter);
        auto present = fit.take("见面会场收到了「" + presentName + "」。", Box{23, card.width - 40, 0, false}, -1, -1,
                                "present " + letter);
        if (!art.endingPicture[g]) {
            fit.pictureMissing("chara_" + std::to_string(stage.charaId) + "_ending_" + letter + ".png");
            continue;
        }
        if (!text || !present) continue;
        float textBottom = card.height - art.endingPicture[g]->height - 10 - 17 - text->size.height;
        float presentTop = 1.5f * present->size.height + 10;
        if (textBottom < presentTop) {
            fit.tooLong(-1, -1, "ending " + letter + " runs " + number(presentTop - textBottom) +
                                    " into the present line");
        }
    }
    engine::AutoreleasePool::drain();
    return faults;
}

}  // namespace ScriptCheck
