#pragma once
// A picture node: a rectangle of a texture, centred on its position by
// default, tinted by its colour and faded by its opacity, optionally flipped.
#include <string>

#include "engine/render/RenderDevice.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Node.h"

namespace engine {

class Sprite : public Node {
public:
    // A picture with no texture (draws nothing until one is set).
    static Sprite* create();
    // The picture `name` found through the search list. A missing or unreadable
    // picture gives an empty, zero-size sprite that draws nothing (the texture
    // cache logs the name once): never nullptr.
    static Sprite* create(const std::string& name);
    // Part of `name`: `rect` in texels, origin top left; empty when missing.
    static Sprite* create(const std::string& name, const Rect& rect);
    // The whole texture; a null texture or frame gives an empty sprite.
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);

    bool init() override;
    bool initWithTexture(Texture2D* texture, const Rect& rect);

    // Shows the whole of `texture`; the content size follows.
    void setTexture(Texture2D* texture);
    // Shows the whole picture `name`; false (picture unchanged) when missing.
    bool setTexture(const std::string& name);
    Texture2D* getTexture() const { return texture_.get(); }
    // The part of the texture shown, in texels (origin top left); the content size follows.
    void setTextureRect(const Rect& rect);
    const Rect& getTextureRect() const { return rect_; }

    void setSpriteFrame(SpriteFrame* frame);
    // The frame shown now (made from the texture and rect).
    SpriteFrame* getSpriteFrame() const;
    bool isFrameDisplayed(const SpriteFrame* frame) const;

    void setFlippedX(bool flipped);
    void setFlippedY(bool flipped);
    bool isFlippedX() const { return flippedX_; }
    bool isFlippedY() const { return flippedY_; }

    void setBlendFunc(const BlendFunc& blend);
    const BlendFunc& getBlendFunc() const { return blend_; }

    void draw(Renderer& renderer, const AffineTransform& transform) override;

protected:
    Sprite() = default;
    // Texture coordinates of the shown rect, flips applied (origin top left).
    Rect normalisedTextureRect() const;

    RefPtr<Texture2D> texture_;
    Rect rect_;
    // The quad as made at the last change, the transform and revision it was
    // made under, and the quad drawn (that one shifted when only moved since).
    Quad builtQuad_, quad_;
    Rect builtBounds_;
    AffineTransform builtTransform_;
    unsigned builtRevision_ = ~0u;
    bool flippedX_ = false;
    bool flippedY_ = false;
    BlendFunc blend_ = BlendFunc::ALPHA_PREMULTIPLIED;
};

}  // namespace engine
