#pragma once
// What the renderer needs from a graphics API. The GL ES 2.0 device draws;
// the null device only remembers texture sizes and answers blank pixels, so
// layout, batching and statistics work without a GPU.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/base/Types.h"

namespace engine {

// Device texture / render target ids; 0 means none (the default framebuffer).
using DeviceTexture = unsigned;
using DeviceTarget = unsigned;

// Texel layouts a texture can have. Alpha8 holds coverage only (glyph atlases)
// and samples as white premultiplied by it: a quarter of the memory of RGBA8.
enum class PixelFormat : uint8_t { RGBA8, Alpha8 };
constexpr int bytesPerPixel(PixelFormat format) { return format == PixelFormat::Alpha8 ? 1 : 4; }

enum class BlendFactor : uint8_t { Zero, One, SrcAlpha, OneMinusSrcAlpha, DstColor, OneMinusDstColor };

struct BlendFunc {
    BlendFactor src = BlendFactor::One;
    BlendFactor dst = BlendFactor::OneMinusSrcAlpha;
    constexpr bool operator==(const BlendFunc&) const = default;
    // Normal drawing of premultiplied colours (every texture is premultiplied on load).
    static const BlendFunc ALPHA_PREMULTIPLIED;
    static const BlendFunc ADDITIVE;
    // Overwrites the destination.
    static const BlendFunc DISABLE;
};
inline constexpr BlendFunc BlendFunc::ALPHA_PREMULTIPLIED{BlendFactor::One, BlendFactor::OneMinusSrcAlpha};
inline constexpr BlendFunc BlendFunc::ADDITIVE{BlendFactor::One, BlendFactor::One};
inline constexpr BlendFunc BlendFunc::DISABLE{BlendFactor::One, BlendFactor::Zero};

// One vertex as the device takes it: position in the current target's design
// space, premultiplied colour, texture coordinates (0..1, v = 0 at the top row).
struct Vertex {
    Vec2 position;
    Color4B color;
    Vec2 texCoord;
};

// How the stencil buffer takes part in a draw.
enum class StencilOp : uint8_t {
    Off,
    // Pixels with alpha above the threshold whose stencil equals ref get ref + 1; nothing is coloured.
    WriteIncrement,
    // The reverse of WriteIncrement: pixels equal to ref get ref - 1.
    WriteDecrement,
    // Colour only where the stencil equals ref.
    TestEqual,
};

struct StencilState {
    StencilOp op = StencilOp::Off;
    uint8_t ref = 0;
    // Alpha test used while writing; >= 1 means the whole geometry counts.
    float alphaThreshold = 1.0f;
    constexpr bool operator==(const StencilState&) const = default;
};

// Scissor rectangle in target pixels, bottom-left origin.
struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
    constexpr bool operator==(const PixelRect&) const = default;
};

struct DrawState {
    DeviceTexture texture = 0;
    PixelFormat textureFormat = PixelFormat::RGBA8;
    BlendFunc blend = BlendFunc::ALPHA_PREMULTIPLIED;
    StencilState stencil;
    bool scissorEnabled = false;
    PixelRect scissor;
    // Applied to the vertices' positions on the device, before the viewport
    // (design space of the target): draws kept from an earlier frame sent again moved.
    AffineTransform transform;
    bool operator==(const DrawState&) const = default;
};

// A sine wave a grid mesh sways on: an inner vertex x design units right of
// and y up from the grid's bottom-left corner (as it lies unmoved) moves
// amplitude * sin(phase + radiansPerUnit * x) along the grid's x axis and
// amplitude * sin(phase + radiansPerUnit * y) along its y axis; the border stays put.
struct GridWave {
    float amplitude = 0.0f;
    float phase = 0.0f;
    float radiansPerUnit = 0.0f;
    constexpr bool operator==(const GridWave&) const = default;
};

// Where a grid mesh lies on the target. The mesh's vertex positions hold
// their column and row (i, j: 0..columns, 0..rows); unmoved, vertex (i, j)
// lies at origin + xAxis * (i * cell.width) + yAxis * (j * cell.height),
// target design units, the axes being what one grid unit spans on the target.
struct GridPlacement {
    int columns = 1, rows = 1;
    Size cell;
    Vec2 origin, xAxis, yAxis;
    bool operator==(const GridPlacement&) const = default;
};

// uint16_t indices cap one draw's quads.
constexpr std::size_t kMaxQuadsPerDraw = 16383;
// The indices of kMaxQuadsPerDraw quads laid out as drawQuads() takes them, made once.
const uint16_t* quadIndices();

