/*
 * Turns UTF-8 text into code points and code points into glyph bitmaps packed on shared alpha
 * textures. FontCache hands out one SizedFont per name and rounded size, and sizes of one font
 * share a single FreeType face. A SizedFont finds the face that has a character, renders it
 * through FreeType and stores the bitmap in the GlyphAtlas. Atlas pages are recycled when their
 * number reaches the limit, so a cached Glyph may outlive its pixels; makeResident() checks for
 * that and renders it again. Since the face is shared, its size must be set before each
 * size-dependent FreeType call.
 */
#include "engine/text/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"

namespace engine {

namespace {

// Started on first use. A failure is remembered as a null handle and not retried; face() then
// loads nothing.
FT_Library library() {
    static FT_Library lib = [] {
        FT_Library created = nullptr;
        if (FT_Init_FreeType(&created) != 0) logWrite(LogPriority::Error, "FreeType failed to start");
        return created;
    }();
    return lib;
}

constexpr float kFixed = 64.0f;  // FreeType's 26.6 fixed point
constexpr int kAtlasPadding = 1;  // keeps linear filtering from bleeding neighbours in
// Code points remembered per font before the memo starts over; the glyphs themselves stay.
constexpr std::size_t kCodepointMemoLimit = 4096;

void setPixelSize(FT_Face face, float size) {
    FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(std::lround(size * kFixed)), 72, 72);
}

}  // namespace

class FontFace {
public:
    ~FontFace() {
        if (face) FT_Done_Face(face);
    }
    FT_Face face = nullptr;
};

// Malformed input does not stop the decoding: a bad byte yields U+FFFD and only that byte is
// skipped, so a valid character right after it survives. A text cut off after E2 82 gives two
// U+FFFD.
std::u32string decodeUtf8(const std::string& text) {
    std::u32string out;
    out.reserve(text.size());
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        const unsigned char lead = s[i];
        if (lead < 0x80) {
            out.push_back(lead);
            ++i;
            continue;
        }
        // Leads C0, C1 and F5 to FF start only overlong or out-of-range forms.
        int extra = 0;
        char32_t cp = 0, smallest = 0;
        if (lead >= 0xC2 && lead <= 0xDF) {
            extra = 1, cp = lead & 0x1F, smallest = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            extra = 2, cp = lead & 0x0F, smallest = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            extra = 3, cp = lead & 0x07, smallest = 0x10000;
        }
        // extra stays 0 for a stray continuation byte or an impossible lead, which makes them
        // invalid here; the second test keeps the reads below inside the text.
        bool valid = extra > 0 && i + extra < n;
        for (int k = 1; valid && k <= extra; ++k) {
            valid = (s[i + k] & 0xC0) == 0x80;
            // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
            cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        // Rejects overlong forms (E0 80 80 would decode to 0, below 0x800), values past Unicode's
        // end, and surrogates.
        valid = valid && cp >= smallest && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
        if (!valid) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += extra + 1;
    }
    return out;
}

