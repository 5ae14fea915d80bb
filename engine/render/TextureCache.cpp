/*
 * Maps picture names to textures, loading a file on first request and holding one reference per
 * entry, so a count of 1 means that only the cache still holds the texture. Small pictures are
 * packed into shared atlas pages, each split into shelves: rows of one height, filled from left to
 * right. Destroyed pictures report their blocks to the page, and reclaim() gives that room back to
 * the shelves before the next placement. A use clock orders the entries for eviction, which
 * evictUnused() does by budget and evictUnusedIn() to make room in pages.
 */
#include "engine/render/TextureCache.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace engine {

TextureCache* TextureCache::getInstance() {
    static TextureCache cache;
    return &cache;
}

namespace {

std::size_t bytesOf(const Texture2D& texture) {
    return std::size_t(texture.getPixelsWide()) * texture.getPixelsHigh() * bytesPerPixel(texture.getFormat());
}

}  // namespace

Texture2D* TextureCache::addImage(const std::string& name) {
    // The key is the name as given, not the path found, so one file asked for by two names is
    // loaded twice.
    if (const auto it = textures_.find(name); it != textures_.end()) {
        it->second.lastUse = ++useClock_;
        return it->second.texture;
    }
    FileUtils* files = FileUtils::getInstance();
    const std::string path = files->fullPathForFilename(name);
    if (path.empty()) {
        log("texture not found: %s", name.c_str());
        return nullptr;
    }
    Image image;
    if (!image.decode(files->getStringFromFile(path))) {
        log("texture is not a readable picture: %s", name.c_str());
        return nullptr;
    }
    Texture2D* texture = nullptr;
    if (image.width <= kAtlasMaxSide && image.height <= kAtlasMaxSide && image.width * image.height <= kAtlasMaxArea) {
        // placeInPage() wants premultiplied texels; the fallback below passes true so that alpha
        // is not applied a second time.
        image.premultiplyAlpha();
        texture = placeInAtlas(image, path);
        if (!texture) texture = Texture2D::createWithImage(std::move(image), true);
    } else {
        texture = Texture2D::createWithImage(std::move(image));
    }
    if (!texture) return nullptr;
    // A path marks the texels as readable again: upload() may then drop them, and evictUnused()
    // may drop the texture.
    texture->setPath(path);
    texture->retain();
    textures_[name] = {texture, ++useClock_};
    return texture;
}

void TextureCache::addTexture(const std::string& name, Texture2D* texture) {
    if (!texture) return;
    // Retained first: when the same texture is already stored under this name, the removal could
    // otherwise destroy it.
    texture->retain();
    removeTextureForKey(name);
    textures_[name] = {texture, ++useClock_};
}

Texture2D* TextureCache::getTextureForKey(const std::string& name) const {
    const auto it = textures_.find(name);
    return it == textures_.end() ? nullptr : it->second.texture;
}

void TextureCache::removeTextureForKey(const std::string& name) {
    const auto it = textures_.find(name);
    if (it == textures_.end()) return;
    it->second.texture->release();
    textures_.erase(it);
}

void TextureCache::removeAllTextures() {
    for (auto& [name, entry] : textures_) entry.texture->release();
    textures_.clear();
    // Pages live on while pictures in them do; new pictures start new pages.
    pages_.clear();
}

std::size_t TextureCache::unusedBytes() const {
    std::size_t bytes = 0;
    for (const auto& [name, entry] : textures_) {
        if (entry.texture->getReferenceCount() == 1) bytes += bytesOf(*entry.texture);
    }
    return bytes;
}

void TextureCache::evictUnused() {
    // Entries used after this moment are spared by evictUnusedIn(): with the clock at 50 here, a
    // picture loaded at 51 stays even when nothing shows it yet.
    evictedAt_ = useClock_;
    // Only pictures read from files: one made in code could not be had again.
    std::vector<std::pair<uint64_t, std::string>> unused;
    std::size_t bytes = 0;
    for (const auto& [name, entry] : textures_) {
        if (entry.texture->getReferenceCount() != 1 || entry.texture->getPath().empty()) continue;
        unused.emplace_back(entry.lastUse, name);
        bytes += bytesOf(*entry.texture);
    }
    if (bytes <= unusedBudget_) return;
    // Oldest use first. With a budget of 100 and sizes 60, 50 and 40 in that order, dropping the
    // first leaves 90 and ends the loop.
    std::sort(unused.begin(), unused.end());
    for (const auto& [lastUse, name] : unused) {
        if (bytes <= unusedBudget_) break;
        bytes -= bytesOf(*textures_.at(name).texture);
        removeTextureForKey(name);
    }
}

