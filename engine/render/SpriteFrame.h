#pragma once
// A rectangle of a texture that a picture node can show (flip-book frames).
#include <string>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/render/Texture2D.h"

namespace engine {

class SpriteFrame : public Ref {
public:
    // The whole picture `name` (through the texture cache); nullptr when missing.
    static SpriteFrame* create(const std::string& name);
    // `rect` in texels, origin at the top left of the texture.
    static SpriteFrame* create(const std::string& name, const Rect& rect);
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect);

    Texture2D* getTexture() const { return texture_.get(); }
    // In texels, origin top left.
    const Rect& getRect() const { return rect_; }

protected:
    SpriteFrame() = default;

    RefPtr<Texture2D> texture_;
    Rect rect_;
};

}  // namespace engine