class RenderDevice {
public:
    virtual ~RenderDevice() = default;

    // Size of the default framebuffer in pixels (the window's drawable size).
    virtual void getDrawableSize(int& width, int& height) const = 0;

    // Creates a texture from rows of `format` (RGBA8 premultiplied), top row
    // first; null pixels leave it undefined until updated.
    virtual DeviceTexture createTexture(int width, int height, PixelFormat format, const uint8_t* pixels,
                                        bool linearFilter) = 0;
    // Replaces a region of a texture with rows of the format it was created with.
    virtual void updateTexture(DeviceTexture texture, PixelFormat format, int x, int y, int width, int height,
                               const uint8_t* pixels) = 0;
    virtual void destroyTexture(DeviceTexture texture) = 0;

    // A framebuffer drawing into `texture` (of the given pixel size) with its own stencil.
    virtual DeviceTarget createTarget(DeviceTexture texture, int width, int height) = 0;
    virtual void destroyTarget(DeviceTarget target) = 0;
    // Binds a target (0 = the default framebuffer).
    virtual void bindTarget(DeviceTarget target) = 0;

    // Viewport in pixels of the bound target and the design rectangle it shows.
    virtual void setViewport(const PixelRect& viewport, const Rect& designArea) = 0;
    // Clears `area` of the bound target (the whole target when null).
    virtual void clear(const Color4F& color, bool clearColor, bool clearStencil, const PixelRect* area) = 0;
    // Draws indexed triangles in one call.
    virtual void drawTriangles(const DrawState& state, const Vertex* vertices, std::size_t vertexCount,
                               const uint16_t* indices, std::size_t indexCount) = 0;
    // Draws `quadCount` (at most kMaxQuadsPerDraw) quads of four vertices
    // each, bl, br, tl, tr (triangles 0 1 2 and 2 1 3), in one call. By
    // default as triangles with quadIndices(); a device may keep those indices.
    virtual void drawQuads(const DrawState& state, const Vertex* vertices, std::size_t quadCount);
    // Draws a grid mesh (see GridPlacement) in one call, each vertex placed
    // and swayed by the device from `placement` and `wave`.
    virtual void drawGridWave(const DrawState& state, const Vertex* mesh, std::size_t vertexCount,
                              const uint16_t* indices, std::size_t indexCount, const GridPlacement& placement,
                              const GridWave& wave) = 0;
    // Reads a pixel rectangle of the bound target as RGBA8, bottom row first,
    // into `rgba` (room for width x height x 4 bytes).
    virtual bool readPixels(const PixelRect& area, uint8_t* rgba) = 0;
    // Shows the finished frame (swaps buffers); nothing for offscreen devices.
    virtual void present() = 0;
    // Whether the driver builds pixel code for each new draw state
    // (DrawStateKey) on the draw that first uses it, so drawing each ahead pays.
    virtual bool buildsCodePerDrawState() const { return false; }
};

// The device of headless runs without GL: tracks texture sizes and counts nothing
// itself (the renderer counts); readPixels answers transparent black.
class NullRenderDevice : public RenderDevice {
public:
    NullRenderDevice(int drawableWidth, int drawableHeight);
    void setDrawableSize(int width, int height);
    void getDrawableSize(int& width, int& height) const override;
    DeviceTexture createTexture(int width, int height, PixelFormat format, const uint8_t* pixels,
                                bool linearFilter) override;
    void updateTexture(DeviceTexture, PixelFormat, int, int, int, int, const uint8_t*) override {}
    void destroyTexture(DeviceTexture texture) override;
    DeviceTarget createTarget(DeviceTexture texture, int width, int height) override;
    void destroyTarget(DeviceTarget) override {}
    void bindTarget(DeviceTarget) override {}
    void setViewport(const PixelRect&, const Rect&) override {}
    void clear(const Color4F&, bool, bool, const PixelRect*) override {}
    void drawTriangles(const DrawState&, const Vertex*, std::size_t, const uint16_t*, std::size_t) override {}
    void drawGridWave(const DrawState&, const Vertex*, std::size_t, const uint16_t*, std::size_t, const GridPlacement&,
                      const GridWave&) override {}
    bool readPixels(const PixelRect& area, uint8_t* rgba) override;
    void present() override {}
    // Textures alive on this device (leak checks in tests).
    std::size_t liveTextureCount() const { return liveTextures_; }

private:
    int width_;
    int height_;
    unsigned nextId_ = 1;
    std::size_t liveTextures_ = 0;
};

}  // namespace engine
