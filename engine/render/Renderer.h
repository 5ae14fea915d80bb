#pragma once
// The drawing front end the scene graph talks to. It batches what nodes
// submit and hands it to a device: the GL device on desktop and under the
// offscreen video driver, or the null device, which draws nothing but still
// counts what it would have drawn.
#include <cstdint>

#include "engine/base/Types.h"

namespace engine {

struct RenderStats {
    unsigned drawCalls = 0;
    unsigned textureBinds = 0;
    unsigned framebufferSwitches = 0;
    unsigned glyphsRasterised = 0;
    unsigned quads = 0;
};

class Renderer {
public:
    virtual ~Renderer() = default;
    // Starts a frame of the given size in design units (clears, resets stats).
    virtual void beginFrame(const Size& designSize);
    // Flushes the batch and presents.
    virtual void endFrame();
    const RenderStats& getStats() const { return stats_; }

protected:
    RenderStats stats_;
};

}  // namespace engine
