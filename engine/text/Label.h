#pragma once
// A text label in a TTF font: box dimensions (automatic height when 0),
// alignment, line height, wrapping at spaces and between CJK characters (or
// anywhere with the "line break without space" switch), a text colour, and
// per-letter nodes whose colour and position can be set. Layout and content
// size work without a GPU.
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"
#include "engine/text/TextLayout.h"

namespace engine {

class Label : public Node {
public:
    // An autoreleased label; nullptr when the font cannot be loaded. `dimensions`
    // (0, 0) sizes the box to the text; a width wraps lines; a height of 0 grows with them.
    static Label* createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                const Size& dimensions = Size(0, 0),
                                TextHAlignment hAlignment = TextHAlignment::Left,
                                TextVAlignment vAlignment = TextVAlignment::Top);

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    // Number of characters (code points), blanks and newlines included.
    int getStringLength() const { return static_cast<int>(codepoints_.size()); }

    void setDimensions(float width, float height);
    Size getDimensions() const { return Size(options_.maxLineWidth, options_.boxHeight); }
    void setWidth(float width) { setDimensions(width, options_.boxHeight); }
    // Baseline distance in design units; 0 restores the font's own.
    void setLineHeight(float height);
    float getLineHeight() const;
    void setLineBreakWithoutSpace(bool breakAnywhere);
    // True when lines may break between any two characters.
    bool getLineBreakWithoutSpace() const { return options_.breakWithoutSpace; }
    void setAlignment(TextHAlignment hAlignment);
    void setAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment);
    void setHorizontalAlignment(TextHAlignment hAlignment) { setAlignment(hAlignment, options_.vAlignment); }
    void setVerticalAlignment(TextVAlignment vAlignment) { setAlignment(options_.hAlignment, vAlignment); }
    // Colour of the glyphs (straight alpha); multiplied by the node colour and opacity.
    void setTextColor(const Color4B& color);
    const Color4B& getTextColor() const { return textColor_; }

    // The node of character `index`, created on first request at the glyph's
    // centre (colour, opacity, visibility, position, scale and rotation take
    // effect); nullptr for blanks, newlines and indexes out of range.
    Node* getLetter(int index);

    int getLineCount() const { return layout_.lineCount; }
    const TextLayout& getLayout() const { return layout_; }
    // Characters that neither the font nor a fallback can show.
    std::u32string getMissingCharacters() const;

    void draw(Renderer& renderer, const AffineTransform& transform) override;

protected:
    Label() = default;
    bool initWithTTF(const std::string& text, const std::string& fontFile, float fontSize, const Size& dimensions,
                     TextHAlignment hAlignment, TextVAlignment vAlignment);
    void relayout();
    // The glyph quads under `transform`, in runs of one atlas page each.
    void buildQuads(const AffineTransform& transform);
    // Grows whenever a letter node changes what it shows.
    unsigned lettersRevision() const;

    // Glyph quads of one atlas page, and the box around them.
    struct GlyphRun {
        int page;
        std::size_t first, count;
        Rect bounds;
    };

    std::string text_;
    std::u32string codepoints_;
    std::string fontFile_;
    float fontSize_ = 0;
    std::shared_ptr<SizedFont> font_;  // shared: the layout points into its glyphs
    TextLayoutOptions options_;
    TextLayout layout_;
    Color4B textColor_{255, 255, 255, 255};
    std::vector<Node*> letters_;  // child nodes by character index, nullptr until asked for
    // The quads of the last draw, kept while the label's and its letters'
    // revisions and the atlas's pages hold, and the transform or a shift of it.
    // builtQuads_ as made at the last change and builtTransform_ they were
    // made under; quads_ those carried to drawnTransform_ (shifted when only
    // moved since, mapped when scaled or turned).
    std::vector<Quad> builtQuads_, quads_;
    std::vector<GlyphRun> runs_;
    AffineTransform builtTransform_, drawnTransform_;
    unsigned builtRevision_ = ~0u, builtLettersRevision_ = 0, builtAtlasReuses_ = 0;
};

}  // namespace engine