std::string encodeUtf8(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t cp : text) {
        // Surrogates and values beyond Unicode have no UTF-8 form, so they become U+FFFD, as in
        // decodeUtf8().
        if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

GlyphAtlas& GlyphAtlas::shared() {
    static GlyphAtlas atlas;
    return atlas;
}

// Returns a page on which a bitmap of this size fits, making it the current one. Only the current
// page is tried; space left on earlier pages stays unused until they are recycled. The caller must
// have checked that the bitmap fits an empty page.
GlyphAtlas::Page& GlyphAtlas::pageWithRoom(int width, int height) {
    auto fits = [width, height](const Page& page) {
        // Works out where add() would put the bitmap: on the open shelf, or on a new one below
        // when the row is full. Both must use the same width test, or add() could write past the
        // page's bottom.
        const int shelfY = page.cursorX + width + kAtlasPadding > kPageSize ? page.shelfY + page.shelfHeight : page.shelfY;
        return shelfY + height + kAtlasPadding <= kPageSize;
    };
    if (!pages_.empty() && fits(pages_[current_])) return pages_[current_];
    if (pages_.size() < kMaxPages) {
        Page created;
        created.texture = Texture2D::createEmpty(kPageSize, kPageSize, PixelFormat::Alpha8);
        pages_.push_back(created);
        current_ = pages_.size() - 1;
        return pages_.back();
    }
    auto oldest = std::min_element(pages_.begin(), pages_.end(),
                                   [](const Page& a, const Page& b) { return a.lastUse < b.lastUse; });
    current_ = static_cast<std::size_t>(oldest - pages_.begin());
    Page& page = *oldest;
    // Quads already handed to the renderer still show the page as it is now.
    if (Renderer* renderer = Renderer::current()) renderer->flush();
    const std::vector<uint8_t> blank(static_cast<std::size_t>(kPageSize) * kPageSize, 0);
    page.texture->updateRegion(0, 0, kPageSize, kPageSize, blank.data());
    page.shelfY = page.shelfHeight = page.cursorX = 0;
    // Glyphs placed here earlier carry the old number, so isResident() now turns them down.
    ++page.generation;
    ++reuses_;
    return page;
}

// Packs bitmaps left to right on shelves as tall as their tallest bitmap plus padding. Returns
// false, leaving the glyph's atlas fields untouched, when the bitmap is too big for a whole page.
bool GlyphAtlas::add(int width, int height, const uint8_t* rows, int pitch, Glyph& glyph) {
    if (width + kAtlasPadding > kPageSize || height + kAtlasPadding > kPageSize) return false;
    Page& page = pageWithRoom(width, height);
    if (page.cursorX + width + kAtlasPadding > kPageSize) {
        page.shelfY += page.shelfHeight;
        page.shelfHeight = 0;
        page.cursorX = 0;
    }
    // The page must be the element inside pages_, not a copy, for this subtraction to give its
    // index.
    glyph.atlasPage = static_cast<int>(&page - pages_.data());
    glyph.atlasX = page.cursorX;
    glyph.atlasY = page.shelfY;
    glyph.atlasGeneration = page.generation;
    page.texture->updateRegion(glyph.atlasX, glyph.atlasY, width, height, rows, static_cast<std::size_t>(pitch));
    page.cursorX += width + kAtlasPadding;
    page.shelfHeight = std::max(page.shelfHeight, height + kAtlasPadding);
    page.lastUse = ++useClock_;
    ++rasterised_;
    if (Renderer* renderer = Renderer::current()) renderer->countGlyphsRasterised(1);
    return true;
}

// The page index alone is not enough: a glyph stored at generation 2 is gone once its page has
// moved on to 3, though the index is still valid.
bool GlyphAtlas::isResident(const Glyph& glyph) const {
    return glyph.atlasPage >= 0 && glyph.atlasPage < static_cast<int>(pages_.size()) &&
           pages_[glyph.atlasPage].generation == glyph.atlasGeneration;
}

// Marks a page as recently used. Otherwise only add() does so, and a page whose glyphs are drawn
// often but which gains no new ones would be recycled first.
void GlyphAtlas::touch(int page) {
    if (page >= 0 && page < static_cast<int>(pages_.size())) pages_[page].lastUse = ++useClock_;
}

Texture2D* GlyphAtlas::pageTexture(int page) const {
    return page >= 0 && page < static_cast<int>(pages_.size()) ? pages_[page].texture.get() : nullptr;
}

FontCache& FontCache::shared() {
    static FontCache cache;
    return cache;
}

// Each SizedFont copies the fallback list when it is made, so the cached ones are dropped. Fonts
// still held by callers keep the old list; opened faces are kept for reuse.
void FontCache::setFallbackFonts(std::vector<std::string> names) {
    fallbackNames_ = std::move(names);
    sized_.clear();
}

// Also forgets which names failed to load, so they are looked up again. A SizedFont still in use
// keeps its faces alive through its own shared pointers.
void FontCache::clear() {
    sized_.clear();
    faces_.clear();
}

std::shared_ptr<FontFace> FontCache::face(const std::string& name) {
    auto found = faces_.find(name);
    if (found != faces_.end()) return found->second;
    std::shared_ptr<FontFace> loaded;
    const std::string path = FileUtils::getInstance()->fullPathForFilename(name);
    if (path.empty()) {
        log("font not found: %s", name.c_str());
    } else if (library()) {
        // FreeType reads what it needs from the file as it goes: a large CJK
        // fallback costs the tables in use, not its whole size.
        auto candidate = std::make_shared<FontFace>();
        if (FT_New_Face(library(), path.c_str(), 0, &candidate->face) == 0) {
            loaded = candidate;
        } else {
            // Keeps the destructor from passing a face that did not open to FT_Done_Face.
            candidate->face = nullptr;
            log("font unreadable: %s", name.c_str());
        }
    }
    faces_[name] = loaded;  // remembered even when missing, so the log line comes once
    return loaded;
}

std::shared_ptr<SizedFont> FontCache::get(const std::string& name, float pixelSize) {
    // Sizes are cached in quarter pixels: 24.0 and 24.1 both give key 96 and share one font, which
    // keeps the exact size of whichever was asked for first.
    int key = static_cast<int>(std::lround(pixelSize * 4));
    auto found = sized_.find({name, key});
    if (found != sized_.end()) return found->second;
    std::shared_ptr<FontFace> primary = face(name);
    if (!primary) return nullptr;
    auto font = std::make_shared<SizedFont>();
    font->faces_.push_back(primary);
    for (const std::string& fallback : fallbackNames_) {
        if (fallback != name) font->unopenedFallbacks_.push_back(fallback);
    }
    font->size_ = pixelSize;
    FT_Face f = primary->face;
    setPixelSize(f, pixelSize);
    // The metrics belong to the size just set on the shared face, so they are copied now, before
    // another size replaces them. The descender is negative when it lies below the baseline.
    font->ascender_ = f->size->metrics.ascender / kFixed;
    font->descender_ = f->size->metrics.descender / kFixed;
    font->lineSpacing_ = f->size->metrics.height / kFixed;
    sized_[{name, key}] = font;
    return font;
}

// Faces are tried in order, the primary first. FreeType's index 0 means the face lacks the
// character; when all lack it, the primary's glyph 0 is returned, so missing characters share one
// glyph entry.
std::pair<const FontFace*, unsigned> SizedFont::locate(char32_t codepoint) {
    for (const auto& face : faces_) {
        if (FT_UInt index = FT_Get_Char_Index(face->face, codepoint)) return {face.get(), index};
    }
    // The next fallback opens only now that a glyph is missing from all before it.
    while (!unopenedFallbacks_.empty()) {
        const std::string name = unopenedFallbacks_.front();
        // Removed before loading, so a fallback that fails to open is not tried again by this
        // font.
        unopenedFallbacks_.erase(unopenedFallbacks_.begin());
        std::shared_ptr<FontFace> extra = FontCache::shared().face(name);
        if (!extra) continue;
        faces_.push_back(extra);
        if (FT_UInt index = FT_Get_Char_Index(extra->face, codepoint)) return {extra.get(), index};
    }
    return {faces_.front().get(), 0};
}

bool SizedFont::hasGlyph(char32_t codepoint) { return locate(codepoint).second != 0; }

// Fills in the metrics before the bitmap is checked, so a space returns false yet has its advance.
// False therefore means that no pixels were stored, not that the glyph is unusable.
bool SizedFont::rasterise(Glyph& glyph) const {
    FT_Face f = glyph.face->face;
    setPixelSize(f, size_);
    // Unhinted: the game font carries no hinting, so FreeType would auto-hint
    // every glyph at 2.2-2.6x the cost; unhinted glyphs keep the ink (within 1%)
    // and the look, and the text pixel tests pass either way.
    if (FT_Load_Glyph(f, glyph.glyphIndex, FT_LOAD_RENDER | FT_LOAD_NO_HINTING) != 0) return false;
    FT_GlyphSlot slot = f->glyph;
    glyph.advance = slot->advance.x / kFixed;
    glyph.bearingX = static_cast<float>(slot->bitmap_left);
    glyph.bearingY = static_cast<float>(slot->bitmap_top);
    glyph.width = static_cast<int>(slot->bitmap.width);
    glyph.height = static_cast<int>(slot->bitmap.rows);
    if (!glyph.hasBitmap() || slot->bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) return false;
    return GlyphAtlas::shared().add(glyph.width, glyph.height, slot->bitmap.buffer, slot->bitmap.pitch, glyph);
}

// Two levels of cache: code point to glyph, then face and index to glyph, so characters that map
// to the same glyph are rendered once. The memo holds pointers into glyphs_, whose entries must
// keep their addresses. The bitmap may have left the atlas since; makeResident() brings it back.
const Glyph& SizedFont::glyph(char32_t codepoint) {
    auto memo = byCodepoint_.find(codepoint);
    if (memo != byCodepoint_.end()) return *memo->second;
    const auto source = locate(codepoint);
    auto [entry, created] = glyphs_.try_emplace(source);
    Glyph& glyph = entry->second;
    if (created) {
        glyph.face = source.first;
        glyph.glyphIndex = source.second;
        rasterise(glyph);
    }
    if (byCodepoint_.size() >= kCodepointMemoLimit) byCodepoint_.clear();
    byCodepoint_.emplace(codepoint, &glyph);
    return glyph;
}

bool SizedFont::makeResident(const Glyph& glyph) {
    if (!glyph.hasBitmap()) return false;
    if (GlyphAtlas::shared().isResident(glyph)) return true;
    // The argument is const, so the font's own entry is looked up and given its new atlas place.
    auto entry = glyphs_.find({glyph.face, glyph.glyphIndex});
    return entry != glyphs_.end() && rasterise(entry->second);
}

// Uses the primary face only: a pair with a character that comes from a fallback gets 0. The
// result is in pixels at this font's size, hence the size being set before the lookup.
float SizedFont::kerning(char32_t left, char32_t right) const {
    FT_Face f = faces_.front()->face;
    if (!FT_HAS_KERNING(f)) return 0;
    FT_UInt a = FT_Get_Char_Index(f, left), b = FT_Get_Char_Index(f, right);
    if (a == 0 || b == 0) return 0;
    setPixelSize(f, size_);
    FT_Vector delta{};
    FT_Get_Kerning(f, a, b, FT_KERNING_DEFAULT, &delta);
    return delta.x / kFixed;
}

}  // namespace engine
