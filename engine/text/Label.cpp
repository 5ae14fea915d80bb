/*
 * Turns a string into coloured glyph quads and keeps them between frames. Setters that affect
 * shape store an option and lay the whole text out again at once, while a colour change only marks
 * the node as changed. Drawing compares the revisions, the atlas reuse count and the transform
 * with those of the last build, then reuses, shifts, maps or rebuilds the quads. Code points,
 * laid-out letters and letter nodes are matched by index, so they have to be refreshed together.
 */
#include "engine/text/Label.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Renderer.h"

namespace engine {

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                            const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
    auto* label = new Label();
    return autoreleaseIfBuilt(label, label->initWithTTF(text, fontFile, fontSize, dimensions, hAlignment, vAlignment));
}

bool Label::initWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                        const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
    if (!Node::init()) return false;
    font_ = FontCache::shared().get(fontFile, fontSize);
    if (!font_) return false;
    fontFile_ = fontFile;
    fontSize_ = fontSize;
    // The options go straight into the fields instead of through the setters, so the text is laid
    // out once, by setString below, when the font is already in place.
    options_.maxLineWidth = dimensions.width;
    options_.boxHeight = dimensions.height;
    options_.hAlignment = hAlignment;
    options_.vAlignment = vAlignment;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    setString(text);
    return true;
}

void Label::setString(const std::string& text) {
    // The same text keeps its layout and the letter nodes already handed out. An empty layout is
    // let through, so the first call from initWithTTF lays out even an empty string, which text_
    // equals from the start.
    if (text == text_ && !layout_.letters.empty()) return;
    text_ = text;
    codepoints_ = decodeUtf8(text);
    relayout();
}

void Label::setDimensions(float width, float height) {
    options_.maxLineWidth = width;
    options_.boxHeight = height;
    relayout();
}

void Label::setLineHeight(float height) {
    options_.lineHeight = height;
    relayout();
}

float Label::getLineHeight() const {
    return options_.lineHeight > 0 ? options_.lineHeight : (font_ ? font_->lineSpacing() : 0);
}

void Label::setLineBreakWithoutSpace(bool breakAnywhere) {
    options_.breakWithoutSpace = breakAnywhere;
    relayout();
}

void Label::setAlignment(TextHAlignment hAlignment) { setAlignment(hAlignment, options_.vAlignment); }

void Label::setAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment) {
    options_.hAlignment = hAlignment;
    options_.vAlignment = vAlignment;
    relayout();
}

void Label::setTextColor(const Color4B& color) {
    // The colour is baked into the quads, so draw has to rebuild them, but positions do not depend
    // on it: no relayout, and the letter nodes survive.
    if (!(color == textColor_)) noteChanged();
    textColor_ = color;
}

void Label::relayout() {
    noteChanged();
    // Letter nodes belong to the old layout; callers ask again after a change.
    for (Node* letter : letters_) {
        if (letter) removeChild(letter, true);
    }
    // Blanks and newlines get a slot too, so that an index means the same character here and in
    // layout_.letters.
    letters_.assign(codepoints_.size(), nullptr);
    layout_ = layoutText(font_.get(), codepoints_, options_);
    // Room for every letter now, so the first draw after a change does not allocate.
    builtQuads_.reserve(layout_.letters.size());
    quads_.reserve(layout_.letters.size());
    setContentSize(layout_.contentSize);
}

Node* Label::getLetter(int index) {
    if (index < 0 || index >= static_cast<int>(layout_.letters.size())) return nullptr;
    const LaidOutLetter& laid = layout_.letters[index];
    if (!laid.drawable()) return nullptr;
    if (!letters_[index]) {
        Node* letter = Node::create();
        letter->setAnchorPoint(Vec2(0.5f, 0.5f));
        // Size and centre match the laid-out quad, so an untouched node shows its glyph exactly
        // where the plain letter was. buildQuads relies on this when it draws a rectangle from (0,
        // 0) in the node's own space.
        letter->setContentSize(laid.quad.size);
        letter->setPosition(Vec2(laid.quad.getMidX(), laid.quad.getMidY()));
        letter->setCascadeOpacityEnabled(true);
        addChild(letter);
        letters_[index] = letter;
    }
    return letters_[index];
}

