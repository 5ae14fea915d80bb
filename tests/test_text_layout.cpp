// Text layout of labels without a GPU: wrapping rules, alignment, box sizes,
// letters, and glyphs that come from the fallback font.
#include <gtest/gtest.h>

#include <string>

#include "engine/base/Ref.h"
#include "engine/platform/FileUtils.h"
#include "engine/text/Font.h"
#include "engine/text/Label.h"
#include "engine/text/TextLayout.h"

namespace {

using namespace engine;

constexpr const char* kGameFont = "rounded-mplus-1m-bold.ttf";
constexpr const char* kLatinFallback = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

class TextLayoutTest : public ::testing::Test {
protected:
    // FileUtils and FontCache are shared by the whole process, so whatever another test left there
    // would still apply. Search paths are cleared before the fonts folder is added, and the
    // fallback list is emptied so that glyphs come from the game font alone until a test says
    // otherwise.
    void SetUp() override {
        auto* files = FileUtils::getInstance();
        files->clearSearchPaths();
        files->setAssetRoot(CONTRIO_RESOURCES_DIR);
        files->addSearchPath("fonts");
        FontCache::shared().setFallbackFonts({});
        font = FontCache::shared().get(kGameFont, 30);
        // A fatal failure in SetUp makes gtest skip the test body, so the tests can use font
        // without checking it again.
        ASSERT_NE(font, nullptr);
    }
    // No frame runs here, so the labels' creation references are dropped by hand.
    void TearDown() override { AutoreleasePool::drain(); }

    // The lines of a layout as strings, for readable expectations.
    static std::vector<std::u32string> lines(const TextLayout& layout) {
        // One string per laid-out line from the start, so a line without letters appears as an
        // empty string instead of shifting the ones after it.
        std::vector<std::u32string> out(layout.lineCount);
        for (const LaidOutLetter& letter : layout.letters) {
            // A newline has its own entry among the letters, but the expectations list visible
            // text, so it is left out here.
            if (letter.codepoint != U'\n') out[letter.line].push_back(letter.codepoint);
        }
        // Blanks at the edges are trimmed because the expectations do not fix which line keeps the
        // space at a break. Spaces inside a line stay and are compared.
        for (auto& line : out) {
            while (!line.empty() && line.back() == U' ') line.pop_back();
            while (!line.empty() && line.front() == U' ') line.erase(line.begin());
        }
        return out;
    }

    // Lays the text out with default options and takes the resulting width, so boxes and positions
    // are derived from the font's own metrics and not from fixed numbers.
    float width(const std::u32string& text) {
        return layoutText(font.get(), text, {}).contentSize.width;
    }