void TextureCache::reclaim(Page& page) {
    const std::vector<PixelRect> vacated = page.texture->takeVacatedRegions();
    if (vacated.empty()) return;
    if (page.texture->pagePictureCount() == 0) {
        // Nothing left: the whole page is open again, for shelves of any height.
        page.shelves.clear();
        page.nextShelfY = 0;
        return;
    }
    for (const PixelRect& region : vacated) {
        // Blocks start at the top of their shelf, so y alone finds it.
        auto shelf = std::find_if(page.shelves.begin(), page.shelves.end(),
                                  [&](const Shelf& s) { return s.y == region.y; });
        if (shelf == page.shelves.end()) continue;
        std::vector<Span>& free = shelf->free;
        auto at = std::lower_bound(free.begin(), free.end(), region.x,
                                   [](const Span& span, int x) { return span.x < x; });
        // Free runs stay sorted by x and never touch. With runs at 0 and 20, both 10 wide, a block
        // of 10 vacated at 10 joins the right one to span 10 to 30, then the left one to span 0 to
        // 30; a cursorX of 30 then goes back to 0 and the list is empty.
        at = free.insert(at, Span{region.x, region.width});
        // Neighbouring room becomes one run, and a run at the shelf's end gives it back.
        if (at + 1 != free.end() && at->x + at->width == (at + 1)->x) {
            at->width += (at + 1)->width;
            free.erase(at + 1);
        }
        if (at != free.begin() && (at - 1)->x + (at - 1)->width == at->x) {
            (at - 1)->width += at->width;
            at = free.erase(at) - 1;
        }
        if (at + 1 == free.end() && at->x + at->width == shelf->cursorX) {
            shelf->cursorX = at->x;
            free.erase(at);
        }
    }
}

Texture2D* TextureCache::placeInPage(Page& page, const Image& picture, const std::string& path) {
    constexpr int kPadding = kAtlasPadding;
    const int width = picture.width + 2 * kPadding, height = picture.height + 2 * kPadding;
    reclaim(page);
    // The lowest shelf that fits without wasting more than a third of its height.
    for (Shelf& shelf : page.shelves) {
        // A shelf 30 high takes blocks 20 to 30 high: 20 * 3 is not below 60, but 19 * 3 is.
        if (height > shelf.height || height * 3 < shelf.height * 2) continue;
        for (auto span = shelf.free.begin(); span != shelf.free.end(); ++span) {
            if (span->width < width) continue;
            const int x = span->x;
            span->x += width;
            span->width -= width;
            if (span->width == 0) shelf.free.erase(span);
            return page.texture->placeInPage(picture, path, x + kPadding, shelf.y + kPadding, kPadding);
        }
        if (shelf.cursorX + width > kAtlasPageSize) continue;
        Texture2D* placed = page.texture->placeInPage(picture, path, shelf.cursorX + kPadding, shelf.y + kPadding, kPadding);
        shelf.cursorX += width;
        return placed;
    }
    if (page.nextShelfY + height > kAtlasPageSize) return nullptr;
    // The shelf takes the height of its first block, and its cursor starts right behind that
    // block.
    page.shelves.push_back({page.nextShelfY, height, width, {}});
    page.nextShelfY += height;
    return page.texture->placeInPage(picture, path, kPadding, page.shelves.back().y + kPadding, kPadding);
}

void TextureCache::evictUnusedIn(const Texture2D* page) {
    for (auto it = textures_.begin(); it != textures_.end();) {
        Texture2D* texture = it->second.texture;
        // A null page means pictures in every page; textures outside pages are left alone.
        // Destroyed pictures give their room back through their destructor, and reclaim() finds it
        // at the next placement.
        if (texture->getReferenceCount() == 1 && texture->getPage() && (!page || texture->getPage() == page) &&
            it->second.lastUse <= evictedAt_) {
            texture->release();
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

Texture2D* TextureCache::placeInAtlas(const Image& picture, const std::string& path) {
    for (Page& page : pages_)
        if (Texture2D* placed = placeInPage(page, picture, path)) return placed;
    // Pages are kept, not added: pictures nothing shows make room first.
    if (!pages_.empty() && unusedBytes() > 0) {
        evictUnusedIn(nullptr);
        for (Page& page : pages_)
            if (Texture2D* placed = placeInPage(page, picture, path)) return placed;
    }
    Texture2D* opened = openPage();
    // On nullptr, addImage() gives the picture a texture of its own.
    return opened ? placeInPage(pages_.back(), picture, path) : nullptr;
}

Texture2D* TextureCache::emptyPage() {
    evictUnusedIn(nullptr);
    for (Page& page : pages_) {
        // Also resets the shelves of a page whose last picture has gone.
        reclaim(page);
        if (page.texture->pagePictureCount() == 0) return page.texture.get();
    }
    return openPage();
}

Texture2D* TextureCache::openPage() {
    RefPtr<Texture2D> texture(Texture2D::createAtlasPage(kAtlasPageSize));
    if (!texture) return nullptr;
    pages_.emplace_back().texture = texture;
    return texture.get();
}

std::string TextureCache::copyOntoPage(const Texture2D* picture, Texture2D* page) {
    if (!picture || !picture->getPage() || picture->getPage() == page || picture->getPath().empty()) return "";
    const auto entry = std::find_if(textures_.begin(), textures_.end(),
                                    [&](const auto& named) { return named.second.texture == picture; });
    const auto target = std::find_if(pages_.begin(), pages_.end(), [&](const Page& p) { return p.texture.get() == page; });
    if (entry == textures_.end() || target == pages_.end()) return "";
    Image image;
    // The page may have dropped its pixels, so the file is read again. Its size must match, or
    // texel rects in use would no longer fit.
    if (!image.decode(FileUtils::getInstance()->getStringFromFile(picture->getPath())) ||
        image.width != picture->getPixelsWide() || image.height != picture->getPixelsHigh()) {
        return "";
    }
    image.premultiplyAlpha();
    Texture2D* copy = placeInPage(*target, image, picture->getPath());
    if (!copy) return "";
    copy->retain();
    // Others that still hold the old texture keep it and its room in the old page; without such
    // holders, picture is destroyed here.
    entry->second.texture->release();
    entry->second.texture = copy;
    return entry->first;
}

}  // namespace engine
