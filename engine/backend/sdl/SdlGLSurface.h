#pragma once
// An SDL window with a GL ES 2.0 context: the desktop window, or under
// SDL_VIDEODRIVER=offscreen a hidden EGL surface for headless drawing.
#include <functional>
#include <memory>
#include <string>

#include "engine/backend/gl/GLRenderDevice.h"
#include "engine/base/AppIdentity.h"
#include "engine/render/Renderer.h"

struct SDL_Window;

namespace engine {

struct GLSurfaceOptions {
    std::string title = appIdentity().title;
    // Window size in screen coordinates (the design size by default) and its
    // place (SDL's centred value when unset).
    int width = static_cast<int>(appIdentity().designSize.width);
    int height = static_cast<int>(appIdentity().designSize.height);
    int x = -1;
    int y = -1;
    bool visible = true;
    bool resizable = true;
    bool vsync = true;
    // Surface bits: red, green, blue, alpha, depth, stencil.
    int redBits = 8, greenBits = 8, blueBits = 8, alphaBits = 8, depthBits = 24, stencilBits = 8;
    // Called once the window is open, before its GL context starts (which takes
    // milliseconds): work the caller can run beside it.
    std::function<void()> onWindowOpened;
};

class SdlGLSurface : public GLSurface {
public:
    // nullptr (and a log line) when SDL video or the context cannot start.
    static std::unique_ptr<SdlGLSurface> create(const GLSurfaceOptions& options);
    ~SdlGLSurface() override;

    SDL_Window* getWindow() const { return window_; }
    void getDrawableSize(int& width, int& height) const override;
    void swapBuffers() override;

private:
    SdlGLSurface() = default;

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
};

// A renderer drawing with GL into `surface`; nullptr when GL cannot start.
std::unique_ptr<Renderer> createGLRenderer(std::unique_ptr<SdlGLSurface> surface);
// A renderer drawing into a hidden width x height pixel surface (headless runs,
// tests, --screenshot); nullptr when no GL is available.
std::unique_ptr<Renderer> createOffscreenGLRenderer(int width, int height);

}  // namespace engine
