/*
 * Places text in two passes. The first walks the characters with a pen, decides where lines end
 * and stores x positions relative to each line; the second knows the number and widths of the
 * lines, and turns those positions into box coordinates with y pointing up. The pen, the start of
 * the open line and the last possible break are shared by the helper lambdas, so the order in
 * which a line is closed and the next one restarted matters.
 */
#include "engine/text/TextLayout.h"

#include <algorithm>

namespace engine {

namespace {

bool isSpace(char32_t c) { return c == U' ' || c == U'\t' || c == 0x3000; }

bool isCjk(char32_t c) {
    // Kana and Chinese ideographs lie in the first range and Hangul syllables in the second, so
    // Korean text can also wrap inside a word.
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FFFF);
}

// Characters that must not begin a line (closing marks). A switch: the
// compiler makes it a jump table or a short search instead of a scan.
bool isClosing(char32_t c) {
    switch (c) {
    case U',': case U'.': case U'!': case U'?': case U';': case U':': case U')': case U']': case U'}':
    case U'%': case U'\'': case U'"':
    case U'、': case U'。': case U'，': case U'．': case U'！': case U'？': case U'；': case U'：':
    case U'」': case U'』': case U'）': case U'》': case U'〉': case U'】': case U'〕': case U'”': case U'’':
    case U'…': case U'—': case U'～': case U'·': case U'ー':
        return true;
    default:
        return false;
    }
}

// Characters that must not end a line (opening marks).
bool isOpening(char32_t c) {
    switch (c) {
    case U'(': case U'[': case U'{': case U'「': case U'『': case U'（': case U'《': case U'〈': case U'【':
    case U'〔': case U'“': case U'‘':
        return true;
    default:
        return false;
    }
}

}  // namespace

bool isBreakOpportunity(char32_t before, char32_t after, bool breakWithoutSpace) {
    // The bans on closing and opening marks come first, so they hold even after a space and with
    // breakWithoutSpace set. For example, there is no break between a space and a comma.
    if (isClosing(after) || isOpening(before)) return false;
    if (isSpace(before)) return true;
    if (breakWithoutSpace) return true;
    return isCjk(before) || isCjk(after);
}

