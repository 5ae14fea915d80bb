/*
 * Turns a per-pixel colour function into a PNG on disk, and a frame drawn by the director into an
 * image whose colours a test can compare.
 */
#include "support/RenderTestSupport.h"

#include <cstdlib>

#include "engine/app/Director.h"
#include "engine/backend/sdl/SdlGLSurface.h"
#include "engine/render/Renderer.h"

namespace engine::test {

std::string writePicture(const std::string& folder, const std::string& name, int width, int height,
                         const std::function<Color4B(int x, int yFromTop)>& pixel) {
    const Image image = Image::generate(width, height, pixel);
    // Joined with no separator, so `folder` must end in '/': "pics" and "a.png" would give
    // "picsa.png".
    const std::string path = folder + name;
    // A failed save yields an empty path.
    return image.savePNG(path) ? path : std::string();
}

std::string writeSolidPicture(const std::string& folder, const std::string& name, int width, int height,
                              Color4B color) {
    return writePicture(folder, name, width, height, [color](int, int) { return color; });
}

bool useGLRenderer(int width, int height) {
#ifdef __EMSCRIPTEN__
    // The web build's tests run in node, which has no WebGL.
    (void)width, (void)height;
    return false;
#else
    auto renderer = createOffscreenGLRenderer(width, height);
    if (!renderer) return false;
    // Reached only with a working renderer; on failure the director keeps its current one.
    Director::getInstance()->setRenderer(std::move(renderer));
    return true;
#endif
}

Image drawFrame(float dt) {
    Image frame;
    Director* director = Director::getInstance();
    // Ask before mainLoop draws; the callback fills a local by reference, so it must run before
    // this function returns.
    director->getRenderer()->captureNextFrame([&frame](const Image& image) { frame = image; });
    director->mainLoop(dt);
    return frame;
}

bool near(Color4B a, Color4B b, int tolerance) {
    // The limit is inclusive and per channel, alpha too: at tolerance 3, 250 matches 253 but not
    // 254.
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance &&
           std::abs(a.a - b.a) <= tolerance;
}

}  // namespace engine::test
