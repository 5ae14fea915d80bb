#include "engine/backend/sdl/SdlGLSurface.h"

#include <GLES2/gl2.h>
#include <SDL2/SDL.h>

#ifdef ENGINE_LEAK_CHECK
#include <dlfcn.h>
#include <link.h>
#endif
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "engine/base/Log.h"

namespace engine {

namespace {

// The GL driver keeps its state in its own globals. When SDL unloads it at
// exit, the leak checker can no longer see those pointers and reports the
// driver's live memory as ours; pinning what is loaded keeps the report honest.
void keepGraphicsDriverLoaded() {
#ifdef ENGINE_LEAK_CHECK
    // RTLD_NOLOAD loads nothing new; it only adds RTLD_NODELETE to libraries already present. The
    // empty name, used for the main program, is skipped, and returning 0 continues the walk.
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            if (info->dlpi_name && info->dlpi_name[0] != '\0') {
                dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            }
            return 0;
        },
        nullptr);
#endif
}

// Pictures and the software driver's textures come and go in blocks of
// megabytes. glibc raises its mmap threshold past each large block freed,
// so later ones come from a heap that fragments and never shrinks (a walk
// of every stage grew 216 -> 405 MiB); a fixed threshold gives each one back.
void keepLargeBlocksMapped() {
#ifdef __GLIBC__
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
}

}  // namespace

std::unique_ptr<SdlGLSurface> SdlGLSurface::create(const GLSurfaceOptions& options) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        log("SDL video does not start: %s", SDL_GetError());
        return nullptr;
    }
    std::unique_ptr<SdlGLSurface> surface(new SdlGLSurface());
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, options.redBits);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, options.greenBits);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, options.blueBits);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, options.alphaBits);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, options.depthBits);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, options.stencilBits);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= options.visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    const int x = options.x < 0 ? int(SDL_WINDOWPOS_CENTERED) : options.x;
    const int y = options.y < 0 ? int(SDL_WINDOWPOS_CENTERED) : options.y;
    surface->window_ = SDL_CreateWindow(options.title.c_str(), x, y, options.width, options.height, flags);
    if (!surface->window_) {
        log("SDL window does not open: %s", SDL_GetError());
        return nullptr;
    }
    if (options.onWindowOpened) options.onWindowOpened();
    surface->context_ = SDL_GL_CreateContext(surface->window_);
    if (!surface->context_) {
        log("GL ES 2.0 context does not start: %s", SDL_GetError());
        return nullptr;
    }
    SDL_GL_MakeCurrent(surface->window_, surface->context_);
    keepGraphicsDriverLoaded();
    keepLargeBlocksMapped();
    if (SDL_GL_SetSwapInterval(options.vsync ? 1 : 0) != 0 && options.vsync) {
        log("vsync unavailable: %s", SDL_GetError());
    }
    return surface;
}

// Takes down in reverse order, context before its window. Either may be null after a failed
// create.
SdlGLSurface::~SdlGLSurface() {
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// In pixels, which can exceed the window size on high-density displays: 640x960 at 2x gives
// 1280x1920.
void SdlGLSurface::getDrawableSize(int& width, int& height) const { SDL_GL_GetDrawableSize(window_, &width, &height); }

void SdlGLSurface::swapBuffers() {
    SDL_GL_SwapWindow(window_);
    // An offscreen surface's swap shows nothing and sends nothing on: the
    // frame's draws would stay queued in the driver, with every buffer they
    // read, frame after frame. A flush hands them on as a window's swap does.
    glFlush();
}

std::unique_ptr<Renderer> createGLRenderer(std::unique_ptr<SdlGLSurface> surface) {
    if (!surface) return nullptr;
    auto device = GLRenderDevice::create(std::move(surface));
    if (!device) return nullptr;
    return std::make_unique<Renderer>(std::move(device));
}

std::unique_ptr<Renderer> createOffscreenGLRenderer(int width, int height) {
    GLSurfaceOptions options;
    options.title = appIdentity().title + " (offscreen)";
    options.width = width;
    options.height = height;
    options.visible = false;
    options.resizable = false;
    options.vsync = false;
    return createGLRenderer(SdlGLSurface::create(options));
}

}  // namespace engine
