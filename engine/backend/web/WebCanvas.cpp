/*
 * Binds a WebGL context to a canvas element and keeps the element's pixel size in step with its
 * layout. `create` makes the context, registers the lost and restored callbacks, then sizes the
 * canvas; `makeDevice` wraps it in a surface for the GL renderer. The callbacks only set flags.
 * The owner polls `takeRestored`, which builds the new context, and after a true result calls
 * `makeDevice` again.
 */
#include "engine/backend/web/WebCanvas.h"

#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"

namespace engine {
namespace {

constexpr double kMostPixelRatio = 2.0;

// The default framebuffer of the canvas's context; the browser shows it when the frame callback returns.
class CanvasSurface : public GLSurface {
public:
    explicit CanvasSurface(const WebCanvas& canvas) : canvas_(canvas) {}
    void getDrawableSize(int& width, int& height) const override { canvas_.pixelSize(width, height); }
    void swapBuffers() override {}

private:
    // Not owned: the WebCanvas must outlive every device made from it.
    const WebCanvas& canvas_;
};

}  // namespace

std::unique_ptr<WebCanvas> WebCanvas::create(const std::string& selector, const GLContextAttrs& attrs) {
    std::unique_ptr<WebCanvas> canvas(new WebCanvas());
    canvas->selector_ = selector;
    canvas->attrs_ = attrs;
    if (!canvas->makeContext()) return nullptr;
    // The callbacks keep this bare pointer. It stays valid when the unique_ptr moves to the
    // caller, and the destructor unregisters it.
    auto* self = canvas.get();
    // Returning true asks the browser to give the context back when it can.
    emscripten_set_webglcontextlost_callback(selector.c_str(), self, false, [](int, const void*, void* user) -> EM_BOOL {
        static_cast<WebCanvas*>(user)->lost_ = true;
        logWarning("the WebGL context was lost; drawing waits for it to come back");
        return EM_TRUE;
    });
    emscripten_set_webglcontextrestored_callback(selector.c_str(), self, false, [](int, const void*, void* user) -> EM_BOOL {
        // `lost_` stays set until `takeRestored` runs, so nothing is drawn between the browser's
        // notice and the new context.
        static_cast<WebCanvas*>(user)->restored_ = true;
        return EM_TRUE;
    });
    canvas->fitBackingStore();
    return canvas;
}

WebCanvas::~WebCanvas() {
    // The callbacks go first, so no later context event can reach a destroyed object.
    emscripten_set_webglcontextlost_callback(selector_.c_str(), nullptr, false, nullptr);
    emscripten_set_webglcontextrestored_callback(selector_.c_str(), nullptr, false, nullptr);
    if (context_ > 0) emscripten_webgl_destroy_context(context_);
}

bool WebCanvas::makeContext() {
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    // Opaque: a canvas with alpha would let the page show through where the
    // game draws translucent pixels. The game draws flat 2D: no depth buffer.
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_FALSE;
    // The stencil is the one wish taken from `attrs_`, which is stored so that a context made
    // after a loss gets the same settings.
    attributes.stencil = attrs_.stencil > 0 ? EM_TRUE : EM_FALSE;
    attributes.antialias = EM_FALSE;
    attributes.premultipliedAlpha = EM_FALSE;
    // The buffer's contents are not kept once shown, so each frame has to draw the whole picture
    // again.
    attributes.preserveDrawingBuffer = EM_FALSE;
    attributes.majorVersion = 1;
    attributes.minorVersion = 0;
    context_ = emscripten_webgl_create_context(selector_.c_str(), &attributes);
    if (context_ <= 0) {
        logError("WebGL does not start on %s (%ld)", selector_.c_str(), context_);
        // Failure codes can be negative; 0 marks "no context" for the destructor and
        // `takeRestored`.
        context_ = 0;
        return false;
    }
    if (emscripten_webgl_make_context_current(context_) != EMSCRIPTEN_RESULT_SUCCESS) {
        logError("the WebGL context of %s cannot be made current", selector_.c_str());
        return false;
    }
    return true;
}

std::unique_ptr<GLRenderDevice> WebCanvas::makeDevice() {
    return GLRenderDevice::create(std::make_unique<CanvasSurface>(*this));
}

bool WebCanvas::fitBackingStore() {
    double cssWidth = 0, cssHeight = 0;
    emscripten_get_element_css_size(selector_.c_str(), &cssWidth, &cssHeight);
    const double ratio = std::min(emscripten_get_device_pixel_ratio(), kMostPixelRatio);
    // A 390 x 844 box at pixel ratio 3 is capped to 2 and gives 780 x 1688. A collapsed box
    // measures 0 and still gets one pixel, so the size is never zero.
    const int width = std::max(1, int(std::lround(cssWidth * ratio)));
    const int height = std::max(1, int(std::lround(cssHeight * ratio)));
    int current = 0, currentHeight = 0;
    pixelSize(current, currentHeight);
    // Setting a canvas's size clears it even when the numbers are the same, so an unchanged size
    // is left alone.
    if (width == current && height == currentHeight) return false;
    emscripten_set_canvas_element_size(selector_.c_str(), width, height);
    return true;
}

void WebCanvas::pixelSize(int& width, int& height) const {
    emscripten_get_canvas_element_size(selector_.c_str(), &width, &height);
}

bool WebCanvas::takeRestored() {
    if (!restored_) return false;
    // Cleared on reading, so one restoration is reported once and the caller makes one new device
    // for it.
    restored_ = false;
    lost_ = false;
    // A fresh context on the same canvas: the old one's objects are gone with it.
    if (context_ > 0) emscripten_webgl_destroy_context(context_);
    context_ = 0;
    return makeContext();
}

}  // namespace engine
