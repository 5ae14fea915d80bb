#pragma once
// A button: the widget's touch behaviour with pictures for the normal,
// pressed and disabled looks (only the normal one is required). Its content
// size is the normal picture's size; it is centred on its position.
#include <string>

#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Widget.h"

namespace engine {

class Button : public Widget {
public:
    // Never nullptr: a missing normal picture gives a zero-size button that
    // draws nothing and takes no touch; missing pictures are logged by name.
    static Button* create(const std::string& normalImage, const std::string& pressedImage = "",
                          const std::string& disabledImage = "");
    using Widget::init;
    bool init(const std::string& normalImage, const std::string& pressedImage, const std::string& disabledImage);

    // Replaces the normal picture (the content size follows); false when missing.
    bool loadTextureNormal(const std::string& name);
    bool loadTexturePressed(const std::string& name);
    bool loadTextureDisabled(const std::string& name);
    Texture2D* getNormalTexture() const { return normal_.get(); }
    // Whether the normal picture is the file `name` (a bare file name).
    bool showsPicture(const std::string& name) const;

    void draw(Renderer& renderer, const AffineTransform& transform) override;

protected:
    Button() = default;
    // The picture of the current state.
    Texture2D* currentTexture() const;

    // The quad as made at the last change, what it was made under, and the
    // quad drawn (that one shifted when only moved since).
    Quad builtQuad_, quad_;
    Rect builtBounds_;
    AffineTransform builtTransform_;
    const Texture2D* builtTexture_ = nullptr;
    unsigned builtRevision_ = ~0u;
    RefPtr<Texture2D> normal_;
    RefPtr<Texture2D> pressed_;
    RefPtr<Texture2D> disabled_;
};

}  // namespace engine
