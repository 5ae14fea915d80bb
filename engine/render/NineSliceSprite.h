#pragma once
// A stretchable picture: the corners keep their size, the edges stretch along
// one axis and the centre along both, so a box of any size keeps its border.
#include <string>

#include "engine/render/Texture2D.h"
#include "engine/scene/Node.h"

namespace engine {

class NineSliceSprite : public Node {
public:
    // The picture `name` with the centre third as the stretchable part. A
    // missing picture gives an empty box that draws nothing: never nullptr.
    static NineSliceSprite* create(const std::string& name);
    // `capInsets`: the stretchable centre in texels (origin top left of the picture).
    static NineSliceSprite* create(const std::string& name, const Rect& capInsets);
    static NineSliceSprite* createWithTexture(Texture2D* texture, const Rect& capInsets);

    void setCapInsets(const Rect& capInsets);
    const Rect& getCapInsets() const { return capInsets_; }
    // The box size in design units (same as setContentSize).
    void setPreferredSize(const Size& size) { setContentSize(size); }
    const Size& getPreferredSize() const { return contentSize_; }
    // The picture's own size.
    Size getOriginalSize() const;
    Texture2D* getTexture() const { return texture_.get(); }

    void draw(Renderer& renderer, const AffineTransform& transform) override;

protected:
    NineSliceSprite() = default;
    bool initWithTexture(Texture2D* texture, const Rect& capInsets);

    RefPtr<Texture2D> texture_;
    Rect capInsets_;
};

}  // namespace engine
