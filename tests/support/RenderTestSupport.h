#pragma once
// Helpers for drawing tests: small pictures written on the fly, and a GL
// renderer on the offscreen video driver whose frames can be read back.
#include <functional>
#include <string>

#include "engine/base/Types.h"
#include "engine/render/Image.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureCache.h"

namespace engine::test {

// Writes a width x height PNG (straight alpha) into `folder` and returns its path.
std::string writePicture(const std::string& folder, const std::string& name, int width, int height,
                         const std::function<Color4B(int x, int yFromTop)>& pixel);
// A picture of one colour.
std::string writeSolidPicture(const std::string& folder, const std::string& name, int width, int height,
                              Color4B color);

// Installs a GL renderer drawing into a hidden frame of `width` x `height`
// pixels on the director; false when no GL is available (the test skips).
bool useGLRenderer(int width, int height);
// Runs one frame of `dt` seconds and returns what it drew (rows top first).
Image drawFrame(float dt = 0.0f);

// A sprite showing the top-left `size` of a picture that counts how often it is asked to draw.
class CountingSprite : public Sprite {
public:
    static CountingSprite* create(const std::string& picture, const Size& size) {
        auto* sprite = new CountingSprite();
        return autoreleaseIfBuilt(sprite, sprite->initWithTexture(TextureCache::getInstance()->addImage(picture),
                                                                   Rect(0, 0, size.width, size.height)));
    }
    void draw(Renderer& renderer, const AffineTransform& transform) override {
        ++draws;
        Sprite::draw(renderer, transform);
    }
    int draws = 0;
};

// Channel-wise closeness of two colours.
bool near(Color4B a, Color4B b, int tolerance = 3);

}  // namespace engine::test