std::u32string Label::getMissingCharacters() const {
    std::u32string missing;
    if (!font_) return codepoints_;
    for (char32_t c : codepoints_) {
        // Spaces and newlines are not reported. Other characters are listed once each, in order of
        // first appearance; without a font the whole text is returned, repeats included.
        if (c == U'\n' || c == U' ') continue;
        if (!font_->hasGlyph(c) && missing.find(c) == std::u32string::npos) missing.push_back(c);
    }
    return missing;
}

unsigned Label::lettersRevision() const {
    // Unsigned, so a large sum wraps harmlessly: draw only compares it for equality.
    unsigned sum = 0;
    for (const Node* letter : letters_) {
        if (letter) sum += letter->getRevision();
    }
    return sum;
}

void Label::draw(Renderer& renderer, const AffineTransform& transform) {
    GlyphAtlas& atlas = GlyphAtlas::shared();
    const unsigned letters = letters_.empty() ? 0 : lettersRevision();
    // A built transform without an inverse, such as a scale of 0, also forces a rebuild, because
    // carrying the quads over needs that inverse.
    bool rebuild = builtRevision_ != revision_ || builtLettersRevision_ != letters ||
                   builtAtlasReuses_ != atlas.reuseCount() || !builtTransform_.isInvertible();
    // Moved only (a list scrolling): the glyphs follow by a shift; scaled or
    // turned (a zoom): they are carried from the built ones by one mapping.
    bool asBuilt = false, shifted = false;
    Vec2 shift;
    AffineTransform map;
    if (!rebuild) {
        asBuilt = transform == builtTransform_;
        shifted = !asBuilt && isShiftOf(builtTransform_, transform, shift);
        if (!asBuilt && !shifted) {
            // Undoes the built transform, then applies the new one. The determinant tested below
            // is the change in area: doubling both axes gives 4 and is still carried, while 2.1
            // gives 4.41 and rebuilds. Shrinking does not trigger it.
            map = transform.concat(builtTransform_.inverse());
            // Carried quads keep the built ones' rounding, scaled with them: grown much, they are made again.
            rebuild = std::abs(map.a * map.d - map.b * map.c) > 4.0f;
        }
    }
    if (rebuild) {
        buildQuads(transform);
        builtTransform_ = drawnTransform_ = transform;
        builtRevision_ = revision_;
        builtLettersRevision_ = letters;
        // Read after the build, since placing glyphs can itself empty a page; a count taken
        // earlier would cause another rebuild on the next draw.
        builtAtlasReuses_ = atlas.reuseCount();
        asBuilt = true;
        shifted = false;
    }
    // When the transform equals the one quads_ was last carried to, the copy is still right and is
    // drawn again. Both ways of carrying start from builtQuads_, so rounding errors do not add up
    // over frames.
    if (!asBuilt && !(transform == drawnTransform_)) {
        if (shifted) {
            shiftQuads(builtQuads_.data(), quads_.data(), builtQuads_.size(), shift);
        } else {
            mapQuads(builtQuads_.data(), quads_.data(), builtQuads_.size(), map);
        }
        drawnTransform_ = transform;
    }
    const std::vector<Quad>& drawn = asBuilt ? builtQuads_ : quads_;
    for (const GlyphRun& run : runs_) {
        // Needed even when the quads are reused: a page that is not touched grows old and becomes
        // the next one to be emptied.
        atlas.touch(run.page);
        const Rect bounds = asBuilt   ? run.bounds
                            : shifted ? Rect(run.bounds.origin + shift, run.bounds.size)
                                      : map.applyToRect(run.bounds);
        renderer.drawQuads(atlas.pageTexture(run.page), drawn.data() + run.first, run.count,
                           BlendFunc::ALPHA_PREMULTIPLIED, bounds);
    }
}

