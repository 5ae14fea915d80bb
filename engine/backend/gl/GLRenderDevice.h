#pragma once
// The render device on OpenGL ES 2.0: shader programs for RGBA and coverage
// (Alpha8) textures, each plain or alpha tested for stencil masks, one
// streamed vertex and index buffer, textures and framebuffers with their own stencil.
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
    bool readPixels(const PixelRect& area, std::vector<uint8_t>& rgba) override;
    void present() override;

private:
    struct Program {
        unsigned id = 0;
        int projection = -1;
        int sampler = -1;
        int threshold = -1;
        bool built = false;  // tried, whether or not it linked
    };
    struct Target {
        unsigned framebuffer = 0;
        unsigned stencil = 0;
    };

    explicit GLRenderDevice(std::unique_ptr<GLSurface> surface);
    bool init();
    bool buildProgram(Program& program, bool alphaTest, bool coverage);
    // Sets up a draw; false when its program cannot be built.
    bool applyState(const DrawState& state);

    std::unique_ptr<GLSurface> surface_;
    // By (alpha tested ? 2 : 0) + (coverage ? 1 : 0).
    Program programs_[4];
    unsigned vertexBuffer_ = 0;
    unsigned indexBuffer_ = 0;
    float projection_[4] = {1, 1, 0, 0};  // scale x, scale y, offset x, offset y
    std::unordered_map<DeviceTarget, Target> targets_;
    unsigned nextTarget_ = 1;
    bool packedDepthStencil_ = false;
};

}  // namespace engine
