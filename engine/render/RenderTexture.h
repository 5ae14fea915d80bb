#pragma once
// A node that owns an offscreen target: begin() sends the following draws
// into its texture, end() returns to the previous target; drawn as a node it
// shows that texture centred on its position (like a picture).
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Node.h"

namespace engine {

class RenderTexture : public Node {
public:
    // A target of width x height design units with `pixelScale` pixels per
    // unit (a side that would be a power of two gets a pixel more). Autoreleased.
    static RenderTexture* create(float width, float height, float pixelScale = 1.0f);

    // Draws after this land in the texture (cleared to `clearColor` first when `clear`).
    void begin(Renderer& renderer, bool clear = true, const Color4F& clearColor = Color4F{0, 0, 0, 0});
    void end(Renderer& renderer);

    Texture2D* getTexture() const { return texture_; }
    // The design rectangle the texture covers: (0, 0, width, height).
    Rect getDesignArea() const { return Rect(0, 0, contentSize_.width, contentSize_.height); }
    int getPixelsWide() const { return texture_->getPixelsWide(); }
    int getPixelsHigh() const { return texture_->getPixelsHigh(); }
    // Resizes the target (recreated on next use); same size is a no-op.
    void resize(float width, float height, float pixelScale);

    // The device framebuffer, created on first use on each renderer (renderer use).
    DeviceTarget prepareTarget(Renderer& renderer);

    void draw(Renderer& renderer, const AffineTransform& transform) override;

protected:
    RenderTexture() = default;
    ~RenderTexture() override;
    bool initWithSize(float width, float height, float pixelScale);
    void releaseTarget();

    Texture2D* texture_ = nullptr;
    float pixelScale_ = 1.0f;
    unsigned targetSerial_ = 0;
    DeviceTarget target_ = 0;
    DeviceTexture targetTexture_ = 0;
};

}  // namespace engine