TextLayout layoutText(SizedFont* font, const std::u32string& text, const TextLayoutOptions& options) {
    TextLayout layout;
    if (!font) return layout;
    layout.letters.resize(text.size());

    // Pass 1: assign lines and x positions.
    struct Line {
        size_t begin, end;  // letter range
        float width;        // without trailing blanks
    };
    std::vector<Line> lines;
    size_t lineBegin = 0;
    float pen = 0;
    size_t lastBreak = 0;  // letter index a new line may start at; 0 = none yet in this line
    auto closeLine = [&](size_t end) {
        float width = 0;
        for (size_t k = lineBegin; k < end; ++k) {
            const LaidOutLetter& letter = layout.letters[k];
            // Blanks are left out, so trailing spaces do not push centred or right-aligned text
            // off its place. A line with nothing visible has width 0.
            if (!isSpace(letter.codepoint) && letter.codepoint != U'\n' && letter.glyph) {
                width = std::max(width, letter.penOrigin.x + letter.glyph->advance);
            }
        }
        lines.push_back({lineBegin, end, width});
    };
    // Lays letters [from, to) out again from the start of a new line.
    auto restartLine = [&](size_t from, size_t to) {
        lineBegin = from;
        pen = 0;
        lastBreak = 0;
        for (size_t k = from; k < to; ++k) {
            LaidOutLetter& letter = layout.letters[k];
            // Blanks at the start of the new line take no width as long as the pen has not moved.
            // Kerning is not applied in this replay.
            bool leadingBlank = isSpace(letter.codepoint) && pen == 0;
            letter.penOrigin.x = pen;
            if (!leadingBlank) pen += letter.glyph->advance;
            if (k > from && isBreakOpportunity(text[k - 1], text[k], options.breakWithoutSpace)) lastBreak = k;
        }
    };

    // A paragraph that wrapped does not end on a line of one character and its
    // closing marks: the line before hands its last character down, when that
    // line keeps two and the last line still fits.
    auto avoidOrphan = [&](size_t end) {
        // Equal only after a wrap: a newline is skipped between lines, so the first line of a
        // paragraph starts one past the end of the line before it.
        if (options.maxLineWidth <= 0 || lines.empty() || lines.back().end != lineBegin) return;
        size_t body = 0;
        for (size_t k = lineBegin; k < end; ++k) body += !isSpace(text[k]) && !isClosing(text[k]);
        if (body != 1) return;
        const Line before = lines.back();
        size_t breakAt = lineBegin - 1;
        while (breakAt > before.begin + 1 &&
               !isBreakOpportunity(text[breakAt - 1], text[breakAt], options.breakWithoutSpace)) {
            --breakAt;
        }
        if (breakAt <= before.begin + 1) return;
        const size_t orphanBegin = lineBegin;
        restartLine(breakAt, end);
        // The trial layout was too wide, so the last line is put back as it was.
        if (pen > options.maxLineWidth) {
            restartLine(orphanBegin, end);
            return;
        }
        lines.pop_back();
        // closeLine measures from lineBegin, so the shortened line is replayed first; the second
        // replay then leaves the last line open for the caller to close.
        restartLine(before.begin, breakAt);
        closeLine(breakAt);
        restartLine(breakAt, end);
    };

    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        LaidOutLetter& letter = layout.letters[i];
        letter.codepoint = c;
        if (c == U'\n') {
            avoidOrphan(i);
            closeLine(i);
            restartLine(i + 1, i + 1);
            continue;
        }
        letter.glyph = &font->glyph(c);
        if (i > lineBegin && isBreakOpportunity(text[i - 1], c, options.breakWithoutSpace)) lastBreak = i;
        float kern = i > lineBegin ? font->kerning(text[i - 1], c) : 0;
        bool leadingBlank = isSpace(c) && i == lineBegin;
        float advance = leadingBlank ? 0 : letter.glyph->advance;
        // Blanks may hang over the edge without wrapping, and the first character of a line stays
        // even when it is wider than the box, so a line is not closed empty here.
        bool overflows = options.maxLineWidth > 0 && i > lineBegin && !isSpace(c) &&
                         pen + kern + advance > options.maxLineWidth;
        if (overflows) {
            // Without a break in this line the word is cut before the current character. With a
            // limit of 40 and width 10 each, "ab cd" overflows at d, breaks at index 3, and c is
            // replayed at 0 so that d lands at 10.
            size_t breakAt = lastBreak > lineBegin ? lastBreak : i;
            // Closed before the restart, which moves lineBegin.
            closeLine(breakAt);
            restartLine(breakAt, i);
            // The replay stops before this character, so the break in front of it has to be noted
            // again for the new line.
            if (i > lineBegin && isBreakOpportunity(text[i - 1], c, options.breakWithoutSpace)) lastBreak = i;
            kern = 0;
            leadingBlank = isSpace(c) && pen == 0;
            advance = leadingBlank ? 0 : letter.glyph->advance;
        }
        letter.penOrigin.x = pen + kern;
        pen += kern + advance;
    }
    avoidOrphan(text.size());
    // Runs for empty text too, so there is at least one line, and text ending in a newline gets an
    // empty last line.
    closeLine(text.size());

    // Pass 2: lines into the box.
    const float lineHeight = options.lineHeight > 0 ? options.lineHeight : font->lineSpacing();
    const float textHeight = lineHeight * static_cast<float>(lines.size());
    float boxWidth = options.maxLineWidth;
    // Without a width limit the widest line sets the box, and shorter lines are aligned against
    // it.
    if (boxWidth <= 0) {
        for (const Line& line : lines) boxWidth = std::max(boxWidth, line.width);
    }
    const float boxHeight = options.boxHeight > 0 ? options.boxHeight : textHeight;
    // Top edge of the text, measured from the bottom of the box. For a box of 100 and text of 40
    // it is 100 at the top, 70 centred and 40 at the bottom.
    float textTop = boxHeight;
    if (options.vAlignment == TextVAlignment::Center) textTop = (boxHeight + textHeight) / 2;
    if (options.vAlignment == TextVAlignment::Bottom) textTop = textHeight;
    const float glyphHeight = font->ascender() - font->descender();

    for (size_t n = 0; n < lines.size(); ++n) {
        const Line& line = lines[n];
        float x0 = 0;
        if (options.hAlignment == TextHAlignment::Center) x0 = (boxWidth - line.width) / 2;
        if (options.hAlignment == TextHAlignment::Right) x0 = boxWidth - line.width;
        // Half of the spare line height goes above the glyphs. With line height 30, ascender 18
        // and descender -6, the spare is 6, so the first baseline lies 3 + 18 = 21 below textTop.
        float baseline = textTop - lineHeight * static_cast<float>(n) - (lineHeight - glyphHeight) / 2 - font->ascender();
        for (size_t k = line.begin; k < line.end; ++k) {
            LaidOutLetter& letter = layout.letters[k];
            letter.line = static_cast<int>(n);
            letter.penOrigin = Vec2(x0 + letter.penOrigin.x, baseline);
            if (letter.glyph && letter.glyph->width > 0) {
                // The rectangle starts at its lower left corner, hence the height taken off the
                // bitmap's top edge. Blanks keep their default quad.
                letter.quad = Rect(letter.penOrigin.x + letter.glyph->bearingX,
                                   baseline + letter.glyph->bearingY - static_cast<float>(letter.glyph->height),
                                   static_cast<float>(letter.glyph->width), static_cast<float>(letter.glyph->height));
            }
        }
        // A newline belongs to the line it ends.
        if (line.end < text.size() && text[line.end] == U'\n') {
            layout.letters[line.end].line = static_cast<int>(n);
            layout.letters[line.end].penOrigin = Vec2(x0 + line.width, baseline);
        }
    }
    layout.contentSize = Size(boxWidth, boxHeight);
    layout.lineCount = static_cast<int>(lines.size());
    return layout;
}

}  // namespace engine