void Label::buildQuads(const AffineTransform& transform) {
    const Color3B& nodeColor = getDisplayedColor();
    const uint8_t nodeOpacity = getDisplayedOpacity();
    builtQuads_.clear();
    runs_.clear();
    GlyphAtlas& atlas = GlyphAtlas::shared();
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // A run's count and bounds are known only once its last quad is in, so this fills them in when
    // the page changes and once more after the loop.
    auto closeRun = [&] {
        if (runs_.empty()) return;
        GlyphRun& run = runs_.back();
        run.count = builtQuads_.size() - run.first;
        run.bounds = Rect(x0, y0, x1 - x0, y1 - y0);
    };
    constexpr float kPage = static_cast<float>(GlyphAtlas::kPageSize);
    for (size_t i = 0; i < layout_.letters.size(); ++i) {
        const LaidOutLetter& laid = layout_.letters[i];
        if (!laid.drawable()) continue;
        const Glyph& glyph = *laid.glyph;
        Color3B color = nodeColor;
        uint8_t opacity = nodeOpacity;
        AffineTransform letterTransform = transform;
        Rect rect = laid.quad;
        if (Node* letter = letters_[i]) {
            if (!letter->isVisible()) continue;
            // The letter's displayed colour and opacity replace the label's instead of multiplying
            // them; the label's share reaches the letter through the cascade enabled in
            // initWithTTF.
            color = letter->getDisplayedColor();
            opacity = letter->getDisplayedOpacity();
            letterTransform = transform.concat(letter->getNodeToParentTransform());
            rect = Rect(0, 0, laid.quad.size.width, laid.quad.size.height);
        }
        // A channel of 255 leaves the other value unchanged; 200 with 128 gives 100.
        Color3B finalColor{static_cast<uint8_t>(color.r * textColor_.r / 255),
                           static_cast<uint8_t>(color.g * textColor_.g / 255),
                           static_cast<uint8_t>(color.b * textColor_.b / 255)};
        uint8_t finalOpacity = static_cast<uint8_t>(opacity * textColor_.a / 255);
        // Checked before residency, so that an invisible glyph neither takes atlas space nor
        // splits a run.
        if (finalOpacity == 0) continue;
        // The atlas may have reused the glyph's page since the layout.
        if (!atlas.isResident(glyph) && !font_->makeResident(glyph)) continue;
        const Rect box = letterTransform.applyToRect(rect);
        // Letters keep their text order, so a page can have several runs: pages 0, 0, 1, 0 give
        // runs of 2, 1 and 1 quads.
        if (runs_.empty() || glyph.atlasPage != runs_.back().page) {
            closeRun();
            runs_.push_back({glyph.atlasPage, builtQuads_.size(), 0, Rect()});
            // Marks the page as in use at once, so that placing a later glyph of this label
            // prefers to empty an older page.
            atlas.touch(glyph.atlasPage);
            x0 = box.getMinX(), y0 = box.getMinY(), x1 = box.getMaxX(), y1 = box.getMaxY();
        } else {
            x0 = std::min(x0, box.getMinX()), y0 = std::min(y0, box.getMinY());
            x1 = std::max(x1, box.getMaxX()), y1 = std::max(y1, box.getMaxY());
        }
        // Taken only now because makeResident may have put the bitmap in another place. An atlasX
        // of 512 becomes 0.5.
        Rect uv(glyph.atlasX / kPage, glyph.atlasY / kPage, glyph.width / kPage, glyph.height / kPage);
        builtQuads_.push_back(Quad::make(letterTransform, rect, uv, premultiply(finalColor, finalOpacity)));
    }
    closeRun();
    // The shifted copy keeps the colours and texture coordinates; only positions move.
    quads_ = builtQuads_;
}

}  // namespace engine
