// Implemented: TTF/OTF/TTC faces through FreeType, loaded by bare file name
// through FileUtils, a fallback chain for glyphs the face lacks, metrics per
// pixel size, and a shared glyph atlas rasterised on first use.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/render/Texture2D.h"

namespace engine {

class FontFace;

// A glyph as laid out and drawn: metrics in pixels of its size, and where its
// coverage sits in the atlas (empty for blanks).
struct Glyph {
    float advance = 0;
    float bearingX = 0;   // left edge of the bitmap from the pen
    float bearingY = 0;   // top edge of the bitmap above the baseline
    int width = 0;        // bitmap size in pixels
    int height = 0;
    int atlasPage = -1;   // -1: nothing to draw
    int atlasX = 0;
    int atlasY = 0;
    const FontFace* face = nullptr;  // the face that supplied it (primary or fallback)
};

// Every glyph rasterised so far, packed in shelves on square textures shared
// by all fonts and sizes, so the letters of a screen batch into few draws.
class GlyphAtlas {
public:
    static constexpr int kPageSize = 1024;

    static GlyphAtlas& shared();
    // Copies an 8-bit coverage bitmap in; false only for a glyph larger than a page.
    bool add(int width, int height, const uint8_t* rows, int pitch, int& page, int& x, int& y);
    // The texture of a page (white, premultiplied coverage); nullptr when out of range.
    Texture2D* pageTexture(int page) const;
    std::size_t pageCount() const { return pages_.size(); }
    // Glyphs rasterised since start.
    unsigned rasterisedCount() const { return rasterised_; }

private:
    struct Page {
        RefPtr<Texture2D> texture;
        int shelfY = 0, shelfHeight = 0, cursorX = 0;
    };
    std::vector<Page> pages_;
    unsigned rasterised_ = 0;
};

// One font file at one pixel size, with its fallbacks.
class SizedFont {
public:
    float ascender() const { return ascender_; }
    float descender() const { return descender_; }  // negative, below the baseline
    float lineSpacing() const { return lineSpacing_; }
    float size() const { return size_; }
    // The glyph of `codepoint` from the first face that has it (rasterised on first use).
    const Glyph& glyph(char32_t codepoint);
    // Kerning between two code points of the same face, in pixels.
    float kerning(char32_t left, char32_t right) const;
    // True when the primary face or a fallback has the code point.
    bool hasGlyph(char32_t codepoint) const;

private:
    friend class FontCache;
    // Opens the fallback faces the first time a glyph is missing from the primary.
    void loadFallbacks() const;

    mutable std::vector<std::shared_ptr<FontFace>> faces_;  // primary first
    std::vector<std::string> fallbackNames_;
    mutable bool fallbacksLoaded_ = false;
    float size_ = 0, ascender_ = 0, descender_ = 0, lineSpacing_ = 0;
    std::map<char32_t, Glyph> glyphs_;
};

class FontCache {
public:
    static FontCache& shared();
    // The font `name` (bare file name or path) at `pixelSize`; nullptr when the
    // file cannot be read or parsed (logged once).
    SizedFont* get(const std::string& name, float pixelSize);
    // Font files consulted, in order, for glyphs the requested font lacks.
    void setFallbackFonts(std::vector<std::string> names);
    // Forgets every face and size (tests; the atlas stays).
    void clear();

private:
    friend class SizedFont;
    std::shared_ptr<FontFace> face(const std::string& name);

    std::map<std::string, std::shared_ptr<FontFace>> faces_;
    std::map<std::pair<std::string, int>, std::unique_ptr<SizedFont>> sized_;
    std::vector<std::string> fallbackNames_;
};

// Decodes UTF-8; invalid sequences become U+FFFD.
std::u32string decodeUtf8(const std::string& text);

}  // namespace engine
