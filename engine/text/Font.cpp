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

FT_Library library() {
    static FT_Library lib = [] {
        FT_Library created = nullptr;
        if (FT_Init_FreeType(&created) != 0) logWrite(LogPriority::Error, "FreeType failed to start");
        return created;
    }();
    return lib;
}

constexpr float kFixed = 64.0f;  // FreeType's 26.6 fixed point

}  // namespace

class FontFace {
public:
    ~FontFace() {
        if (face) FT_Done_Face(face);
    }
    std::string data;  // FreeType reads the file from here for the face's lifetime
    FT_Face face = nullptr;
};

std::u32string decodeUtf8(const std::string& text) {
    std::u32string out;
    out.reserve(text.size());
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        const unsigned char lead = s[i];
        int extra = lead < 0x80 ? 0 : (lead >> 5) == 0x6 ? 1 : (lead >> 4) == 0xE ? 2 : (lead >> 3) == 0x1E ? 3 : -1;
        char32_t cp = extra > 0 ? (lead & (0x3F >> extra)) : lead;
        bool valid = extra >= 0 && i + extra < n;
        for (int k = 1; valid && k <= extra; ++k) {
            valid = (s[i + k] & 0xC0) == 0x80;
            cp = (cp << 6) | (s[i + k] & 0x3F);
        }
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

GlyphAtlas& GlyphAtlas::shared() {
    static GlyphAtlas atlas;
    return atlas;
}

bool GlyphAtlas::add(int width, int height, const uint8_t* rows, int pitch, int& page, int& x, int& y) {
    constexpr int kPad = 1;  // keeps linear filtering from bleeding neighbours in
    if (width + kPad > kPageSize || height + kPad > kPageSize) return false;
    auto newPage = [this] {
        Page created;
        created.texture = Texture2D::createEmpty(kPageSize, kPageSize);
        pages_.push_back(created);
    };
    if (pages_.empty()) newPage();
    Page* target = &pages_.back();
    if (target->cursorX + width + kPad > kPageSize) {
        target->shelfY += target->shelfHeight;
        target->shelfHeight = 0;
        target->cursorX = 0;
    }
    if (target->shelfY + height + kPad > kPageSize) {
        newPage();
        target = &pages_.back();
    }
    page = static_cast<int>(pages_.size()) - 1;
    x = target->cursorX;
    y = target->shelfY;
    std::vector<uint8_t> packed(static_cast<size_t>(width) * height);
    for (int row = 0; row < height; ++row) std::memcpy(&packed[row * width], rows + row * pitch, width);
    target->texture->updateRegionAlpha(x, y, width, height, packed.data());
    target->cursorX += width + kPad;
    target->shelfHeight = std::max(target->shelfHeight, height + kPad);
    ++rasterised_;
    if (Renderer* renderer = Renderer::current()) renderer->countGlyphsRasterised(1);
    return true;
}

Texture2D* GlyphAtlas::pageTexture(int page) const {
    return page >= 0 && page < static_cast<int>(pages_.size()) ? pages_[page].texture.get() : nullptr;
}

FontCache& FontCache::shared() {
    static FontCache cache;
    return cache;
}

void FontCache::setFallbackFonts(std::vector<std::string> names) {
    fallbackNames_ = std::move(names);
    sized_.clear();
}

void FontCache::clear() {
    sized_.clear();
    faces_.clear();
}

std::shared_ptr<FontFace> FontCache::face(const std::string& name) {
    auto found = faces_.find(name);
    if (found != faces_.end()) return found->second;
    std::shared_ptr<FontFace> loaded;
    std::string data = FileUtils::getInstance()->getStringFromFile(name);
    if (data.empty()) {
        log("font not found: %s", name.c_str());
    } else if (library()) {
        auto candidate = std::make_shared<FontFace>();
        candidate->data = std::move(data);
        if (FT_New_Memory_Face(library(), reinterpret_cast<const FT_Byte*>(candidate->data.data()),
                               static_cast<FT_Long>(candidate->data.size()), 0, &candidate->face) == 0) {
            loaded = candidate;
        } else {
            candidate->face = nullptr;
            log("font unreadable: %s", name.c_str());
        }
    }
    faces_[name] = loaded;  // remembered even when missing, so the log line comes once
    return loaded;
}

SizedFont* FontCache::get(const std::string& name, float pixelSize) {
    int key = static_cast<int>(std::lround(pixelSize * 4));
    auto found = sized_.find({name, key});
    if (found != sized_.end()) return found->second.get();
    std::shared_ptr<FontFace> primary = face(name);
    if (!primary) return nullptr;
    auto font = std::make_unique<SizedFont>();
    font->faces_.push_back(primary);
    for (const std::string& fallback : fallbackNames_) {
        if (fallback != name) font->fallbackNames_.push_back(fallback);
    }
    font->size_ = pixelSize;
    FT_Face f = primary->face;
    FT_Set_Char_Size(f, 0, static_cast<FT_F26Dot6>(std::lround(pixelSize * kFixed)), 72, 72);
    font->ascender_ = f->size->metrics.ascender / kFixed;
    font->descender_ = f->size->metrics.descender / kFixed;
    font->lineSpacing_ = f->size->metrics.height / kFixed;
    SizedFont* result = font.get();
    sized_[{name, key}] = std::move(font);
    return result;
}

void SizedFont::loadFallbacks() const {
    if (fallbacksLoaded_) return;
    fallbacksLoaded_ = true;
    for (const std::string& name : fallbackNames_) {
        if (auto extra = FontCache::shared().face(name)) faces_.push_back(extra);
    }
}

bool SizedFont::hasGlyph(char32_t codepoint) const {
    if (FT_Get_Char_Index(faces_.front()->face, codepoint) != 0) return true;
    loadFallbacks();
    for (const auto& face : faces_) {
        if (FT_Get_Char_Index(face->face, codepoint) != 0) return true;
    }
    return false;
}

const Glyph& SizedFont::glyph(char32_t codepoint) {
    auto found = glyphs_.find(codepoint);
    if (found != glyphs_.end()) return found->second;
    const FontFace* source = faces_.front().get();
    if (FT_Get_Char_Index(source->face, codepoint) == 0) {
        loadFallbacks();
        for (const auto& face : faces_) {
            if (FT_Get_Char_Index(face->face, codepoint) != 0) {
                source = face.get();
                break;
            }
        }
    }
    Glyph glyph;
    glyph.face = source;
    FT_Face f = source->face;
    FT_Set_Char_Size(f, 0, static_cast<FT_F26Dot6>(std::lround(size_ * kFixed)), 72, 72);
    if (FT_Load_Char(f, codepoint, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL) == 0) {
        FT_GlyphSlot slot = f->glyph;
        glyph.advance = slot->advance.x / kFixed;
        glyph.bearingX = static_cast<float>(slot->bitmap_left);
        glyph.bearingY = static_cast<float>(slot->bitmap_top);
        glyph.width = static_cast<int>(slot->bitmap.width);
        glyph.height = static_cast<int>(slot->bitmap.rows);
        if (glyph.width > 0 && glyph.height > 0 && slot->bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
            GlyphAtlas::shared().add(glyph.width, glyph.height, slot->bitmap.buffer, slot->bitmap.pitch,
                                     glyph.atlasPage, glyph.atlasX, glyph.atlasY);
        }
    }
    return glyphs_.emplace(codepoint, glyph).first->second;
}

float SizedFont::kerning(char32_t left, char32_t right) const {
    const FontFace* face = faces_.front().get();
    FT_Face f = face->face;
    if (!FT_HAS_KERNING(f)) return 0;
    FT_UInt a = FT_Get_Char_Index(f, left), b = FT_Get_Char_Index(f, right);
    if (a == 0 || b == 0) return 0;
    FT_Set_Char_Size(f, 0, static_cast<FT_F26Dot6>(std::lround(size_ * kFixed)), 72, 72);
    FT_Vector delta{};
    FT_Get_Kerning(f, a, b, FT_KERNING_DEFAULT, &delta);
    return delta.x / kFixed;
}

}  // namespace engine
