/*
 * Keeps texels on the CPU side until upload() hands them to the device, and reads file pictures
 * again when a new renderer needs them. A texture stands alone or is a picture in an atlas page;
 * such a picture owns no pixels or handle, and placeInPage() writes its texels to the page. Texels
 * that arrive after an upload wait as pendingRegions_ on a page, or as a range of dirty rows for
 * updateRegion(), until upload() sends them. The renderer's serial tells whether handle_ belongs
 * to the renderer in use. Destroying a picture hands its block back to its page.
 */
#include "engine/render/Texture2D.h"

#include <algorithm>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Renderer.h"

namespace engine {

namespace {

// `picture` with its border texels repeated `padding` times outwards.
Image extruded(const Image& picture, int padding) {
    Image block;
    block.width = picture.width + 2 * padding;
    block.height = picture.height + 2 * padding;
    block.rgba.resize(std::size_t(block.width) * block.height * 4);
    const std::size_t rowBytes = std::size_t(picture.width) * 4;
    for (int y = 0; y < block.height; ++y) {
        // Clamping repeats the first and last rows, and with the column copies below fills the
        // corners too: a picture 2 rows high with padding 1 takes its rows from 0, 0, 1, 1. The
        // picture must have at least one row and one column.
        const int sy = std::clamp(y - padding, 0, picture.height - 1);
        const uint8_t* source = picture.rgba.data() + std::size_t(sy) * rowBytes;
        uint8_t* row = block.rgba.data() + std::size_t(y) * block.width * 4;
        for (int x = 0; x < padding; ++x) {
            std::memcpy(row + std::size_t(x) * 4, source, 4);
            std::memcpy(row + (std::size_t(padding) + picture.width + x) * 4, source + rowBytes - 4, 4);
        }
        std::memcpy(row + std::size_t(padding) * 4, source, rowBytes);
    }
    return block;
}

// Whether every texel of RGBA8 `rgba` has alpha 255, two texels at a time.
bool allOpaque(const std::vector<uint8_t>& rgba) {
    // The mask is copied from bytes, not written as a number, so it picks the alpha bytes on
    // machines of either byte order.
    constexpr uint8_t kAlphaBytes[8] = {0, 0, 0, 255, 0, 0, 0, 255};
    uint64_t alphas;
    std::memcpy(&alphas, kAlphaBytes, 8);
    std::size_t i = 0;
    for (; i + 8 <= rgba.size(); i += 8) {
        uint64_t two;
        std::memcpy(&two, rgba.data() + i, 8);
        if ((two & alphas) != alphas) return false;
    }
    // At most one whole texel is left here: with 12 bytes, i stands at 8 and the test reads byte
    // 11, its alpha.
    for (i += 3; i < rgba.size(); i += 4) {
        if (rgba[i] != 255) return false;
    }
    return true;
}

// The picture at `path` again, premultiplied, when it still has the size it
// was first read with; false, and one log line, when not.
bool readAgain(const std::string& path, int width, int height, Image& picture) {
    if (!picture.decode(FileUtils::getInstance()->getStringFromFile(path)) || picture.width != width ||
        picture.height != height) {
        log("texture file changed or vanished: %s", path.c_str());
        return false;
    }
    picture.premultiplyAlpha();
    return true;
}

}  // namespace

Texture2D* Texture2D::createWithImage(Image image, bool imageIsPremultiplied) {
    if (image.empty() || image.rgba.size() != std::size_t(image.width) * image.height * 4) return nullptr;
    if (!imageIsPremultiplied) image.premultiplyAlpha();
    auto* texture = new Texture2D();
    texture->width_ = image.width;
    texture->height_ = image.height;
    texture->pixels_ = std::move(image.rgba);
    // Scans pixels_, since image.rgba has been moved from by now.
    texture->opaque_ = allOpaque(texture->pixels_);
    return autoreleaseIfBuilt(texture, true);
}

Texture2D* Texture2D::createEmpty(int width, int height, PixelFormat format) {
    if (width <= 0 || height <= 0) return nullptr;
    auto* texture = new Texture2D();
    texture->width_ = width;
    texture->height_ = height;
    texture->format_ = format;
    texture->pixels_.assign(std::size_t(width) * height * bytesPerPixel(format), 0);
    return autoreleaseIfBuilt(texture, true);
}

unsigned Texture2D::nextRevision() {
    // One counter serves all textures and is raised before use, so the first revision is 1 and a
    // new texture does not repeat the revision of an earlier one at the same address.
    static unsigned revision = 0;
    return ++revision;
}

Texture2D* Texture2D::createAtlasPage(int size) {
    if (size <= 0) return nullptr;
    auto* page = new Texture2D();
    page->width_ = page->height_ = size;
    page->isPage_ = true;
    return autoreleaseIfBuilt(page, true);
}

Texture2D* Texture2D::placeInPage(const Image& picture, const std::string& path, int x, int y, int padding) {
    // x and y place the picture itself, so the padding must fit around it: in a page 100 wide, a
    // picture 10 wide with padding 2 may have x from 2 to 88.
    if (!isPage_ || picture.empty() || x < padding || y < padding || x + picture.width + padding > width_ ||
        y + picture.height + padding > height_) {
        return nullptr;
    }
    Image block = extruded(picture, padding);
    markChanged();
    if (handle_ == 0) {
        blit(block, x - padding, y - padding);
    } else {
        // Uploaded already and dropped: only the new region goes up.
        pendingRegions_.push_back({x - padding, y - padding, std::move(block)});
    }
    // Recorded for both cases above, because rebuildPage() works from this list alone.
    pagePictures_.push_back({path, x, y, picture.width, picture.height, padding});

    auto* texture = new Texture2D();
    texture->width_ = picture.width;
    texture->height_ = picture.height;
    // This reference keeps the page alive as long as a picture in it lives, even after the cache
    // lets the page go.
    texture->page_ = this;
    texture->pageX_ = x;
    texture->pageY_ = y;
    texture->path_ = path;
    texture->opaque_ = allOpaque(picture.rgba);
    return autoreleaseIfBuilt(texture, true);
}

void Texture2D::blit(const Image& block, int x, int y) {
    // A page holds only the rows its pictures reach; the rest is never sampled.
    const std::size_t rows = std::size_t(y + block.height);
    // Grows by whole rows, from which upload() works out how many to send: a block 20 high at y 10
    // in a page 256 wide needs 30 rows, 30720 bytes.
    if (pixels_.size() < rows * width_ * 4) pixels_.resize(rows * width_ * 4, 0);
    for (int row = 0; row < block.height; ++row) {
        std::memcpy(pixels_.data() + (std::size_t(y + row) * width_ + x) * 4,
                    block.rgba.data() + std::size_t(row) * block.width * 4, std::size_t(block.width) * 4);
    }
}

void Texture2D::rebuildPage() {
    pixels_.clear();
    // Pictures still waiting for upload are in pagePictures_ too, so they are read with the rest.
    pendingRegions_.clear();
    for (const PagePicture& placed : pagePictures_) {
        Image picture;
        if (!readAgain(placed.path, placed.width, placed.height, picture)) continue;  // drawn transparent
        blit(extruded(picture, placed.padding), placed.x - placed.padding, placed.y - placed.padding);
    }
}

Rect Texture2D::uvFor(const Rect& texels) const {
    const Texture2D& device = deviceSide();
    const float w = float(device.width_), h = float(device.height_);
    // For a texture outside a page the offsets are 0. For a picture at x 64 in a page 1024 wide,
    // texel 64 gives u = 128 / 1024 = 0.125.
    return Rect((float(pageX_) + texels.origin.x) / w, (float(pageY_) + texels.origin.y) / h, texels.size.width / w,
                texels.size.height / h);
}

Texture2D::~Texture2D() {
    releaseDeviceTexture();
    if (!page_) return;
    // Its room in the page is free again, and a rebuilt page no longer reads it.
    auto& pictures = page_->pagePictures_;
    const auto placed = std::find_if(pictures.begin(), pictures.end(),
                                     [&](const PagePicture& p) { return p.x == pageX_ && p.y == pageY_; });
    if (placed == pictures.end()) return;
    // Worked out before the erase, which invalidates placed. A picture 10 by 10 at (2, 2) with
    // padding 2 gives back the 14 by 14 block at (0, 0).
    const PixelRect block{placed->x - placed->padding, placed->y - placed->padding, placed->width + 2 * placed->padding,
                          placed->height + 2 * placed->padding};
    pictures.erase(placed);
    page_->vacatedRegions_.push_back(block);
    // A region still waiting for upload would paint over whatever takes the room next.
    std::erase_if(page_->pendingRegions_, [&](const PendingRegion& r) { return r.x == block.x && r.y == block.y; });
}

void Texture2D::releaseDeviceTexture() {
    Renderer* renderer = Renderer::current();
    // A handle made by another renderer means nothing to the current one, so it is only forgotten.
    if (handle_ != 0 && renderer && renderer->getSerial() == rendererSerial_) {
        renderer->recycleTexture(handle_, width_, height_, format_, linear_);
    }
    handle_ = 0;
    rendererSerial_ = 0;
}

void Texture2D::updateRegion(int x, int y, int w, int h, const uint8_t* pixels, std::size_t sourcePitch) {
    const std::size_t bytes = bytesPerPixel(format_);
    if (sourcePitch == 0) sourcePitch = std::size_t(w) * bytes;
    // A texture without its full CPU copy, such as a file texture after upload, ignores the call,
    // and so does a region that does not fit wholly inside; nothing is clipped.
    if (deviceOnly_ || pixels_.size() != std::size_t(width_) * height_ * bytes) return;
    if (x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > width_ || y + h > height_) return;
    opaque_ = false;  // not worth a scan: only atlases are written this way
    markChanged();
    for (int row = 0; row < h; ++row) {
        std::memcpy(pixels_.data() + (std::size_t(y + row) * width_ + x) * bytes, pixels + std::size_t(row) * sourcePitch,
                    std::size_t(w) * bytes);
    }
    // An empty range is replaced, any other is widened to one range over both: rows [4, 8) and
    // then [20, 24) leave [4, 24).
    if (dirtyBottom_ <= dirtyTop_) {
        dirtyTop_ = y;
        dirtyBottom_ = y + h;
    } else {
        dirtyTop_ = std::min(dirtyTop_, y);
        dirtyBottom_ = std::max(dirtyBottom_, y + h);
    }
}

void Texture2D::setLinearFilter(bool linear) {
    if (page_) {
        log("setLinearFilter: %s shares an atlas page and samples as it does", path_.c_str());
        return;
    }
    if (linear_ == linear) return;
    linear_ = linear;
    // The filter is fixed at creation on the device: make a new one next time.
    releaseDeviceTexture();
}

bool Texture2D::reloadPixels() {
    Image image;
    if (!readAgain(path_, width_, height_, image)) return false;
    pixels_ = std::move(image.rgba);
    return true;
}

DeviceTexture Texture2D::upload(Renderer& renderer) {
    RenderDevice& device = renderer.getDevice();
    if (handle_ == 0 || rendererSerial_ != renderer.getSerial()) {
        if (isPage_) {
            // Dropped after an upload to another device: read the pictures again.
            if (pixels_.empty() && !pagePictures_.empty()) rebuildPage();
            handle_ = renderer.acquireTexture(width_, height_, format_, linear_, nullptr);
            const int rows = int(pixels_.size() / (std::size_t(width_) * 4));
            if (rows > 0) device.updateTexture(handle_, format_, 0, 0, width_, rows, pixels_.data());
        } else {
            if (!deviceOnly_ && pixels_.empty() && !path_.empty() && !reloadPixels()) {
                // Draw it transparent rather than from memory that is not there.
                pixels_.assign(std::size_t(width_) * height_ * 4, 0);
            }
            handle_ = renderer.acquireTexture(width_, height_, format_, linear_, deviceOnly_ ? nullptr : pixels_.data());
        }
        rendererSerial_ = renderer.getSerial();
        // The whole texture has just gone up, so nothing written earlier is still waiting.
        dirtyTop_ = dirtyBottom_ = 0;
        pendingRegions_.clear();
        if (!path_.empty() || isPage_) {
            pixels_.clear();
            // clear() alone would keep the memory allocated.
            pixels_.shrink_to_fit();
        }
    } else if (!pendingRegions_.empty()) {
        for (const PendingRegion& region : pendingRegions_) {
            device.updateTexture(handle_, format_, region.x, region.y, region.block.width, region.block.height,
                                 region.block.rgba.data());
        }
        pendingRegions_.clear();
    } else if (dirtyBottom_ > dirtyTop_) {
        // Full-width rows lie one after the other in pixels_, so the source needs no pitch.
        device.updateTexture(handle_, format_, 0, dirtyTop_, width_, dirtyBottom_ - dirtyTop_,
                             pixels_.data() + std::size_t(dirtyTop_) * width_ * bytesPerPixel(format_));
        dirtyTop_ = dirtyBottom_ = 0;
    }
    return handle_;
}

}  // namespace engine
