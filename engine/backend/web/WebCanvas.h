#pragma once
// The page's canvas as the drawing surface: a WebGL 1 context (GL ES 2)
// without alpha or depth, its backing store kept at the canvas's CSS box times
// the device pixel ratio, at most 2 (a phone at 3x would fill more than twice
// the pixels for no difference a player sees), and a lost context answered
// with a new device once the browser gives the context back.
#include <memory>
#include <string>

#include "engine/app/Application.h"
#include "engine/backend/gl/GLRenderDevice.h"

namespace engine {

class WebCanvas {
public:
    // The canvas named by the CSS selector `selector`; nullptr (and a log line) when WebGL does not start.
    static std::unique_ptr<WebCanvas> create(const std::string& selector, const GLContextAttrs& attrs);
    ~WebCanvas();
    WebCanvas(const WebCanvas&) = delete;
    WebCanvas& operator=(const WebCanvas&) = delete;

    // A device drawing into the canvas's context; nullptr when its shaders do not build.
    std::unique_ptr<GLRenderDevice> makeDevice();
    // Sets the backing store from the CSS box and the pixel ratio; true when its size changed.
    bool fitBackingStore();
    // The backing store's size in pixels.
    void pixelSize(int& width, int& height) const;

    // The context is gone and not back yet: nothing is drawn meanwhile.
    bool isLost() const { return lost_; }
    // The browser gave a lost context back since the last call. The canvas
    // then holds a fresh context: the caller makes a new device for it.
    bool takeRestored();

private:
    WebCanvas() = default;
    bool makeContext();

    std::string selector_;
    GLContextAttrs attrs_;
    long context_ = 0;
    bool lost_ = false;
    bool restored_ = false;
};

}  // namespace engine
