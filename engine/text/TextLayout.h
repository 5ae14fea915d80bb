#pragma once
// Line breaking and placement of a text, without any drawing: labels use it
// for their content size headless, and the renderer only reads the result.
#include <string>
#include <vector>

#include "engine/base/Types.h"
#include "engine/text/Font.h"

namespace engine {

enum class TextHAlignment { Left, Center, Right };
enum class TextVAlignment { Top, Center, Bottom };

struct TextLayoutOptions {
    float maxLineWidth = 0;   // 0: no wrapping, the box is as wide as the longest line
    float boxHeight = 0;      // 0: as tall as the lines
    float lineHeight = 0;     // baseline distance; 0: the font's own line spacing
    TextHAlignment hAlignment = TextHAlignment::Left;
    TextVAlignment vAlignment = TextVAlignment::Top;
    // Break between any two characters, not only at spaces and between CJK characters.
    bool breakWithoutSpace = false;
};

// One character of the text, in text order; newlines and blanks included.
struct LaidOutLetter {
    char32_t codepoint = 0;
    int line = 0;
    Vec2 penOrigin;            // on the baseline, in the box's space (origin bottom left)
    Rect quad;                 // where its bitmap goes; empty for blanks
    const Glyph* glyph = nullptr;  // nullptr for newlines
    bool drawable() const { return glyph && glyph->hasBitmap(); }
};

struct TextLayout {
    std::vector<LaidOutLetter> letters;
    Size contentSize;
    int lineCount = 0;
};

// Lays out `text` in `font`; a null font gives an empty layout.
TextLayout layoutText(SizedFont* font, const std::u32string& text, const TextLayoutOptions& options);

// True when a line may break between `before` and `after`.
bool isBreakOpportunity(char32_t before, char32_t after, bool breakWithoutSpace);

}  // namespace engine