    std::shared_ptr<SizedFont> font;
};

TEST_F(TextLayoutTest, WrapsAtSpacesBetweenCjkAndAnywhereWhenAsked) {
    struct Row {
        std::u32string text;
        std::u32string fitsOneLine;  // the box is exactly as wide as this
        bool breakWithoutSpace;
        std::vector<std::u32string> expected;
    };
    const std::vector<Row> rows = {
        {U"abc defg hij", U"abc defg", false, {U"abc defg", U"hij"}},
        // A word never splits while a space can take the break.
        {U"ab cdefgh", U"cdefgh", false, {U"ab", U"cdefgh"}},
        // Between Chinese characters any place will do.
        {U"首页选择关卡详情", U"首页选择", false, {U"首页选择", U"关卡详情"}},
        // The switch lets Latin words break too.
        {U"abcdefgh", U"abcde", true, {U"abcde", U"fgh"}},
        // Closing marks never begin a line: the character before them moves down with them.
        {U"首页选择，关卡", U"首页选择", false, {U"首页选", U"择，关卡"}},
        {U"首页\n选择", U"首页选择关卡", false, {U"首页", U"选择"}},
        // No paragraph ends on one lone character: the line before hands one down.
        {U"新闻发布会。", U"新闻发布", false, {U"新闻发", U"布会。"}},
        {U"新闻发布会\n好", U"新闻发布", false, {U"新闻发", U"布会", U"好"}},
        // Not when the line before would keep a single one.
        {U"首页", U"首", false, {U"首", U"页"}},
    };
    for (const Row& row : rows) {
        TextLayoutOptions options;
        // The half unit keeps rounding from pushing out text that is exactly as wide as the box.
        options.maxLineWidth = width(row.fitsOneLine) + 0.5f;
        options.breakWithoutSpace = row.breakWithoutSpace;
        TextLayout layout = layoutText(font.get(), row.text, options);
        // The loop takes rows by reference, so the address minus the start of the vector is the
        // row's index; a copy would break this.
        EXPECT_EQ(lines(layout), row.expected) << "row " << (&row - rows.data());
        // With a maximum width set, the box takes that width, even where the longest line is
        // shorter.
        EXPECT_FLOAT_EQ(layout.contentSize.width, options.maxLineWidth);
    }
}

TEST_F(TextLayoutTest, BoxHeightFollowsLinesUnlessFixedAndAlignmentPlacesThem) {
    TextLayoutOptions options;
    // Two characters fit on a line, so the six below make three lines, and 3 x 40 gives the height
    // of 120.
    options.maxLineWidth = width(U"首页") + 0.5f;
    options.lineHeight = 40;
    TextLayout auto3 = layoutText(font.get(), U"首页选择关卡", options);
    EXPECT_EQ(auto3.lineCount, 3);
    EXPECT_FLOAT_EQ(auto3.contentSize.height, 120);
    // Baselines step down by the line height.
    EXPECT_FLOAT_EQ(auto3.letters[0].penOrigin.y - auto3.letters[2].penOrigin.y, 40);

    struct Row {
        TextHAlignment h;
        TextVAlignment v;
        float expectedX;  // of the single letter's pen
        float expectedBaselineFromTop;
    };
    // Drops the width and line height of the first half, so the rows below start from defaults
    // plus what is set here.
    options = {};
    options.maxLineWidth = 200;
    options.boxHeight = 100;
    options.lineHeight = 40;
    const float glyphWidth = width(U"页");
    // Distance from the top of a line to its baseline, with the glyph's height centred in the
    // line. The descender counts as negative: an ascender of 26 and a descender of -6 would give
    // (40 - 32) / 2 + 26 = 30.
    const float inLine = (40 - (font->ascender() - font->descender())) / 2 + font->ascender();
    // One line of 40 in a box of 100 leaves 60 free, so Center moves the baseline down by 30 and
    // Bottom by 60. Across, the free space is 200 minus the glyph's width.
    const std::vector<Row> rows = {
        {TextHAlignment::Left, TextVAlignment::Top, 0, inLine},
        {TextHAlignment::Center, TextVAlignment::Center, (200 - glyphWidth) / 2, 30 + inLine},
        {TextHAlignment::Right, TextVAlignment::Bottom, 200 - glyphWidth, 60 + inLine},
    };
    for (const Row& row : rows) {
        options.hAlignment = row.h;
        options.vAlignment = row.v;
        TextLayout layout = layoutText(font.get(), U"页", options);
        EXPECT_NEAR(layout.letters[0].penOrigin.x, row.expectedX, 0.01);
        // Pen positions count upwards from the bottom of the box, so subtracting from its height
        // of 100 gives the distance from the top.
        EXPECT_NEAR(100 - layout.letters[0].penOrigin.y, row.expectedBaselineFromTop, 0.01);
        EXPECT_EQ(layout.contentSize, Size(200, 100));
    }
}

TEST_F(TextLayoutTest, LabelLettersAreNodesExceptBlanks) {
    Label* label = Label::createWithTTF("scene 07", kGameFont, 40);
    ASSERT_NE(label, nullptr);
    label->retain();
    // Indices run from 0 to 7: the blank is at 5, the digit 7 at 7, and 8 is already past the end.
    EXPECT_EQ(label->getStringLength(), 8);
    EXPECT_EQ(label->getLetter(5), nullptr) << "a blank has nothing to colour";
    Node* seven = label->getLetter(7);
    ASSERT_NE(seven, nullptr);
    EXPECT_EQ(label->getLetter(7), seven) << "asking again gives the same node";
    EXPECT_EQ(label->getLetter(8), nullptr);
    // The digit's node sits on its glyph, inside the label's box.
    EXPECT_GT(seven->getPositionX(), label->getContentSize().width / 2);
    EXPECT_LE(seven->getPositionX(), label->getContentSize().width);
    label->setString("scene 08");
    // The label has let go of the node behind seven by now, so that pointer must not be used from
    // here on.
    EXPECT_EQ(label->getChildrenCount(), 0u) << "a new text drops the old letters";
    label->release();
}

TEST_F(TextLayoutTest, MissingGlyphsComeFromTheFallbackFont) {
    Label* label = Label::createWithTTF("Ωx", kGameFont, 30);
    ASSERT_NE(label, nullptr);
    label->retain();
    // The rest proves nothing if the game font has this glyph, hence an assertion that ends the
    // test.
    ASSERT_EQ(label->getMissingCharacters(), U"Ω") << "the game font is expected to lack Omega";
    label->release();

    FontCache::shared().setFallbackFonts({kLatinFallback});
    Label* withFallback = Label::createWithTTF("Ωx", kGameFont, 30);
    ASSERT_NE(withFallback, nullptr);
    withFallback->retain();
    EXPECT_TRUE(withFallback->getMissingCharacters().empty());
    EXPECT_TRUE(withFallback->getLayout().letters[0].drawable());
    // Different faces show that the fallback served the missing glyph alone and that x still comes
    // from the game font.
    EXPECT_NE(withFallback->getLayout().letters[0].glyph->face, withFallback->getLayout().letters[1].glyph->face);
    withFallback->release();
    FontCache::shared().setFallbackFonts({});
}

TEST_F(TextLayoutTest, LabelsKeepTheirFontWhenTheCacheIsCleared) {
    Label* label = Label::createWithTTF("首页", kGameFont, 30);
    ASSERT_NE(label, nullptr);
    label->retain();
    const float before = label->getContentSize().width;
    FontCache::shared().clear();
    FontCache::shared().setFallbackFonts({});
    // Needs the font again after the cache has dropped it. The text is doubled, so the width
    // should double too, give or take a unit of rounding.
    label->setString("首页首页");
    EXPECT_NEAR(label->getContentSize().width, 2 * before, 1.0f);
    label->release();
}

TEST_F(TextLayoutTest, GlyphMemoryIsBoundedWhateverTheText) {
    // Code points no font has share the one missing glyph.
    std::u32string unknown;
    // The range ends below 0xFEA60, inside a private use plane, where no standard characters are
    // assigned.
    for (char32_t c = 0xF0000; c < 0xF0000 + 60000; ++c) unknown.push_back(c);
    // The atlas is shared and its count runs on across tests, so the difference is what matters.
    // It may be 0 when the missing glyph was drawn earlier.
    const unsigned rasterisedBefore = GlyphAtlas::shared().rasterisedCount();
    layoutText(font.get(), unknown, {});
    EXPECT_LE(GlyphAtlas::shared().rasterisedCount() - rasterisedBefore, 1u);

    // Real glyphs far beyond the atlas: its pages are reused, and an evicted
    // glyph comes back with the same metrics when it is drawn again.
    std::shared_ptr<SizedFont> large = FontCache::shared().get(kGameFont, 160);
    ASSERT_NE(large, nullptr);
    const Glyph& first = large->glyph(U'首');
    // A copy taken before the eviction, to compare with the glyph behind the reference after it
    // has been brought back.
    const Glyph firstAsLaidOut = first;
    std::u32string many;
    for (char32_t c = 0x4E00; c < 0x9FFF && many.size() < 2500; ++c) {
        // Characters the font lacks would share one glyph and leave the atlas unfilled.
        if (large->hasGlyph(c)) many.push_back(c);
    }
    layoutText(large.get(), many, {});
    EXPECT_EQ(GlyphAtlas::shared().pageCount(), GlyphAtlas::kMaxPages);
    EXPECT_FALSE(GlyphAtlas::shared().isResident(first));
    EXPECT_TRUE(large->makeResident(first));
    EXPECT_TRUE(GlyphAtlas::shared().isResident(first));
    EXPECT_EQ(first.width, firstAsLaidOut.width);
    EXPECT_EQ(first.advance, firstAsLaidOut.advance);
}

TEST(Utf8, IllFormedSequencesBecomeOneReplacementPerByte) {
    struct Case { const char* name; std::string bytes; std::u32string decoded; };
    // For the first row, E9 A6 96 carries the bits 9, 26 and 16 in hex, which join to U+9996. The
    // stray continuation splits its literal because a hex escape would take the following a as one
    // more digit.
    const std::vector<Case> cases = {
        {"three-byte", "a\xE9\xA6\x96", U"a首"},
        {"four-byte", "\xF0\x9F\x98\x80", U"\U0001F600"},
        {"largest", "\xF4\x8F\xBF\xBF", U"\U0010FFFF"},
        {"truncated", "a\xE9\xA6", U"a\uFFFD\uFFFD"},
        {"never a lead", "\xFF", U"\uFFFD"},
        {"stray continuation", "\x80" "a", U"\uFFFDa"},
        {"overlong two-byte", "\xC0\xAF", U"\uFFFD\uFFFD"},
        {"overlong three-byte", "\xE0\x80\xAF", U"\uFFFD\uFFFD\uFFFD"},
        {"overlong four-byte", "\xF0\x80\x80\xAF", U"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"surrogate", "\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},
        {"above U+10FFFF", "\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"five-byte form", "\xF8\x88\x80\x80\x80", std::u32string(5, U'\uFFFD')},
    };
    for (const auto& c : cases) EXPECT_EQ(decodeUtf8(c.bytes), c.decoded) << c.name;
}

TEST(Utf8, EncodingRoundTripsEveryLengthAndReplacesWhatIsNoCodePoint) {
    // Takes 1, 2, 3, 4 and 4 bytes in turn, ending on the highest code point there is.
    const std::u32string wellFormed = U"a\u00E9\u9996\U0001F600\U0010FFFF";
    EXPECT_EQ(decodeUtf8(encodeUtf8(wellFormed)), wellFormed);
    EXPECT_EQ(encodeUtf8(U"\u9996"), "\xE9\xA6\x96");
    // A surrogate and the first value past the range, given as numbers because a character escape
    // cannot name them.
    const std::u32string notCodePoints = {0xD800, 0x110000};
    EXPECT_EQ(encodeUtf8(notCodePoints), encodeUtf8(U"\uFFFD\uFFFD"));
}

}  // namespace
