#pragma once
// A texture: its size in pixels (known without a device, so layout works
// headless), its premultiplied pixels on the CPU side until they are uploaded,
// and the handle on the device that last drew it. Uploads happen lazily when a
// renderer first draws the texture or after the pixels changed. Textures read
// from a file drop their CPU copy once uploaded and read the file again when
// a new device needs them; textures made in code keep theirs.
//
// A picture may also lie in an atlas page, a large texture shared by many
// small pictures so they draw in one call: it keeps its own size and path,
// and maps its texels into the page with uvFor(). A page drops its CPU copy
// once uploaded too; pictures placed later are uploaded as regions, and a new
// device gets the page rebuilt from the pictures' files.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/base/VisualRevision.h"
#include "engine/render/Image.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/Renderer.h"

namespace engine {


class Texture2D : public Ref {
public:
    // From a decoded picture; straight alpha is premultiplied here. Autoreleased.
    static Texture2D* createWithImage(Image image, bool imageIsPremultiplied = false);
    // A transparent texture of `format`, e.g. a glyph atlas filled later. Autoreleased.
    static Texture2D* createEmpty(int width, int height, PixelFormat format = PixelFormat::RGBA8);
    // An empty atlas page of size x size texels. Autoreleased.
    static Texture2D* createAtlasPage(int size);
    // Copies the premultiplied `picture` (read from `path`) into this page with its
    // top-left texel at (x, y), its edges repeated `padding` texels outwards so
    // filtering never reaches a neighbour, and returns the picture's texture. Autoreleased.
    Texture2D* placeInPage(const Image& picture, const std::string& path, int x, int y, int padding);
    // The page this picture lies in, or nullptr.
    Texture2D* getPage() const { return page_.get(); }
    // For a page: the pictures alive in it, and the blocks (padding included)
    // of those that went since the last call, whose room may be used again.
    std::size_t pagePictureCount() const { return pagePictures_.size(); }
    std::vector<PixelRect> takeVacatedRegions() { return std::exchange(vacatedRegions_, {}); }
    // Normalised coordinates on the device texture of `texels`, a rect of this
    // texture (origin top left); for a picture in a page, the page's coordinates.
    Rect uvFor(const Rect& texels) const;

    int getPixelsWide() const { return width_; }
    // RGBA8 for pictures, pages and render targets; Alpha8 only when made so empty.
    PixelFormat getFormat() const { return format_; }
    int getPixelsHigh() const { return height_; }
    // Size in design units (one texel per design unit).
    Size getContentSize() const { return Size(float(width_), float(height_)); }
    // Every texel fully opaque (known for pictures; false for textures made empty or render targets).
    bool isOpaque() const { return opaque_; }
    // Pixels in the texture's format (premultiplied), top row first; empty once a file texture is uploaded.
    const std::vector<uint8_t>& getPixels() const { return pixels_; }

    // Replaces a region with rows in the texture's format (top first, premultiplied);
    // uploaded on next use. Only for textures made empty (atlases).
    // Source rows lie `sourcePitch` bytes apart (0: one after the other).
    void updateRegion(int x, int y, int width, int height, const uint8_t* pixels, std::size_t sourcePitch = 0);

    // Linear (default) or nearest sampling; a picture in a page samples as the page does.
    void setLinearFilter(bool linear);
    bool isLinearFilter() const { return linear_; }

    // The file the pixels came from (set by the texture cache); "" for textures made in code.
    const std::string& getPath() const { return path_; }
    void setPath(const std::string& path) { path_ = path; }

    // The device handle on `renderer`, uploading first when needed (renderer use).
    // Inline: kept draws ask it for every texture they send, nearly always up to date.
    DeviceTexture prepare(Renderer& renderer) {
        Texture2D& side = deviceSide();
        if (side.handle_ != 0 && side.rendererSerial_ == renderer.getSerial() && side.dirtyBottom_ <= side.dirtyTop_ &&
            side.pendingRegions_.empty()) {
            return side.handle_;
        }
        return side.upload(renderer);
    }
    // The texture that holds this one's texels on the device: its page, or itself.
    const Texture2D& deviceSide() const { return page_ ? *page_ : *this; }
    Texture2D& deviceSide() { return page_ ? *page_ : *this; }
    // Changes whenever the texels may have changed; unique across all textures.
    unsigned getRevision() const { return revision_; }
    // Notes new texels drawn into a render target's texture.
    void markChanged() {
        revision_ = nextRevision();
        noteVisualChange();
    }

protected:
    Texture2D() = default;
    ~Texture2D() override;

    friend class RenderTexture;
    void releaseDeviceTexture();
    // Makes the device texture on `renderer`, or sends it the texels written since; its handle.
    DeviceTexture upload(Renderer& renderer);
    // Reads the pixels again from path_; false when the file no longer gives this size.
    bool reloadPixels();
    // An atlas page's pixels from its pictures' files, for a new device.
    void rebuildPage();
    void blit(const Image& block, int x, int y);

    // One picture of a page, as placed.
    struct PagePicture {
        std::string path;
        int x, y, width, height, padding;
    };
    // A region written after the page was uploaded, waiting for the next prepare().
    struct PendingRegion {
        int x, y;
        Image block;
    };

    static unsigned nextRevision();

    int width_ = 0;
    int height_ = 0;
    PixelFormat format_ = PixelFormat::RGBA8;
    unsigned revision_ = nextRevision();
    std::vector<uint8_t> pixels_;
    bool linear_ = true;
    bool opaque_ = false;
    std::string path_;

    unsigned rendererSerial_ = 0;
    DeviceTexture handle_ = 0;
    // Dirty rows [dirtyTop_, dirtyBottom_) waiting for upload.
    int dirtyTop_ = 0;
    int dirtyBottom_ = 0;
    // Pixels live only on the device (render targets): never uploaded.
    bool deviceOnly_ = false;

    // A picture in a page: the page and its top-left texel there.
    RefPtr<Texture2D> page_;
    int pageX_ = 0;
    int pageY_ = 0;
    // An atlas page: what it holds and what still waits for upload.
    bool isPage_ = false;
    std::vector<PagePicture> pagePictures_;
    std::vector<PendingRegion> pendingRegions_;
    std::vector<PixelRect> vacatedRegions_;
};

}  // namespace engine
