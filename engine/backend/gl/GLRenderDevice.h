#pragma once
// The render device on OpenGL ES 2.0: shader programs for RGBA and coverage
// (Alpha8) textures, each plain or alpha tested for stencil masks, and the
// same four again for grid meshes, whose vertices the program places and
// sways on the draw's wave; vertices
// and mesh indices streamed into one buffer each per frame, every draw at
// its own offset; quads drawn with one index buffer made at start; GL state
// cached so a draw sets only what differs from the last; textures and
// framebuffers with their own stencil.
#include <memory>
#include <unordered_map>

#include "engine/render/RenderDevice.h"

namespace engine {

// Where the GL context lives: a window or an offscreen surface. The device owns it.
class GLSurface {
public:
    virtual ~GLSurface() = default;
    // Pixels of the default framebuffer.
    virtual void getDrawableSize(int& width, int& height) const = 0;
    virtual void swapBuffers() = 0;
};

class GLRenderDevice : public RenderDevice {
public:
    // Takes the surface whose context is current on this thread; nullptr when
    // the shaders do not build (one log line says why).
    static std::unique_ptr<GLRenderDevice> create(std::unique_ptr<GLSurface> surface);
    ~GLRenderDevice() override;

    GLSurface& getSurface() { return *surface_; }

    void getDrawableSize(int& width, int& height) const override;
    DeviceTexture createTexture(int width, int height, PixelFormat format, const uint8_t* pixels,
                                bool linearFilter) override;
    void updateTexture(DeviceTexture texture, PixelFormat format, int x, int y, int width, int height,
                       const uint8_t* pixels) override;
    void destroyTexture(DeviceTexture texture) override;
    DeviceTarget createTarget(DeviceTexture texture, int width, int height) override;
    void destroyTarget(DeviceTarget target) override;
    void bindTarget(DeviceTarget target) override;
    void setViewport(const PixelRect& viewport, const Rect& designArea) override;
    void clear(const Color4F& color, bool clearColor, bool clearStencil, const PixelRect* area) override;
    void drawTriangles(const DrawState& state, const Vertex* vertices, std::size_t vertexCount,
                       const uint16_t* indices, std::size_t indexCount) override;
    void drawQuads(const DrawState& state, const Vertex* vertices, std::size_t quadCount) override;
    void drawGridWave(const DrawState& state, const Vertex* mesh, std::size_t vertexCount, const uint16_t* indices,
                      std::size_t indexCount, const GridPlacement& placement, const GridWave& wave) override;
    bool readPixels(const PixelRect& area, uint8_t* rgba) override;
    void present() override;
    // GL drivers may compile a variant of a program per draw state (Mesa's software one does).
    bool buildsCodePerDrawState() const override { return true; }

private:
    struct Program {
        unsigned id = 0;
        int projection = -1;
        int sampler = -1;
        int threshold = -1;
        int transform = -1;
        // Grid meshes' programs only.
        int gridCells = -1, gridAxes = -1, gridOrigin = -1, wave = -1;
        bool built = false;  // tried, whether or not it linked
        // What its uniforms hold: the projection as of which viewport, the threshold, the draw's transform.
        unsigned projectionVersion = 0;
        float thresholdSet = -1.0f;
        AffineTransform transformSet;
    };
    // One buffer written at a growing offset through a frame, orphaned when
    // the frame is shown (or when full), so the GPU never waits on what it reads.
    struct StreamBuffer {
        unsigned id = 0;
        std::size_t capacity = 0, used = 0;
    };
    // The GL state last set, to leave alone what a draw does not change.
    struct CachedState {
        bool blend = true;
        BlendFunc blendFunc;
        bool scissor = false;
        PixelRect scissorRect;
        StencilState stencil;
        bool colourWrites = true;
        unsigned stencilWriteMask = 0xFF;
        unsigned program = 0;
        unsigned texture = 0;
        unsigned elementBuffer = 0;
    };
    struct Target {
        unsigned framebuffer = 0;
        unsigned stencil = 0;
    };

    explicit GLRenderDevice(std::unique_ptr<GLSurface> surface);
    bool init();
    bool buildProgram(Program& program, bool gridWave, bool alphaTest, bool coverage);
    // Sets up a draw (of a grid mesh or plain vertices); the program in use,
    // or nullptr when it cannot be built.
    Program* applyState(const DrawState& state, bool gridWave);
    void setScissor(bool enabled, const PixelRect& rect);
    void setTransform(Program& program, const AffineTransform& transform);
    void setColourWrites(bool on);
    void setStencilWriteMask(unsigned mask);
    void bindTexture(unsigned texture);
    void bindElementBuffer(unsigned buffer);
    // Copies `bytes` into `stream` and returns where they start (binds its buffer to `target`).
    std::size_t streamIn(StreamBuffer& stream, unsigned target, const void* data, std::size_t bytes);
    // Points the vertex attributes at vertices starting `offset` bytes into the vertex stream.
    void pointAttributesAt(std::size_t offset);

    std::unique_ptr<GLSurface> surface_;
    // By (grid mesh ? 4 : 0) + (alpha tested ? 2 : 0) + (coverage ? 1 : 0).
    Program programs_[8];
    StreamBuffer vertices_, meshIndices_;
    unsigned quadIndexBuffer_ = 0;
    float projection_[4] = {1, 1, 0, 0};  // scale x, scale y, offset x, offset y
    unsigned projectionVersion_ = 1;
    CachedState cache_;
    std::unordered_map<DeviceTarget, Target> targets_;
    unsigned nextTarget_ = 1;
    bool packedDepthStencil_ = false;
};

}  // namespace engine
