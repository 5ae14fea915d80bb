// TTF/OTF/TTC faces through FreeType, opened from their file by bare name
// through FileUtils, a fallback chain for glyphs the face lacks (each
// fallback opened only when a glyph is first missing from the faces before
// it), metrics per pixel size, and a shared glyph atlas of bounded size
// rasterised on first use.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/render/Texture2D.h"

namespace engine {

class FontFace;

// A glyph as laid out and drawn: metrics in pixels of its size, and where its
// coverage sits in the atlas while it is resident there.
struct Glyph {
    float advance = 0;
    float bearingX = 0;   // left edge of the bitmap from the pen
    float bearingY = 0;   // top edge of the bitmap above the baseline
    int width = 0;        // bitmap size in pixels
    int height = 0;
    int atlasPage = -1;   // -1: not in the atlas (yet, or any more)
    int atlasX = 0;
    int atlasY = 0;
    unsigned atlasGeneration = 0;    // the page's generation when the bitmap went in
    const FontFace* face = nullptr;  // the face that supplied it (primary or fallback)
    unsigned glyphIndex = 0;         // in that face; 0 is its "missing" glyph
    // True when there is coverage to draw (blanks have none).
    bool hasBitmap() const { return width > 0 && height > 0; }
};

// Glyph bitmaps packed in shelves on square textures shared by all fonts and
// sizes, so the letters of a screen batch into few draws. At most kMaxPages
// pages exist: when they are full, the page drawn least recently is emptied
// and reused, and the glyphs it held are rasterised again when next drawn.
class GlyphAtlas {
public:
    static constexpr int kPageSize = 1024;
    // Eight pages hold several thousand glyphs at the game's sizes, far more
    // than a screen shows, and cap the atlas at 8 MiB (one byte a texel).
    static constexpr std::size_t kMaxPages = 8;

    static GlyphAtlas& shared();
    // Copies an 8-bit coverage bitmap in and records where in `glyph`; false
    // only for a bitmap larger than a page.
    bool add(int width, int height, const uint8_t* rows, int pitch, Glyph& glyph);
    // Whether the glyph's bitmap is still where it says.
    bool isResident(const Glyph& glyph) const;
    // Notes that the page is drawn now (it is the last to be reused).
    void touch(int page);
    // The texture of a page (Alpha8 coverage, drawn as premultiplied white); nullptr when out of range.
    Texture2D* pageTexture(int page) const;
    std::size_t pageCount() const { return pages_.size(); }
    // Glyphs rasterised since start.
    unsigned rasterisedCount() const { return rasterised_; }
    // Pages emptied for reuse since start: glyphs placed before may have moved.
    unsigned reuseCount() const { return reuses_; }

private:
    struct Page {
        RefPtr<Texture2D> texture;
        int shelfY = 0, shelfHeight = 0, cursorX = 0;
        unsigned generation = 1;
        unsigned long long lastUse = 0;
    };
    // A page with room for the bitmap: the current one, a new one, or the least recently drawn emptied.
    Page& pageWithRoom(int width, int height);

    std::vector<Page> pages_;
    std::size_t current_ = 0;
    unsigned long long useClock_ = 0;
    unsigned rasterised_ = 0;
    unsigned reuses_ = 0;
};

// One font file at one pixel size, with its fallbacks. Labels share
// ownership of the fonts they use, so a font outlives any cache clear.
class SizedFont {
public:
    float ascender() const { return ascender_; }
    float descender() const { return descender_; }  // negative, below the baseline
    float lineSpacing() const { return lineSpacing_; }
    float size() const { return size_; }
    // The glyph of `codepoint` from the first face that has it, else the
    // primary face's missing glyph. The reference stays valid as long as the font.
    const Glyph& glyph(char32_t codepoint);
    // Puts the glyph's bitmap back in the atlas when it was evicted; false
    // when it has none or it cannot be placed.
    bool makeResident(const Glyph& glyph);
    // Kerning between two code points of the same face, in pixels.
    float kerning(char32_t left, char32_t right) const;
    // True when the primary face or a fallback has the code point.
    bool hasGlyph(char32_t codepoint);

private:
    friend class FontCache;
    // The face and glyph index that draw `codepoint`, opening fallbacks as needed.
    std::pair<const FontFace*, unsigned> locate(char32_t codepoint);
    bool rasterise(Glyph& glyph) const;

    std::vector<std::shared_ptr<FontFace>> faces_;   // primary first, then fallbacks opened so far
    std::vector<std::string> unopenedFallbacks_;     // in the order they are tried
    float size_ = 0, ascender_ = 0, descender_ = 0, lineSpacing_ = 0;
    // Keyed by face and glyph index, so any number of code points a font
    // lacks share its one missing glyph: the map is bounded by the fonts.
    std::map<std::pair<const FontFace*, unsigned>, Glyph> glyphs_;
    // Code points seen recently; emptied when it grows past a limit.
    std::unordered_map<char32_t, const Glyph*> byCodepoint_;
};

class FontCache {
public:
    static FontCache& shared();
    // The font `name` (bare file name or path) at `pixelSize`; nullptr when the
    // file cannot be read or parsed (logged once).
    std::shared_ptr<SizedFont> get(const std::string& name, float pixelSize);
    // Font files consulted, in order, for glyphs the requested font lacks
    // (fonts made later use them).
    void setFallbackFonts(std::vector<std::string> names);
    // Forgets every face and size; fonts still held by labels live on.
    void clear();

private:
    friend class SizedFont;
    std::shared_ptr<FontFace> face(const std::string& name);

    std::map<std::string, std::shared_ptr<FontFace>> faces_;
    std::map<std::pair<std::string, int>, std::shared_ptr<SizedFont>> sized_;
    std::vector<std::string> fallbackNames_;
};

// Decodes UTF-8 strictly: every byte of an ill-formed sequence (overlong
// forms, surrogates, code points above U+10FFFF, stray or missing
// continuation bytes) becomes U+FFFD.
std::u32string decodeUtf8(const std::string& text);
// Encodes code points as UTF-8; a surrogate or a value above U+10FFFF becomes U+FFFD.
std::string encodeUtf8(std::u32string_view text);

}  // namespace engine
